#include "LatinLetters.h"

namespace {

struct LetterRow {
    unsigned char pc;       // code page 1250
    unsigned char printer;  // the printer's character set
};

// Đ Ž Ć Č Š, then đ ž ć č š.
constexpr LetterRow letters[] = {
    {0xD0, 0xDA}, {0x8E, 0xDB}, {0xC6, 0xDC}, {0xC8, 0xDD}, {0x8A, 0xDE},
    {0xF0, 0xFA}, {0x9E, 0xFB}, {0xE6, 0xFC}, {0xE8, 0xFD}, {0x9A, 0xFE},
};

template <unsigned char LetterRow::*From, unsigned char LetterRow::*To>
AnsiString Move(const AnsiString& text)
{
    AnsiString out = text;
    for (char& c : out) {
        for (const LetterRow& row : letters) {
            if (static_cast<unsigned char>(c) == row.*From) {
                c = static_cast<char>(row.*To);
                break;  // one step per byte: a moved byte is not looked up again
            }
        }
    }
    return out;
}

}  // namespace

AnsiString LatinToPrinter(const AnsiString& text)
{
    return Move<&LetterRow::pc, &LetterRow::printer>(text);
}

AnsiString LatinFromPrinter(const AnsiString& text)
{
    return Move<&LetterRow::printer, &LetterRow::pc>(text);
}
