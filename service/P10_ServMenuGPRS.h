#pragma once
// The GPRS menu of the FP-600: configure the modem, re-initialise it, check
// its signal.
#include "P00_MenuBase.h"

class CommandLayer;
class Dialogs;

class TFormServMenuGPRS : public TFormMenuBase {
    Q_OBJECT
public:
    TFormServMenuGPRS(CommandLayer& fp, Dialogs& dialogs, QWidget* parent = nullptr);

    // The item handlers, in item order.
    void ShowConfigWindow();
    void InitialiseModem();
    void CheckSignal();
};

extern TFormServMenuGPRS* FormServMenuGPRS;
