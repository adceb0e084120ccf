#pragma once
// The settings menu: summer and winter time, the next inspection date and
// its report, switching the graphic logo off, and the logo window.
#include "P00_MenuBase.h"

class TFormServMenuPodes : public TFormMenuBase {
    Q_OBJECT
public:
    explicit TFormServMenuPodes(QWidget* parent = nullptr);

    void DoItem1() override;
    void DoItem2() override;
    void DoItem3() override;
    void DoItem4() override;
    void DoItem5() override;
    void DoItem6() override;

private:
    void ShiftHour(const char* data);
};

extern TFormServMenuPodes* FormServMenuPodes;
