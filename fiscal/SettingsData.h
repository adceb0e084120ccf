#pragma once
// The data of the programming commands that the header lines window, the
// tax window and the shop profiles send alike: one place builds the bytes,
// so a profile writes exactly what the window would.
#include <QString>
#include <array>

#include "AnsiString.h"
#include "PrinterReads.h"
#include "PrinterValues.h"

namespace SettingsData {

inline constexpr int HeaderLineCount = PrinterRead::HeaderLineCount;
inline constexpr int HeaderLineLength = PrinterValue::HeaderLineLength;
inline constexpr int TaxGroupCount = PrinterRead::TaxGroupCount;

// Command 43's data that writes line i (the digit and the line's bytes);
// the readers read it back (PrinterRead::ReadHeaderLine).
AnsiString HeaderWriteData(int line, const AnsiString& encoded);
// A line's bytes and its check: HeaderText (platform/HeaderText.h).

// Command 83's write: "02", the enable mask, then the nine rates, all
// separated by commas.
AnsiString TaxWriteData(const AnsiString& mask, const std::array<AnsiString, TaxGroupCount>& rates);
// The first group whose rate PrinterValue::TaxRateProblem refuses, with
// the reason; -1 when every rate is good.
int BadTaxRate(const std::array<AnsiString, TaxGroupCount>& rates, std::string& problem);
// The letter of group i (0..8): А Г Д Ђ Е Ж И Ј К.
QString TaxLetter(int group);
// The group of a letter: the Cyrillic letter or its Latin counterpart
// (A G D Đ E Ž I J K), either case; -1 for any other text.
int TaxGroupOfLetter(const QString& letter);

}  // namespace SettingsData
