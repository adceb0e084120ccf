#include "P10_IbfmFMNumber.h"

TFormIbfmFPNumber* FormIbfmFPNumber = nullptr;

TFormIbfmFPNumber::TFormIbfmFPNumber(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormIbfmFPNumber"));
}
