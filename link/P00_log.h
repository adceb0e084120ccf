#pragma once
// Communication log: one time-stamped line per failed command, appended to
// the file at Path. An empty Path (the default) writes nothing.
#include <cstdio>
#include "AnsiString.h"

// Opens path for writing, appending or from the start; a file it creates is
// readable and writable by its owner only (0600), as it holds the printer's
// traffic. Null with errno set when it cannot be opened.
std::FILE* OpenPrivateFile(const char* path, bool append);

class Log {
public:
    std::FILE* File = nullptr;
    AnsiString Path;

    // Appends "yyyy-mm-dd hh:nn:ss <line>" and CR LF. Never reports a failure.
    void Write(const char* line);
    void Write(const AnsiString& line) { Write(line.c_str()); }
};
