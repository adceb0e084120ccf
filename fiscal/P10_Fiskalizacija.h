#pragma once
// The fiscalization: shows what fiscalization fixes (clock, PIB, IBFM, tax
// groups and rates, firmware) and, after a chain of checks, fiscalizes the
// printer. Also the firmware gate that the identification runs too.
#include "FormBase.h"
#include "TaxGroupRows.h"

class CommandLayer;
class Dialogs;
class QPushButton;

class TFormFiskalizacija : public TFormBase {
    Q_OBJECT
public:
    TFormFiskalizacija(CommandLayer& fp, Dialogs& dialogs, QWidget* parent = nullptr);

    TLabeledEdit* LEditVreme = nullptr;
    TLabeledEdit* LEditPib = nullptr;
    TLabeledEdit* LEditIbfm = nullptr;
    QGroupBox* GroupPoreziDozvoljeni = nullptr;
    std::array<QCheckBox*, TaxGroupCount> CheckBoxMask{};
    std::array<TLabeledEdit*, TaxGroupCount> LEditProc{};
    TLabeledEdit* LEFirmware = nullptr;
    QPushButton* Button1 = nullptr;  // "Fiskalizuj"
    QPushButton* Button2 = nullptr;  // "Odustani"

    void FormShow() override;
    void Button1Click();

    // Command 90 "1" sent directly; true when the printer's firmware is one
    // this tool supports, otherwise the "Pogresan firmware: " box and false.
    bool CheckFirmware();

private:
    void SetFirmwareColour(const QColor& colour);

    TaxGroupRows rows_;
    CommandLayer& fp_;
    Dialogs& dialogs_;
};

extern TFormFiskalizacija* FormFiskalizacija;
