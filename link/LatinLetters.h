#pragma once
// The printer's character set keeps the Serbian Latin letters with
// diacritics at other code points than code page 1250 does. Header and
// footer lines in Latin are moved between the two; every other byte stays.
#include "AnsiString.h"

// Code page 1250 bytes to the printer's bytes.
AnsiString LatinToPrinter(const AnsiString& text);
// The printer's bytes to code page 1250 bytes.
AnsiString LatinFromPrinter(const AnsiString& text);
