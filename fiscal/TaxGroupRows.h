#pragma once
// The nine tax groups as the tax windows show them: a group box with one
// row per group (enable box, group letter, rate edit), and the reads that
// fill it from the printer.
#include <QString>
#include <array>

#include "AnsiString.h"
#include "PrinterReads.h"

class CommandLayer;
class QCheckBox;
class QGroupBox;
class QWidget;
class TLabeledEdit;

inline constexpr int TaxGroupCount = PrinterRead::TaxGroupCount;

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
    // fields 0..8) directly. What a failed read leaves is shown as unread:
    // the boxes half-ticked, the rates empty with "nije procitano" in them.
    // Returns the message of the first failure (the command's title and the error
    // text), empty when both reads succeeded.
    QString Read(CommandLayer& fp);

    // Whether the form holds a value that was not read from the printer.
    bool Unread() const { return maskUnread_ || ratesUnread_; }
    // The user filled every row: nothing unread is left.
    void MarkFilled();

    // The mask as the boxes show it, group 0 first: "1" ticked, "0" not.
    AnsiString Mask() const;

private:
    bool maskUnread_ = false;
    bool ratesUnread_ = false;
};
