#include "P11_Logo.h"

TFormLogo* FormLogo = nullptr;

TFormLogo::TFormLogo(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormLogo"));
}
