/*
 * Converts header lines between Unicode text and printer bytes in code page 1251 or 1250, and
 * checks whether a line may be sent. Encode and Decode pick the conversion by code page. Read
 * pairs GuessCodePage with Decode for bytes that come from the printer. Problem runs ShapeProblem
 * first, then Carried, which makes a round trip through the code page.
 */
#include "HeaderText.h"

#include "Codepage.h"
#include "LatinLetters.h"
#include "PrinterValues.h"

namespace HeaderText {

AnsiString Encode(const QString& text, int codePage)
{
    if (codePage == 1251)
        return ToCp1251(text);
    // Any code page other than 1251 is handled as 1250: the text is converted to the Latin code
    // page, then its Serbian letters are moved to the printer's bytes. Decode undoes the same
    // steps in reverse order.
    return LatinToPrinter(ToAnsi(text));
}

QString Decode(const AnsiString& bytes, int codePage)
{
    if (codePage == 1251)
        return FromCp1251(bytes);
    return FromAnsi(LatinFromPrinter(bytes));
}

int GuessCodePage(const AnsiString& printerBytes)
{
    for (char ch : printerBytes) {
        const auto c = static_cast<unsigned char>(ch);
        // 0xC5 marks the line as Cyrillic, while 0xDC or 0xFC, which the Latin mode sends, do not;
        // bytes below 0xC0 decide nothing. An empty line falls through to 1250.
        if (c >= 0xC0 && !(c >= 0xDA && c <= 0xDE) && !(c >= 0xFA && c <= 0xFE))
            return 1251;
    }
    return 1250;
}

Line Read(const AnsiString& printerBytes)
{
    const int codePage = GuessCodePage(printerBytes);
    return {Decode(printerBytes, codePage), codePage};
}

bool Carried(const QString& text, int codePage)
{
    // A character the code page lacks comes back changed from the round trip, so any difference
    // between carried and text means that something would be lost.
    const QString carried = codePage == 1251 ? FromCp1251(ToCp1251(text)) : FromAnsi(ToAnsi(text));
    return carried == text;
}

QString ShapeProblem(const QString& text)
{
    for (QChar c : text)
        if (c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() <= 0x9F))
            return QStringLiteral("linija sadrzi kontrolni znak");
    if (text.size() > PrinterValue::HeaderLineLength)
        return QStringLiteral("linija je duza od %1 znakova").arg(PrinterValue::HeaderLineLength);
    return {};
}

QString Problem(const QString& text, int codePage)
{
    if (QString shape = ShapeProblem(text); !shape.isEmpty())
        return shape;
    if (!Carried(text, codePage))
        return QStringLiteral("linija sadrzi slova kojih nema u kodnoj strani %1").arg(codePage);
    return {};
}

}  // namespace HeaderText
