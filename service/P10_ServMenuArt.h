#pragma once
// The window of articles menu.
#include "P00_MenuBase.h"

class TFormServMenuArt : public TFormMenuBase {
    Q_OBJECT
public:
    explicit TFormServMenuArt(QWidget* parent = nullptr);
};

extern TFormServMenuArt* FormServMenuArt;
