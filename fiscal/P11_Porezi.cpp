#include "P11_Porezi.h"

TFormPorezi* FormPorezi = nullptr;

TFormPorezi::TFormPorezi(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormPorezi"));
}
