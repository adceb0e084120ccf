#pragma once
// The nine tax groups as the tax windows show them: a group box with one
// row per group (enable box, group letter, rate edit), and the reads that
// fill it from the printer.
#include <QString>
#include <array>

#include "AnsiString.h"

class FPCommand00;
class QCheckBox;
class QGroupBox;
class QWidget;
class TLabeledEdit;

inline constexpr int TaxGroupCount = 9;

// The letter of group i (0..8): А Г Д Ђ Е Ж И Ј К.
QString TaxGroupLetter(int group);

struct TaxGroupRows {
    QGroupBox* GroupPoreziDozvoljeni = nullptr;
    std::array<QCheckBox*, TaxGroupCount> CheckBoxMask{};
    std::array<TLabeledEdit*, TaxGroupCount> LEditProc{};

    // The group box "Porezi      Stope" at (left, top) with the nine rows,
    // group 0 at the top.
    void Create(QWidget* parent, int left, int top);

    // Reads the enable mask (command 83, field 1) and the rates (command 97,
    // fields 0..8) directly. The error codes are not looked at: after a failed
    // exchange the fields are empty, so the boxes are cleared and the edits
    // emptied.
    void Read(FPCommand00& cmd);

    // The mask as the boxes show it, group 0 first: "1" ticked, "0" not.
    AnsiString Mask() const;
};
