#include "P10_ServMenuFisk.h"

TFormServMenuFisk* FormServMenuFisk = nullptr;

TFormServMenuFisk::TFormServMenuFisk(QWidget* parent) : TFormMenuBase(parent)
{
    setObjectName(QStringLiteral("FormServMenuFisk"));
}
