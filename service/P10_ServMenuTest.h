#pragma once
// The test menu: link and display check, customer display text, paper feed
// and cut, cash drawer, status bytes and the fiscal memory dump.
#include "P00_MenuBase.h"

class CommandLayer;
class Dialogs;

class TFormServMenuTest : public TFormMenuBase {
    Q_OBJECT
public:
    TFormServMenuTest(CommandLayer& fp, Dialogs& dialogs, QWidget* parent = nullptr);

    // The item handlers, in item order.
    void CheckDisplayAndCable();
    void ShowDisplayWindow();
    void FeedFrontPrinter();
    void FeedBackPrinter();
    void PaperCut();
    void ShowDrawerWindow();
    void ShowStatus();
    // Item 9: reads the whole fiscal memory into the dump file.
    void DumpFiscalMemory();
};

extern TFormServMenuTest* FormServMenuTest;
