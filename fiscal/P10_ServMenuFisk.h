#pragma once
// The fiscalization menu: the programming windows, the diagnostic print, the
// daily report, and the printer's fiscal data saved to a file.
#include "P00_MenuBase.h"

class TFormServMenuFisk : public TFormMenuBase {
    Q_OBJECT
public:
    explicit TFormServMenuFisk(QWidget* parent = nullptr);

    void DoItem1() override;  // date and time
    void DoItem2() override;  // diagnostic print
    void DoItem3() override;  // header and footer lines
    void DoItem4() override;  // PIB
    void DoItem5() override;  // tax rates
    void DoItem6() override;  // fiscalization
    void DoItem7() override;  // daily report (Z)
    void DoItem9() override;  // save the printer's data
};

extern TFormServMenuFisk* FormServMenuFisk;
