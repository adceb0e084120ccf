#include "P04_ParamCmd73.h"

TFormParamCmd73* FormParamCmd73 = nullptr;

TFormParamCmd73::TFormParamCmd73(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormParamCmd73"));
}
