#include "SettingsData.h"

#include "ArticleData.h"
#include "Codepage.h"
#include "LatinLetters.h"

namespace SettingsData {

namespace {
// What a spreadsheet in code page 1250 can hold for each group.
const char16_t latin[TaxGroupCount + 1] = u"AGDĐEŽIJK";
}  // namespace

AnsiString HeaderWriteData(int line, const AnsiString& encoded)
{
    return std::to_string(line) + encoded;
}

AnsiString EncodeHeaderLine(const QString& text, int codePage)
{
    if (codePage == 1251)
        return ToCp1251(text);
    return LatinToPrinter(ToAnsi(text));
}

QString DecodeHeaderLine(const AnsiString& bytes, int codePage)
{
    if (codePage == 1251)
        return FromCp1251(bytes);
    return FromAnsi(LatinFromPrinter(bytes));
}

bool HeaderLineCarried(const QString& text, int codePage)
{
    const QString carried = codePage == 1251 ? FromCp1251(ToCp1251(text)) : FromAnsi(ToAnsi(text));
    return carried == text;
}

AnsiString TaxWriteData(const AnsiString& mask, const std::array<AnsiString, TaxGroupCount>& rates)
{
    AnsiString data = "02," + mask;
    for (const AnsiString& rate : rates)
        data += "," + rate;
    return data;
}

int TaxRateWithComma(const std::array<AnsiString, TaxGroupCount>& rates)
{
    for (int i = 0; i < TaxGroupCount; ++i)
        if (rates[i].find(',') != AnsiString::npos)
            return i;
    return -1;
}

QString TaxLetter(int group)
{
    return group >= 0 && group < TaxGroupCount ? FromCp1251(AnsiString(1, static_cast<char>(ArticleData::TaxByte(group))))
                                               : QString();
}

int TaxGroupOfLetter(const QString& letter)
{
    const QString t = letter.trimmed().toUpper();
    if (t.size() != 1)
        return -1;
    for (int i = 0; i < TaxGroupCount; ++i)
        if (t == TaxLetter(i) || t[0] == QChar(latin[i]))
            return i;
    return -1;
}

}  // namespace SettingsData
