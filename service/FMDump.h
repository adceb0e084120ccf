#pragma once
// The fiscal memory dump: every 64-byte block of the fiscal memory read with
// command 116, one line per block, "AAAAA : reply". A plain job over the
// command object and a progress object, so the window and the command-line
// program run the same reads.
#include <vector>

#include "AnsiString.h"

class CommandLayer;
class JobProgress;

inline constexpr int FMDumpBlocks = 2048;
inline constexpr int FMDumpBlockSize = 64;
inline constexpr const char* FMDumpSuffix = "_FMDump.txt";

struct FMDumpResult {
    // One line per block read, in address order; all 2048 when complete.
    std::vector<AnsiString> lines;
    // Blocks whose read failed: a reply that is not the block's hex, or an
    // error other than paper out (a printer out of paper still reads its
    // memory).
    int failedBlocks = 0;
    // False when the progress object asked to stop or the printer was lost;
    // the lines are then partial and must not be written.
    bool complete = false;
    // The printer stopped answering (a lost-link code); the dump ended at
    // that block.
    bool linkLost = false;
};

// Reads all blocks, one after the other, asking the progress object before
// each read whether to go on (a stop also ends an exchange that waits for a
// busy printer). A failed read of a working printer leaves its line with
// nothing after " : " and the dump goes on; a lost link ends it at once.
FMDumpResult FMDump(CommandLayer& fp, JobProgress& progress);

// The dump's file name for a model file prefix.
AnsiString FMDumpFileName(const AnsiString& prefix);
