#pragma once
// fpctl record: "Zapisnik o servisu" of the last visit as a PDF, the same
// record the main menu's key 9 makes. It paints with the Gui module, so
// fpctl makes a QGuiApplication on the "offscreen" platform for this job
// alone: no display is needed, and no other job loads the Gui module.
#include <QCoreApplication>
#include <memory>

#include "fpctl_args.h"
#include "fpctl_jobs.h"

class CommandLayer;

// fpctl runs of one visit share its journal: a run goes on in the newest
// journal when that was written within this many minutes.
inline constexpr int FpctlVisitMinutes = 120;

// The application object of a run: a QGuiApplication on the "offscreen"
// platform for a job that paints (fonts need it; no display is needed),
// else a QCoreApplication. argc must outlive it.
std::unique_ptr<QCoreApplication> MakeFpctlApplication(int& argc, char** argv, bool paints);

// Makes the record (a QGuiApplication must exist): the printer's facts are
// read through fp when it is given and answers, otherwise the last
// identification's are used. Output: file (full path), printer (fresh,
// last_identification or none), actions (how many), journal. Returns Done,
// or File when the file cannot be written.
int RunFpctlRecord(const FpctlArgs& a, CommandLayer* fp, JobOutput& out);

// Notes a job that changed the printer or read its fiscal memory (time set,
// dump-fm, save-plu) in the visit journal, with the outcome its output says;
// identify keeps the printer's facts for a record made after it is gone.
// The job table's visit column.
void RecordFpctlVisit(const FpctlArgs& a, int status, const JobOutput& out);
void NoteFpctlIdentify(int status, const JobOutput& out);
void NoteFpctlTimeSet(int status, const JobOutput& out);
void NoteFpctlDumpFm(int status, const JobOutput& out);
void NoteFpctlSavePlu(int status, const JobOutput& out);
