#pragma once
// GPRS configuration of the FP-600: the mobile operator, the SIM card's PIN,
// and "Config", which sends the modem configuration.
#include <QDialog>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TFormSetGPRS : public QDialog {
    Q_OBJECT
public:
    explicit TFormSetGPRS(QWidget* parent = nullptr);

    // "Operater": "MTS", "TELENOR", "VIP" (item indexes 0, 1, 2).
    QGroupBox* RGOperater = nullptr;
    QButtonGroup* RGOperaterItems = nullptr;
    int OperaterIndex() const;
    void SetOperaterIndex(int index);

    QLabel* LEPINLabel = nullptr;  // "PIN code"
    QLineEdit* LEPIN = nullptr;    // at most four digits
    QPushButton* ButtonConfig = nullptr;

    void FormShow();
    // Esc closes the window. Returns whether the key was used.
    bool FormKeyPress(char key);
    // True when the key is dropped: only digits and Backspace reach the PIN.
    bool LEPINKeyPress(char key);
    void ButtonConfigClick();
    void ConfigureModem();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

extern TFormSetGPRS* FormSetGPRS;
