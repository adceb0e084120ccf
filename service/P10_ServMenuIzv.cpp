#include "P10_ServMenuIzv.h"

TFormServMenuIzv* FormServMenuIzv = nullptr;

TFormServMenuIzv::TFormServMenuIzv(QWidget* parent) : TFormMenuBase(parent)
{
    setObjectName(QStringLiteral("FormServMenuIzv"));
}
