#pragma once
// The window of Fiskalizacija menu.
#include "P00_MenuBase.h"

class TFormServMenuFisk : public TFormMenuBase {
    Q_OBJECT
public:
    explicit TFormServMenuFisk(QWidget* parent = nullptr);
};

extern TFormServMenuFisk* FormServMenuFisk;
