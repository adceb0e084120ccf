#include "P10_Pib.h"

TFormPib* FormPib = nullptr;

TFormPib::TFormPib(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormPib"));
}
