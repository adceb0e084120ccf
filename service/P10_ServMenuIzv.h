#pragma once
// The reports menu: X, Z, periodic, sold articles and fiscal memory reports.
#include "P00_MenuBase.h"

class CommandLayer;
class Dialogs;

class TFormServMenuIzv : public TFormMenuBase {
    Q_OBJECT
public:
    TFormServMenuIzv(CommandLayer& fp, Dialogs& dialogs, QWidget* parent = nullptr);

    // The item handlers, in item order.
    void XReport();
    void ZReport();
    void PeriodicReport();
    void SoldArticlesReport();
    void FiscalMemoryReport();
};

extern TFormServMenuIzv* FormServMenuIzv;
