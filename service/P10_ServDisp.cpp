#include "P10_ServDisp.h"

TFormServDisp* FormServDisp = nullptr;

TFormServDisp::TFormServDisp(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormServDisp"));
}
