#include "P10_ServMenuArt.h"

TFormServMenuArt* FormServMenuArt = nullptr;

TFormServMenuArt::TFormServMenuArt(QWidget* parent) : TFormMenuBase(parent)
{
    setObjectName(QStringLiteral("FormServMenuArt"));
}
