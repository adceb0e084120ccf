#include "P10_Fiskalizacija.h"

TFormFiskalizacija* FormFiskalizacija = nullptr;

TFormFiskalizacija::TFormFiskalizacija(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormFiskalizacija"));
}
