#include "P13_SetGPRS.h"

TFormSetGPRS* FormSetGPRS = nullptr;

TFormSetGPRS::TFormSetGPRS(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormSetGPRS"));
}
