#include "P10_ServMenuPodes.h"

TFormServMenuPodes* FormServMenuPodes = nullptr;

TFormServMenuPodes::TFormServMenuPodes(QWidget* parent) : TFormMenuBase(parent)
{
    setObjectName(QStringLiteral("FormServMenuPodes"));
}
