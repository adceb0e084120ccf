/*
 * Builds the data strings for the header line and tax commands and maps tax groups to and from
 * their letters. A group's letter is ArticleData::TaxByte decoded as code page 1251, and
 * TaxGroupOfLetter also accepts the letter at the same index in the latin table.
 */
#include "SettingsData.h"

#include "ArticleData.h"
#include "Codepage.h"

namespace SettingsData {

namespace {
// What a spreadsheet in code page 1250 can hold for each group.
const char16_t latin[TaxGroupCount + 1] = u"AGDĐEŽIJK";
}  // namespace

AnsiString HeaderWriteData(int line, const AnsiString& encoded)
{
    return std::to_string(line) + encoded;
}

AnsiString TaxWriteData(const AnsiString& mask, const std::array<AnsiString, TaxGroupCount>& rates)
{
    // A mask m and rates r0 to r8 give "02,m,r0,r1,...,r8".
    AnsiString data = "02," + mask;
    for (const AnsiString& rate : rates)
        data += "," + rate;
    return data;
}

int BadTaxRate(const std::array<AnsiString, TaxGroupCount>& rates, std::string& problem)
{
    // Stops at the first refused group; when every rate passes, problem is left empty by the last
    // check.
    for (int i = 0; i < TaxGroupCount; ++i) {
        problem = PrinterValue::TaxRateProblem(rates[i]);
        if (!problem.empty())
            return i;
    }
    return -1;
}

QString TaxLetter(int group)
{
    // An out-of-range group gives an empty text, which TaxGroupOfLetter never matches since it
    // needs exactly one character.
    return group >= 0 && group < TaxGroupCount ? FromCp1251(AnsiString(1, static_cast<char>(ArticleData::TaxByte(group))))
                                               : QString();
}

int TaxGroupOfLetter(const QString& letter)
{
    // Trimmed and upper-cased, so " e " matches latin[4] and gives group 4.
    const QString t = letter.trimmed().toUpper();
    if (t.size() != 1)
        return -1;
    for (int i = 0; i < TaxGroupCount; ++i)
        if (t == TaxLetter(i) || t[0] == QChar(latin[i]))
            return i;
    return -1;
}

}  // namespace SettingsData
