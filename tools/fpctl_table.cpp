// fpctl's jobs, one row each: the words that name it, its lines in --help,
// what it needs of the line, what Ctrl+C says about it, how its words are
// read, its runner and its note in the visit journal. The parser, --help,
// main and the Ctrl+C message read this table; a new job is a new row here.
#include <cstddef>

#include "fpctl_args.h"
#include "fpctl_jobs.h"
#include "fpctl_profile.h"
#include "fpctl_record.h"

namespace {

// Fails and names the first surplus word. For example, with most=1 and the words {"a","b"}, the
// error is "visak argumenata: b".
bool AtMost(const std::vector<std::string>& rest, std::size_t most, std::string& error)
{
    if (rest.size() <= most)
        return true;
    error = "visak argumenata: " + rest[most];
    return false;
}

// raw CMD [DATA]
bool CommandWords(const std::vector<std::string>& rest, FpctlArgs& out, std::string& error)
{
    // A command byte below 0x20 would be a control byte of the frame; no
    // printer takes one.
    if (rest.empty() || !ParseFpctlNumber(rest[0], 0x20, 255, out.cmd)) {
        error = rest.empty() ? "nedostaje CMD" : "CMD mora biti broj od 32 do 255: " + rest[0];
        return false;
    }
    // data is cleared first, so a CMD given without DATA sends no data bytes.
    out.data.clear();
    // DecodeFpctlData fills error itself when DATA is malformed.
    if (rest.size() > 1 && !DecodeFpctlData(rest[1], out.data, error))
        return false;
    // Allows at most CMD and DATA.
    return AtMost(rest, 2, error);
}

// time set now | "dd-mm-yy hh:nn:ss"
bool ClockWords(const std::vector<std::string>& rest, FpctlArgs& out, std::string& error)
{
    if (rest.empty()) {
        error = "time set trazi now ili \"dd-mm-yy hh:nn:ss\"";
        return false;
    }
    // The clock is parsed only when the word is not "now"; with "now", out.clock is left
    // untouched.
    out.setNow = rest[0] == "now";
    if (!out.setNow && !ParseFpctlClock(rest[0], out.clock)) {
        error = "nije datum i vreme oblika dd-mm-yy hh:nn:ss: " + rest[0];
        return false;
    }
    return AtMost(rest, 1, error);
}

// [FILE]
bool OptionalFile(const std::vector<std::string>& rest, FpctlArgs& out, std::string& error)
{
    // Without a FILE, out.file stays as it was and the runner chooses the default name. An
    // explicitly empty word is refused rather than taken as the default.
    if (!rest.empty()) {
        if (rest[0].empty()) {
            error = "FILE je prazan";
            return false;
        }
        out.file = rest[0];
    }
    return AtMost(rest, 1, error);
}

// profile save|apply FILE
bool ProfileFile(const std::vector<std::string>& rest, FpctlArgs& out, std::string& error)
{
    // FILE is required here, and an empty one is refused.
    if (rest.empty() || rest[0].empty()) {
        error = "profile trazi FILE";
        return false;
    }
    out.file = rest[0];
    return AtMost(rest, 1, error);
}

// detect [PORT]...
bool PortWords(const std::vector<std::string>& rest, FpctlArgs& out, std::string&)
{
    // Every word is taken as a port and none is refused; an empty list means the default
    // candidates that the usage text describes.
    out.ports = rest;
    return true;
}

// book [IBFM]
bool BookWords(const std::vector<std::string>& rest, FpctlArgs& out, std::string& error)
{
    if (!rest.empty()) {
        if (rest[0].empty()) {
            error = "IBFM je prazan";
            return false;
        }
        // out.dueDays is read here, so --due must already be parsed into out before this runs. A
        // value of 0 or more means --due was given.
        if (out.dueDays >= 0) {
            error = "--due ne ide uz IBFM";
            return false;
        }
        out.ibfm = rest[0];
    }
    return AtMost(rest, 1, error);
}

// A runner on the open port, as the table calls it.
template <int (*Run)(const FpctlArgs&, CommandLayer&, JobOutput&)>
int OnLine(const FpctlArgs& a, CommandLayer* fp, JobOutput& out)
{
    // Dereferences fp without a check. Rows whose runner must work without a port (ports, detect,
    // record, book) call their runner directly instead of through this wrapper.
    return Run(a, *fp, out);
}

// Each row's words are the job's full name, two words included, such as "time set". FindFpctlJob
// returns the first exact match, so each words value must be unique.
const FpctlJobRow jobs[] = {
    {.words = "raw",
     .usage = {{"CMD [DATA]", "command CMD (34..126 is what printers take) with DATA;\n"
                              "in DATA, \\xHH stands for one byte and \\\\ for a backslash"}},
     .stopped = "komanda %1",
     .parse = CommandWords,
     .run = OnLine<RunFpctlRaw>},
    {.words = "identify",
     .usage = {{"", "firmware and whether it is supported, IBFM, PIB, printer\n"
                    "clock and its difference to the PC, fiscalized, display"}},
     .stopped = "identifikacija FP",
     .run = OnLine<RunFpctlIdentify>,
     .visit = NoteFpctlIdentify},
    {.words = "status",
     .usage = {{"", "command 74: the six status bytes and each flag set"}},
     .stopped = "citanje statusa",
     .run = OnLine<RunFpctlStatus>},
    {.words = "time get",
     .usage = {{"", "the printer clock and its difference to the PC"}},
     .stopped = "citanje sata",
     .run = OnLine<RunFpctlTimeGet>},
    {.words = "time set",
     .usage = {{"now", "sets the printer clock to the PC clock (service mode)"},
               {"\"dd-mm-yy hh:nn:ss\"", "sets the printer clock to the time given"}},
     .stopped = "upis sata",
     .parse = ClockWords,
     .run = OnLine<RunFpctlTimeSet>,
     .visit = NoteFpctlTimeSet},
    {.words = "dump-fm",
     .usage = {{"[FILE]", "fiscal memory into FILE (default: the test menu's name)"}},
     .stopped = "citanje fiskalne memorije",
     .writesFile = true,
     .parse = OptionalFile,
     .run = OnLine<RunFpctlDumpFm>,
     .visit = NoteFpctlDumpFm},
    {.words = "save-plu",
     .usage = {{"[FILE]", "article table into FILE (default: the articles menu's name)"}},
     .stopped = "cuvanje tabele artikala",
     .writesFile = true,
     .parse = OptionalFile,
     .run = OnLine<RunFpctlSavePlu>,
     .visit = NoteFpctlSavePlu},
    {.words = "ports",
#ifdef _WIN32
     .usage = {{"", "the serial ports (COM1, COM5, ...), with their\n"
                    "descriptions and serial numbers"}},
#else
     .usage = {{"", "the serial ports, with their stable /dev/serial/by-id\n"
                    "paths, descriptions and serial numbers"}},
#endif
     .line = FpctlLine::None,
     .stopped = "spisak portova",
     .run = RunFpctlPorts},
    {.words = "detect",
     .usage = {{"[PORT]...", "looks for printers on the PORTs (default: every serial\n"
                             "port, and --port or the configured port)"}},
     .line = FpctlLine::None,
     .stopped = "trazenje stampaca",
     .parse = PortWords,
     .run = RunFpctlDetect},
    {.words = "record",
     .usage = {{"[FILE]", "\"Zapisnik o servisu\", the last visit's record, as a PDF"}},
     .line = FpctlLine::Optional,
     .stopped = "zapisnik o servisu",
     .writesFile = true,
     .paints = true,
     .parse = OptionalFile,
     .run = RunFpctlRecord},
    {.words = "profile save",
     .usage = {{"FILE", "header lines and tax groups and rates into a shop profile"}},
     .stopped = "cuvanje profila",
     .writesFile = true,
     .parse = ProfileFile,
     .run = OnLine<RunFpctlProfileSave>},
    {.words = "profile apply",
     .usage = {{"FILE", "writes what the profile (FILE.csv: an article list) holds\n"
                        "after checking it whole; with --dry-run only reads"}},
     .stopped = "primena profila",
     .dryRun = true,
     .ownStopReport = true,
     .parse = ProfileFile,
     .run = OnLine<RunFpctlProfileApply>},
    {.words = "book",
     .usage = {{"[IBFM]", "the service book from the visit journals: every printer, due\n"
                          "ones first (--due DAYS: only those); IBFM: its visits"}},
     .line = FpctlLine::None,
     .stopped = "servisna knjiga",
     .csv = true,
     .due = true,
     .parse = BookWords,
     .run = RunFpctlBook},
};

}  // namespace

// A view over the static table, valid for the whole run.
std::span<const FpctlJobRow> FpctlJobTable()
{
    return jobs;
}

// Compares the whole string, so "time" alone matches no row; returns null when no row matches.
const FpctlJobRow* FindFpctlJob(const std::string& words)
{
    for (const FpctlJobRow& job : jobs)
        if (words == job.words)
            return &job;
    return nullptr;
}
