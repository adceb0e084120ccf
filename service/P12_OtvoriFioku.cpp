#include "P12_OtvoriFioku.h"

TFormOtvoriFioku* FormOtvoriFioku = nullptr;

TFormOtvoriFioku::TFormOtvoriFioku(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormOtvoriFioku"));
}
