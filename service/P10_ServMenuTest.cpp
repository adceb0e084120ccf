#include "P10_ServMenuTest.h"

TFormServMenuTest* FormServMenuTest = nullptr;

TFormServMenuTest::TFormServMenuTest(QWidget* parent) : TFormMenuBase(parent)
{
    setObjectName(QStringLiteral("FormServMenuTest"));
}
