#pragma once
// GPRS configuration of the FP-600: the mobile operator, the SIM card's PIN,
// and "Config", which sends the modem configuration.
#include "FormBase.h"

class CommandLayer;
class Dialogs;
class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TFormSetGPRS : public TFormBase {
    Q_OBJECT
public:
    TFormSetGPRS(CommandLayer& fp, Dialogs& dialogs, QWidget* parent = nullptr);

    // "Operater": "MTS", "TELENOR", "VIP" (item indexes 0, 1, 2).
    QGroupBox* RGOperater = nullptr;
    QButtonGroup* RGOperaterItems = nullptr;
    int OperaterIndex() const;
    void SetOperaterIndex(int index);

    QLabel* LEPINLabel = nullptr;  // "PIN code"
    QLineEdit* LEPIN = nullptr;    // at most four digits
    QPushButton* ButtonConfig = nullptr;

    void FormShow() override;
    void ButtonConfigClick();
    void ConfigureModem();

private:
    CommandLayer& fp_;
    Dialogs& dialogs_;
};

extern TFormSetGPRS* FormSetGPRS;
