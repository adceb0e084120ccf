#include "P10_ServInputPLU.h"

TFormServInputPLU* FormServInputPLU = nullptr;

TFormServInputPLU::TFormServInputPLU(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormServInputPLU"));
}
