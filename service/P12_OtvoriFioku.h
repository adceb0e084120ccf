#pragma once
// Opens the cash drawer with a chosen pulse length.
#include "FormBase.h"

class CommandLayer;
class Dialogs;
class ItemRadioGroup;
class QPushButton;

// Pulse length in milliseconds for each item of the pulse group.
inline constexpr int DrawerPulseCount = 8;
inline constexpr int DrawerPulseMs[DrawerPulseCount] = {5, 10, 15, 20, 25, 30, 40, 50};

class TFormOtvoriFioku : public TFormBase {
    Q_OBJECT
public:
    TFormOtvoriFioku(CommandLayer& fp, Dialogs& dialogs, QWidget* parent = nullptr);

    ItemRadioGroup* RBImpuls = nullptr;
    QPushButton* Button1 = nullptr;

    void FormShow() override;
    void Button1Click();

private:
    CommandLayer& fp_;
    Dialogs& dialogs_;
};

extern TFormOtvoriFioku* FormOtvoriFioku;
