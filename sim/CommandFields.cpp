/*
 * Parses and formats the text fields carried in command data: tax letters become group indexes,
 * decimals and fixed-point amounts become scaled integers, separator lists are split, and dd-mm-yy
 * dates are read with or without a time. Each parser returns false on malformed input and writes
 * its result through an out parameter, so the value is meaningful only when the call returned
 * true.
 */
#include "CommandFields.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace fpsim {

namespace {

// Value of the two decimal digits at at and at + 1; callers check that both are digits first, as
// nothing here does.
int Digits2(std::string_view s, std::size_t at)
{
    return (s[at] - '0') * 10 + (s[at + 1] - '0');
}

}  // namespace

int TaxIndex(std::uint8_t letter)
{
    // Linear scan of TaxLetter; the position of the first matching byte is the group.
    for (int i = 0; i < PrinterState::TaxGroups; ++i)
        if (TaxLetter[i] == letter)
            return i;
    return -1;
}

bool AllDigits(std::string_view s)
{
    // An empty string is not all digits, so callers refuse empty fields through this check; signs,
    // spaces and dots all fail.
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A decimal number of at most nine digits.
bool ParseInt(std::string_view s, long long& v)
{
    // At most nine digits keep the value below 10^9, so the accumulation never overflows; empty or
    // signed text is refused.
    if (!AllDigits(s) || s.size() > 9)
        return false;
    v = 0;
    for (char c : s)
        v = v * 10 + (c - '0');
    return true;
}

// "12", "12.3", "12.34" as hundredths; "12.345" with places = 3 as thousandths.
bool ParseFixed(std::string_view s, int places, long long& v)
{
    // Without a dot, whole is the entire text and frac stays empty.
    const std::size_t dot = s.find('.');
    std::string_view whole = s.substr(0, dot);
    std::string_view frac = dot == std::string_view::npos ? std::string_view() : s.substr(dot + 1);
    // A dot must be followed by one to places digits: "12." fails, and so does "12.345" with
    // places 2.
    if (dot != std::string_view::npos && (frac.empty() || frac.size() > static_cast<std::size_t>(places) || !AllDigits(frac)))
        return false;
    long long w = 0;
    // ParseInt also refuses an empty whole part, so ".5" fails.
    if (!ParseInt(whole, w))
        return false;
    long long f = 0;
    // Pads the fraction on the right to places digits: "12.3" with places 2 gives f = 30, so v =
    // 12 * 100 + 30 = 1230.
    for (int i = 0; i < places; ++i)
        f = f * 10 + (static_cast<std::size_t>(i) < frac.size() ? frac[i] - '0' : 0);
    long long scale = 1;
    for (int i = 0; i < places; ++i)
        scale *= 10;
    v = w * scale + f;
    return true;
}

std::string Fixed(long long v, int places)
{
    long long scale = places == 3 ? 1000 : 100;
    char buf[40];
    // Sign and magnitude are printed apart so the fraction of a negative value shows unsigned:
    // -1234 with places 2 gives "-12.34", and 5 gives "0.05".
    std::snprintf(buf, sizeof buf, "%s%lld.%0*lld", v < 0 ? "-" : "", (v < 0 ? -v : v) / scale, places,
                  (v < 0 ? -v : v) % scale);
    return buf;
}

std::vector<std::string> Split(const std::string& s, char sep)
{
    // Starts with one empty field, so an empty string gives one empty field and "a,,b" gives three
    // fields with an empty middle one.
    std::vector<std::string> out(1);
    for (char c : s) {
        if (c == sep)
            out.emplace_back();
        else
            out.back() += c;
    }
    return out;
}


// "dd-mm-yy" (sep '-') or "ddmmyy" (no separator).
bool ParseDate(std::string_view s, bool separated, CivilTime& t)
{
    // Distance between fields: "dd-mm-yy" puts them at 0, 3 and 6, while "ddmmyy" puts them at 0,
    // 2 and 4.
    const std::size_t step = separated ? 3 : 2;
    if (s.size() != (separated ? 8u : 6u))
        return false;
    for (std::size_t i = 0; i < s.size(); ++i) {
        // Separated dates need '-' exactly at positions 2 and 5; every other character must be a
        // digit.
        const bool sepPos = separated && (i == 2 || i == 5);
        if (sepPos ? s[i] != '-' : !std::isdigit(static_cast<unsigned char>(s[i])))
            return false;
    }
    t.day = Digits2(s, 0);
    t.month = Digits2(s, step);
    // Two-digit years map into 2000 to 2099: yy 24 becomes 2024.
    t.year = 2000 + Digits2(s, 2 * step);
    // The fields are set even when ValidDate refuses them, so t is meaningful only on true.
    return ValidDate(t.year, t.month, t.day);
}

bool ParseDateTime(std::string_view s, CivilTime& t)
{
    // Fixed layout: the date in 0 to 7, a space at 8, then hh at 9 to 10, mm at 12 to 13 and ss at
    // 15 to 16.
    if (s.size() != 17 || s[8] != ' ' || s[11] != ':' || s[14] != ':')
        return false;
    if (!ParseDate(s.substr(0, 8), true, t))
        return false;
    for (std::size_t i : {9u, 10u, 12u, 13u, 15u, 16u})
        if (!std::isdigit(static_cast<unsigned char>(s[i])))
            return false;
    t.hour = Digits2(s, 9);
    t.minute = Digits2(s, 12);
    t.second = Digits2(s, 15);
    // Only upper bounds need checking, since two digits are never negative.
    return t.hour < 24 && t.minute < 60 && t.second < 60;
}

std::string DateText(const CivilTime& t)
{
    char buf[16];
    // Each field is taken modulo 100 so the text stays eight characters and fits buf; a year of
    // 2024 prints as 24.
    std::snprintf(buf, sizeof buf, "%02d-%02d-%02d", t.day % 100, t.month % 100, t.year % 100);
    return buf;
}

}  // namespace fpsim
