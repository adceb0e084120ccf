#include "P11_Zaglavlja.h"

TFormZaglavlja* FormZaglavlja = nullptr;

TFormZaglavlja::TFormZaglavlja(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormZaglavlja"));
}
