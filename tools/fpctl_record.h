#pragma once
// fpctl record: "Zapisnik o servisu" of the last visit as a PDF, the same
// record the main menu's key 9 makes. It paints with the Gui module, so
// fpctl makes a QGuiApplication on the "offscreen" platform for this job
// alone: no display is needed, and no other job loads the Gui module.
#include "fpctl_args.h"
#include "fpctl_jobs.h"

class CommandLayer;

// fpctl runs of one visit share its journal: a run goes on in the newest
// journal when that was written within this many minutes.
inline constexpr int FpctlVisitMinutes = 120;

// Makes the record (a QGuiApplication must exist): the printer's facts are
// read through fp when it is given and answers, otherwise the last
// identification's are used. Output: file (full path), printer (fresh,
// last_identification or none), actions (how many), journal. Returns 0,
// or 4 when the file cannot be written.
int RunFpctlRecord(const FpctlArgs& a, CommandLayer* fp, JobOutput& out);

// The whole job from main: settings, the Gui application, the port when
// --port is given (a port that cannot be opened counts as a printer that is
// gone). Returns the exit status; text is what goes to stdout.
int RunFpctlRecordMain(int argc, char** argv, const FpctlArgs& a, std::string& text);

// Notes a job that changed the printer or read its fiscal memory (time set,
// dump-fm, save-plu) in the visit journal, with the outcome its output says.
void RecordFpctlVisit(const FpctlArgs& a, int status, const JobOutput& out);
