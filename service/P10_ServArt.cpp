#include "P10_ServArt.h"

TFormServArt* FormServArt = nullptr;

TFormServArt::TFormServArt(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormServArt"));
}
