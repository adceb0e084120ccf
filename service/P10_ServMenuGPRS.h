#pragma once
// The GPRS menu of the FP-600: configure the modem, re-initialise it, check
// its signal.
#include "P00_MenuBase.h"

class TFormServMenuGPRS : public TFormMenuBase {
    Q_OBJECT
public:
    explicit TFormServMenuGPRS(QWidget* parent = nullptr);

    void DoItem1() override;  // "Config GPRS"
    void DoItem2() override;  // "Inicijalizacija"
    void DoItem3() override;  // "Check signal (60 sec)"

    void CheckSignal();
};

extern TFormServMenuGPRS* FormServMenuGPRS;
