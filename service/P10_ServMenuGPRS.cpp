#include "P10_ServMenuGPRS.h"

TFormServMenuGPRS* FormServMenuGPRS = nullptr;

TFormServMenuGPRS::TFormServMenuGPRS(QWidget* parent) : TFormMenuBase(parent)
{
    setObjectName(QStringLiteral("FormServMenuGPRS"));
}
