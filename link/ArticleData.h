#pragma once
// One article as the printer's article table takes it: the data of the
// programming sub-command ("P", the tax byte, the PLU number, ",", the
// price, ",", the name), the tax group bytes, and the checks a name and a
// price must pass before they go into that data (the name's check is
// PrinterValue::ArticleNameProblem). The test article fill and
// the shop profiles build their articles here, so both send the same bytes.
#include <string>

#include "AnsiString.h"

namespace ArticleData {

inline constexpr int TaxGroupCount = 9;

// The byte of tax group index 0..8 (А Г Д Ђ Е Ж И Ј К in code page 1251).
unsigned char TaxByte(int group);
// The group index of a tax byte; -1 when the byte names no group.
int TaxGroupOfByte(unsigned char byte);

// "P" + tax + plu + "," + price + "," + name; the parts as given.
AnsiString Program(char tax, int plu, const AnsiString& price, const AnsiString& name);

// A price as typed (digits, at most one decimal point or decimal comma,
// at most two decimals, more than zero, at most 9999999.99) in the form the
// printer takes: a point and two decimals ("3,5" gives "3.50"). False with a
// reason (Serbian) when it is none.
bool Price(const std::string& typed, AnsiString& out, std::string& reason);

}  // namespace ArticleData
