#pragma once
// The window of settings menu.
#include "P00_MenuBase.h"

class TFormServMenuPodes : public TFormMenuBase {
    Q_OBJECT
public:
    explicit TFormServMenuPodes(QWidget* parent = nullptr);
};

extern TFormServMenuPodes* FormServMenuPodes;
