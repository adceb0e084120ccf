#pragma once
// The window of GPRS menu.
#include "P00_MenuBase.h"

class TFormServMenuGPRS : public TFormMenuBase {
    Q_OBJECT
public:
    explicit TFormServMenuGPRS(QWidget* parent = nullptr);
};

extern TFormServMenuGPRS* FormServMenuGPRS;
