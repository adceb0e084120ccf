/*
 * Checks for values sent to or read from the printer. Each returns an empty string when the value
 * passes, otherwise the reason for the first rule it breaks, so callers test only for emptiness.
 * The rules run in a fixed order, so a value that breaks several always gets the same single
 * reason.
 */
#include "PrinterValues.h"

#include <algorithm>
#include <cstdlib>

namespace PrinterValue {

namespace {

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool AllDigits(const AnsiString& text)
{
    return std::all_of(text.begin(), text.end(), IsDigit);
}

}  // namespace

std::string TaxMaskProblem(const AnsiString& mask)
{
    if (mask.size() != static_cast<std::size_t>(TaxGroupCount) || mask.find_first_not_of("01") != AnsiString::npos)
        return "mora biti devet znakova 0 ili 1";
    return {};
}

std::string TaxRateProblem(const AnsiString& rate)
{
    if (rate.empty())
        return "je prazna";
    // A comma would shift every following rate into the wrong group.
    if (rate.find(',') != AnsiString::npos)
        return "ne sme da sadrzi zarez";
    // Only digits and '.' get past this, which refuses signs, exponents, "inf" and spaces before
    // strtod ever sees the text.
    if (!std::all_of(rate.begin(), rate.end(), [](char c) { return IsDigit(c) || c == '.'; }))
        return "sme da sadrzi samo cifre i tacku";
    if (std::count(rate.begin(), rate.end(), '.') > 1)
        return "ima vise od jedne decimalne tacke";
    // Catches a lone ".", which passes both checks above.
    if (!std::any_of(rate.begin(), rate.end(), IsDigit))
        return "nema nijednu cifru";
    if (rate.size() > static_cast<std::size_t>(MaxRateLength))
        return "je duza od " + std::to_string(MaxRateLength) + " znakova";
    // Runs last, so strtod reads only a plain decimal: "100.01" passes the length check with 6
    // characters and is refused here, while "100.00" equals 100 and passes.
    if (std::strtod(rate.c_str(), nullptr) > 100.0)
        return "je veca od 100";
    return {};
}

std::string PluProblem(long long plu, int articleCount)
{
    // An articleCount of 0 or less refuses every PLU.
    if (plu < 1 || plu > articleCount)
        return "PLU " + std::to_string(plu) + " nije u opsegu 1.." + std::to_string(articleCount);
    return {};
}

std::string ArticleNameProblem(const AnsiString& name)
{
    if (name.empty())
        return "naziv je prazan";
    if (name.size() > static_cast<std::size_t>(MaxArticleNameLength))
        return "naziv je duzi od " + std::to_string(MaxArticleNameLength) + " znakova";
    for (char ch : name) {
        // The cast keeps code page 1250 letters (bytes 0x80 and up) from reading as negative and
        // being refused; DEL 0x7F is refused too.
        if (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7F)
            return "naziv sadrzi kontrolni znak";
        if (ch == ',')
            return "naziv ne sme da sadrzi zarez";
    }
    return {};
}

std::string IbfmDigitsProblem(const AnsiString& digits)
{
    // One reason covers both a wrong length and a non-digit.
    if (digits.size() != static_cast<std::size_t>(IbfmDigits) || !AllDigits(digits))
        return "IBFM mora da ima tacno 6 cifara";
    return {};
}

std::string PibProblem(const AnsiString& pib)
{
    if (pib.size() != static_cast<std::size_t>(PibLength))
        return "PIB mora biti duzine 9";
    if (!AllDigits(pib))
        return "PIB sme da sadrzi samo cifre";
    return {};
}

}  // namespace PrinterValue
