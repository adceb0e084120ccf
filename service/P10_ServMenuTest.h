#pragma once
// The test menu: link and display check, customer display text, paper feed
// and cut, cash drawer, status bytes and the fiscal memory dump.
#include "P00_MenuBase.h"

class TFormServMenuTest : public TFormMenuBase {
    Q_OBJECT
public:
    explicit TFormServMenuTest(QWidget* parent = nullptr);

    void DoItem1() override;
    void DoItem2() override;
    void DoItem3() override;
    void DoItem4() override;
    void DoItem5() override;
    void DoItem6() override;
    void DoItem7() override;
    void DoItem9() override;

    // Reads the whole fiscal memory into the dump file.
    void DumpFiscalMemory();
};

extern TFormServMenuTest* FormServMenuTest;
