#include "P04_Param.h"

TFormParam* FormParam = nullptr;

TFormParam::TFormParam(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormParam"));
}
