#pragma once
// The graphic logo as the printer takes it: 96 rows of 432 dots, each row
// sent as its number, a comma and 108 upper-case hexadecimal digits (the
// leftmost dot of four is the most significant bit), then logo printing is
// switched on. The upload is a long job with no window code, so the
// command-line tool can run it as well.
#include <cstdint>
#include <string>
#include <vector>

#include "JobProgress.h"
#include "CommandLayer.h"

constexpr int LogoWidth = 432;
constexpr int LogoHeight = 96;
constexpr int LogoDotCount = LogoWidth * LogoHeight;

// Row by row from the top, left to right; 1 is a printed (black) dot.
using LogoDots = std::vector<std::uint8_t>;

// The data of command 115 for one row; dots points at the row's 432 dots.
std::string LogoRowText(int row, const std::uint8_t* dots);
// The 96 row texts of a picture (a missing dot counts as white).
std::vector<std::string> LogoRowTexts(const LogoDots& dots);

struct LogoUploadResult {
    bool stopped = false;     // the user stopped the job; logo printing was left as it was
    bool linkLost = false;    // the printer stopped answering; the upload ended there
    int rowsSent = 0;         // rows handed to the printer
    int rowsFailed = 0;       // of them, rows the printer did not take
    bool switchedOn = false;  // the printer took "L1"
    std::string firstError;   // the command object's text of the first failure
    bool Succeeded() const { return !stopped && !linkLost && rowsFailed == 0 && switchedOn; }
};

// Sends the rows (command 115), then, when the printer took every row, "L1"
// (command 43) and, when printSample, command 41 for a sample print whose
// outcome does not matter. After a refused row logo printing stays as it was.
// A stop takes effect before a row or before "L1": what was sent stays in
// the printer, and logo printing stays as it was; a stop also ends an
// exchange that waits for a busy printer. The first exchange that shows a
// lost link ends the upload (no "L1"). Exceptions of the serial port pass
// to the caller.
LogoUploadResult UploadLogo(CommandLayer& fp, JobProgress& progress, const std::vector<std::string>& rows,
                            bool printSample);
