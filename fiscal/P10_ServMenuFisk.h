#pragma once
// The fiscalization menu: the programming windows, the diagnostic print, the
// daily report, and the printer's fiscal data saved to a file.
#include "P00_MenuBase.h"

class CommandLayer;
class Dialogs;

class TFormServMenuFisk : public TFormMenuBase {
    Q_OBJECT
public:
    TFormServMenuFisk(CommandLayer& fp, Dialogs& dialogs, QWidget* parent = nullptr);

    // The item handlers, in item order.
    void ShowClockWindow();
    void DiagnosticPrint();
    void ShowHeaderWindow();
    void ShowPibWindow();
    void ShowTaxWindow();
    void ShowFiscalizationWindow();
    void ZReport();
    void SaveFiscalData();
};

extern TFormServMenuFisk* FormServMenuFisk;
