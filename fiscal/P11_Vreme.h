#pragma once
// The window of date and time: the PC clock and the printer clock side by
// side, their difference, and writing the PC time (or one typed by hand)
// into the printer.
#include "DateTime.h"
#include "FormBase.h"

class CommandLayer;
class Dialogs;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TFormVreme : public TFormBase {
    Q_OBJECT
public:
    TFormVreme(CommandLayer& fp, Dialogs& dialogs, QWidget* parent = nullptr);

    TDateTime PCTime = 0;
    TDateTime FPTime = 0;

    QGroupBox* GroupBox1 = nullptr;
    QLineEdit* pcDan = nullptr;
    QLineEdit* pcMes = nullptr;
    QLineEdit* pcGod = nullptr;
    QLineEdit* pcSat = nullptr;
    QLineEdit* pcMin = nullptr;
    QLineEdit* pcSek = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    QLineEdit* fpDan = nullptr;
    QLineEdit* fpMes = nullptr;
    QLineEdit* fpGod = nullptr;
    QLineEdit* fpSat = nullptr;
    QLineEdit* fpMin = nullptr;
    QLineEdit* fpSek = nullptr;
    QLabel* Label16 = nullptr;
    QLineEdit* razTime = nullptr;
    QPushButton* Button21 = nullptr;
    QPushButton* Button31 = nullptr;
    QCheckBox* CBRucnoPodesi = nullptr;
    QLabel* Label22 = nullptr;

    void FormActivate();
    void Button21Click();
    void Button31Click();
    void CBRucnoPodesiClick();

protected:
    void FormShow() override;

private:
    void ReadClocks();
    void WriteClock();
    CommandLayer& fp_;
    Dialogs& dialogs_;
};

extern TFormVreme* FormVreme;
