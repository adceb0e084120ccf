#pragma once
// Communication log: one time-stamped line per failed command, appended to
// the file at Path. An empty Path (the default) writes nothing.
#include <cstdio>
#include "AnsiString.h"
#include "PrivateFile.h"

class Log {
public:
    std::FILE* File = nullptr;
    AnsiString Path;

    // Appends "yyyy-mm-dd hh:nn:ss <line>" and CR LF. A file that cannot be
    // opened, or whose place is refused (FilePlace.h), is named on stderr
    // once; the command itself never fails for the log.
    void Write(const char* line);
    void Write(const AnsiString& line) { Write(line.c_str()); }
};
