#pragma once
// Header and footer lines as the printer keeps them: code page 1251
// (Cyrillic) or 1250 (Latin, with the Serbian letters Č Ć Ž Š Đ moved to
// the printer's own bytes). The one decoder and the one check of a line:
// the header window, the shop profile, the visit journal and the service
// record all read a line here, so "RADNJA ČAČAK" is the same everywhere.
#include <QString>

#include "AnsiString.h"

namespace HeaderText {

struct Line {
    QString text;
    int codePage = 1250;  // 1250 Latin, 1251 Cyrillic
};

// The line's bytes as the printer takes them, and back.
AnsiString Encode(const QString& text, int codePage);
QString Decode(const AnsiString& bytes, int codePage);

// The code page a line read from the printer was most likely written in:
// Cyrillic when it holds a letter byte that the Latin mode never sends
// (from C0 up the Latin mode sends only DA..DE and FA..FE).
int GuessCodePage(const AnsiString& printerBytes);
// A line read from the printer, in the code page it was most likely
// written in (what a reader that knows no code page shows).
Line Read(const AnsiString& printerBytes);

// Whether the code page carries every character of text (else it would
// go out with question marks).
bool Carried(const QString& text, int codePage);
// What no line can be, in any code page: a control character (a line
// feed would split the line, 0x03 end the frame, a NUL cut it) or longer
// than PrinterValue::HeaderLineLength. Empty when good, else the reason.
QString ShapeProblem(const QString& text);
// ShapeProblem, or letters the code page lacks (the header window asks
// before it writes those as '?'; a profile refuses them).
QString Problem(const QString& text, int codePage);

}  // namespace HeaderText
