#pragma once
// Reading and writing the fields of command data, for every command family.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "PrinterModel.h"

namespace fpsim {

// Tax group letters А Г Д Ђ Е Ж И Ј К as code page 1251 bytes.
inline constexpr std::uint8_t TaxLetter[PrinterState::TaxGroups] = {0xC0, 0xC3, 0xC4, 0x80, 0xC5,
                                                                    0xC6, 0xC8, 0xA3, 0xCA};
// The group of a tax letter, -1 for none.
int TaxIndex(std::uint8_t letter);

bool AllDigits(std::string_view s);
// A decimal number of at most nine digits.
bool ParseInt(std::string_view s, long long& v);
// "12", "12.3", "12.34" as hundredths; "12.345" with places = 3 as thousandths.
bool ParseFixed(std::string_view s, int places, long long& v);
// v in hundredths (places 2) or thousandths (places 3) as "12.34" / "12.345".
std::string Fixed(long long v, int places);
std::vector<std::string> Split(const std::string& s, char sep);

// "dd-mm-yy" (separated) or "ddmmyy" (not separated).
bool ParseDate(std::string_view s, bool separated, CivilTime& t);
// "dd-mm-yy hh:nn:ss".
bool ParseDateTime(std::string_view s, CivilTime& t);
// "dd-mm-yy".
std::string DateText(const CivilTime& t);

}  // namespace fpsim
