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
    // The run is ending (the link was lost while reading): nothing to save.
    bool abandoned = false;
};

// Reads the data from the printer, in the order the lines are written.
// modelLetters: the chosen model's letter code ("" for OTHER). A failure of
// the firmware read raises; the other reads give their neutral values.
FiscalData ReadFiscalData(CommandLayer& fp, const AnsiString& modelLetters);

// The file's name: model letters, IBFM, "_", PIB, ".txt". What comes from
// the printer keeps only letters, digits, '-' and '_', so the name stays a
// plain name in the working directory.
QString FiscalDataFileName(const AnsiString& modelLetters, const AnsiString& ibfm, const AnsiString& pib);
