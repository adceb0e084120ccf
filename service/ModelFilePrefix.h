#pragma once
// The base of the names of data files read from the printer: the chosen
// model's two letters and characters 3 to 8 of the IBFM, kept a plain name.
#include "AnsiString.h"

class CommandLayer;

// From an IBFM already read; a short or empty IBFM gives what it has.
AnsiString ModelFilePrefix(int fpType, const AnsiString& ibfm);

// Reads the IBFM with GetIbfm; when that fails its error has been shown in
// the alert window and the prefix is the model letters alone.
AnsiString ModelFilePrefix(CommandLayer& fp, int fpType);
