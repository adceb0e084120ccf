#include "P11_Vreme.h"

TFormVreme* FormVreme = nullptr;

TFormVreme::TFormVreme(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormVreme"));
}
