/*
 * Maps tax groups to their printer bytes and back, builds the article programming data, and turns
 * a typed price into the printer's form. Price scans the text once, allowing at most one
 * separator, and rejects it as soon as any rule fails.
 */
#include "ArticleData.h"

#include <iterator>

namespace ArticleData {

namespace {
// The group letters in code page 1251: А Г Д Ђ Е Ж И Ј К.
constexpr unsigned char taxBytes[TaxGroupCount] = {0xC0, 0xC3, 0xC4, 0x80, 0xC5, 0xC6, 0xC8, 0xA3, 0xCA};
// The table must hold exactly one byte per group.
static_assert(std::size(taxBytes) == TaxGroupCount);
// The largest price in hundredths: nine digits.
constexpr long long maxHundredths = 999999999;
}  // namespace

unsigned char TaxByte(int group)
{
    // Out of range gives 0, which is in no table slot, so TaxGroupOfByte maps it back to -1.
    return group >= 0 && group < TaxGroupCount ? taxBytes[group] : 0;
}

int TaxGroupOfByte(unsigned char byte)
{
    for (int i = 0; i < TaxGroupCount; ++i)
        if (taxBytes[i] == byte)
            return i;
    return -1;
}

AnsiString Program(char tax, int plu, const AnsiString& price, const AnsiString& name)
{
    return "P" + AnsiString(1, tax) + std::to_string(plu) + "," + price + "," + name;
}

bool Price(const std::string& typed, AnsiString& out, std::string& reason)
{
    long long whole = 0;
    int decimals = 0;
    long long fraction = 0;
    bool separator = false;
    bool digits = false;
    for (char ch : typed) {
        if (ch == '.' || ch == ',') {
            if (separator) {
                reason = "cena ima vise od jednog decimalnog znaka";
                return false;
            }
            separator = true;
            continue;
        }
        if (ch < '0' || ch > '9') {
            reason = "cena nije broj";
            return false;
        }
        digits = true;
        if (separator) {
            if (++decimals > 2) {
                reason = "cena ima vise od dve decimale";
                return false;
            }
            fraction = fraction * 10 + (ch - '0');
        } else {
            whole = whole * 10 + (ch - '0');
            // Checked digit by digit so a long run of digits cannot overflow the accumulator.
            if (whole > maxHundredths) {
                reason = "cena je prevelika";
                return false;
            }
        }
    }
    // Text with only a separator, such as ".", has no digits and is refused here.
    if (!digits) {
        reason = "cena nije broj";
        return false;
    }
    // One decimal means tenths: "3,5" gives fraction 50, hundredths 350.
    if (decimals == 1)
        fraction *= 10;
    const long long hundredths = whole * 100 + fraction;
    // "0", "0,00" and "" reach here only with digits; zero is refused.
    if (hundredths <= 0) {
        reason = "cena mora biti veca od nule";
        return false;
    }
    if (hundredths > maxHundredths) {
        reason = "cena je prevelika";
        return false;
    }
    // Adding 100 and dropping the first digit pads the cents: 305 hundredths give "105", so "05"
    // and "3.05".
    const std::string cents = std::to_string(100 + hundredths % 100).substr(1);
    out = std::to_string(hundredths / 100) + "." + cents;
    return true;
}

}  // namespace ArticleData
