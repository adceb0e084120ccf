#pragma once
// One check per value that goes to the printer or comes from it: the
// windows before they write, the profile and CSV readers, a profile saved
// from the printer and fpctl all ask here, so a value one path takes is
// never refused by another (and a saved file is always one that loads).
// Each check is empty when the value is good, else the reason in Serbian
// without diacritics. The header lines' check needs their code pages and
// lives beside their decoder (platform/HeaderText.h).
#include <string>

#include "AnsiString.h"

namespace PrinterValue {

inline constexpr int HeaderLineLength = 30;  // characters of a header or footer line
inline constexpr int TaxGroupCount = 9;
// The widest rate there is, "100.00": anything longer is not a percentage.
inline constexpr int MaxRateLength = 6;
inline constexpr int IbfmDigits = 6;  // after the two model letters
inline constexpr int PibLength = 9;
inline constexpr int MaxArticleNameLength = 32;  // bytes of a name the printers keep

// The enable mask: exactly nine "0"/"1", group А first.
std::string TaxMaskProblem(const AnsiString& mask);
// A rate, a percentage: digits with at most one decimal point, at least
// one digit, at most MaxRateLength characters, at most 100 ("20", "20.00",
// "7.5"; not "", "-5", "1e3", "inf", "1,5", "1.2.3"). The reason reads
// after the word "stopa" ("ne sme da sadrzi zarez"): the windows put the
// group before it, the profile its key.
std::string TaxRateProblem(const AnsiString& rate);
// An article number of a model that keeps articleCount articles.
std::string PluProblem(long long plu, int articleCount);
// An article name (code page 1250 bytes): 1..MaxArticleNameLength bytes,
// no control byte and no comma (the printer's replies separate their
// fields with commas).
std::string ArticleNameProblem(const AnsiString& name);
// The six digits of the IBFM after its model letters.
std::string IbfmDigitsProblem(const AnsiString& digits);
// The taxpayer's number: nine digits.
std::string PibProblem(const AnsiString& pib);

}  // namespace PrinterValue
