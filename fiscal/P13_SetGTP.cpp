#include "P13_SetGTP.h"

TFormSetGTP* FormSetGTP = nullptr;

TFormSetGTP::TFormSetGTP(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormSetGTP"));
}
