#pragma once
// The window of test menu.
#include "P00_MenuBase.h"

class TFormServMenuTest : public TFormMenuBase {
    Q_OBJECT
public:
    explicit TFormServMenuTest(QWidget* parent = nullptr);
};

extern TFormServMenuTest* FormServMenuTest;
