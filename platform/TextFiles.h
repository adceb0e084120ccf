#pragma once
// The tool's text files (fiscal data, fiscal memory dump, article table, the
// diagnostic log): single-byte lines, CR LF after every line, no byte-order
// mark, in the working directory. Every file the tool writes goes through here.
#include <QString>
#include <vector>

#include "AnsiString.h"

// A file name part built from what the printer reports stays a plain name in
// the working directory: every character but an ASCII letter, a digit, '-'
// and '_' becomes '_'.
AnsiString SafeFileName(const AnsiString& part);

// Writes the lines aside and renames the result over the old file, so a
// crash or a full disk never leaves half a file. Returns an empty text when
// the file was written, otherwise a message naming the file and the reason
// (the old file, if any, is then left as it was).
QString WriteTextFile(const QString& name, const std::vector<AnsiString>& lines);

// Reads a file as lines (CR LF, LF or CR). Returns an empty text on success,
// otherwise a message naming the file and the reason.
QString ReadTextFile(const QString& name, std::vector<AnsiString>& lines);

// The same two, giving only the system's reason on failure, for a caller
// that words its own message (the diagnostic log).
bool WriteTextLines(const QString& name, const std::vector<AnsiString>& lines, QString& reason);
bool ReadTextLines(const QString& name, std::vector<AnsiString>& lines, QString& reason);

// Splits single-byte text into lines; a last line without an end counts.
std::vector<AnsiString> SplitTextLines(const QByteArray& text);
