#pragma once
// The reports menu: X, Z, periodic, sold articles and fiscal memory reports.
#include "P00_MenuBase.h"

class TFormServMenuIzv : public TFormMenuBase {
    Q_OBJECT
public:
    explicit TFormServMenuIzv(QWidget* parent = nullptr);

    void DoItem1() override;
    void DoItem2() override;
    void DoItem3() override;
    void DoItem4() override;
    void DoItem5() override;
};

extern TFormServMenuIzv* FormServMenuIzv;
