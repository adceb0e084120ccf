#pragma once
// Narrow texts are code page 1250 (IBFM letters: 1251); windows show UTF-16.
// The conversion happens here and nowhere else. A character the code page
// lacks becomes '?'.
#include <QString>
#include <exception>
#include "AnsiString.h"

QString FromAnsi(const AnsiString& text);          // cp1250 -> UTF-16
AnsiString ToAnsi(const QString& text);            // UTF-16 -> cp1250
QString FromCp1251(const AnsiString& text);
AnsiString ToCp1251(const QString& text);
// The message of an exception as the user reads it: the tool's narrow texts
// from code page 1250, messages of the system and Qt as they are.
QString ExceptionText(const std::exception& e);
// Case-insensitive equality of narrow texts, as the locale compares them.
bool SameTextAnsi(const AnsiString& a, const AnsiString& b);
