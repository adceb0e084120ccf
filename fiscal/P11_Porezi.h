#pragma once
// The tax groups and rates: shows which of the nine groups are enabled and
// their rates, fills the two presets and writes them to the printer.
#include "AnsiString.h"
#include "FormBase.h"
#include "TaxGroupRows.h"

class CommandLayer;
class Dialogs;
class QPushButton;

class TFormPorezi : public TFormBase {
    Q_OBJECT
public:
    TFormPorezi(CommandLayer& fp, Dialogs& dialogs, QWidget* parent = nullptr);

    QGroupBox* GroupPoreziDozvoljeni = nullptr;
    std::array<QCheckBox*, TaxGroupCount> CheckBoxMask{};
    std::array<TLabeledEdit*, TaxGroupCount> LEditProc{};
    QPushButton* ButtonSetPDV = nullptr;
    QPushButton* ButtonSetNEPDV = nullptr;
    QPushButton* ButtonProcitaj = nullptr;
    QPushButton* ButtonUpisi = nullptr;

    void FormShow() override;
    void ButtonProcitajClick();
    void ButtonUpisiClick();
    void ButtonSetPDVClick();
    void ButtonSetNEPDVClick();

    // "02", the mask and the nine rates, comma-separated, as the write sends them.
    AnsiString WriteData() const;
    // The nine rate edits as 8-bit text.
    std::array<AnsiString, TaxGroupCount> Rates() const;

private:
    void ReadRows();
    void FillPreset(const char* mask, const char* const rates[TaxGroupCount]);

    TaxGroupRows rows_;
    CommandLayer& fp_;
    Dialogs& dialogs_;
};

extern TFormPorezi* FormPorezi;
