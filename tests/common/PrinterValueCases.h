#pragma once
// The values every path must take or refuse alike: the checks' own tests
// and the paths that use them (profile save from a printer, profile apply
// from a file, the windows before they write) run the same rows.
#include <vector>

namespace PrinterValueCases {

struct Rate {
    const char* value;
    const char* problem;  // a part of the reason, "" when good
    bool printerCanHold;  // a reply's fields are split at commas
};

inline const std::vector<Rate>& Rates()
{
    static const std::vector<Rate> rows = {
        {"20", "", true},
        {"20.00", "", true},
        {"7.5", "", true},
        {"0", "", true},
        {".5", "", true},
        {"100.00", "", true},  // the widest rate there is
        {"100.01", "veca od 100", true},
        {"0020.00", "duza od 6", true},
        {"", "prazna", true},
        {"-5", "samo cifre i tacku", true},
        {"1e3", "samo cifre i tacku", true},
        {"inf", "samo cifre i tacku", true},
        {"A", "samo cifre i tacku", true},
        {" 20", "samo cifre i tacku", true},
        {"2\x03", "samo cifre i tacku", true},
        {"1.2.3", "vise od jedne decimalne tacke", true},
        {".", "nijednu cifru", true},
        {"1,5", "zarez", false},
    };
    return rows;
}

struct Mask {
    const char* value;
    bool good;
};

inline const std::vector<Mask>& Masks()
{
    static const std::vector<Mask> rows = {
        {"010110000", true}, {"000000000", true},  {"111111111", true},  {"01011000", false},     {"0101100001", false},
        {"", false},         {"01011000A", false}, {"0101 0000", false}, {"01011000\x01", false},
    };
    return rows;
}

}  // namespace PrinterValueCases
