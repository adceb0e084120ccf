#pragma once
// The printer's fiscal data in a text file: identity, clock, tax groups,
// counters and the header and footer lines, twenty lines.
#include <QString>
#include <vector>

#include "AnsiString.h"

class CommandLayer;

struct FiscalData {
    QString fileName;
    std::vector<AnsiString> lines;
};

// Reads the data from the printer, in the order the lines are written.
// modelLetters: the chosen model's letter code ("" for OTHER). Every command
// must succeed: the first failure raises the command layer's exception (a
// lost link has then ended the run), so a file is only ever written whole.
// A value from a reply keeps no CR, LF or other control byte: it cannot add
// a line of its own.
FiscalData ReadFiscalData(CommandLayer& fp, const AnsiString& modelLetters);

// The file's name: model letters, IBFM, "_", PIB, ".txt". What comes from
// the printer keeps only letters, digits, '-' and '_', so the name stays a
// plain name in the files directory.
QString FiscalDataFileName(const AnsiString& modelLetters, const AnsiString& ibfm, const AnsiString& pib);
