#pragma once
// The window of reports menu.
#include "P00_MenuBase.h"

class TFormServMenuIzv : public TFormMenuBase {
    Q_OBJECT
public:
    explicit TFormServMenuIzv(QWidget* parent = nullptr);
};

extern TFormServMenuIzv* FormServMenuIzv;
