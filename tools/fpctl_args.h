#pragma once
// Command line of fpctl, kept apart from main so that it can be tested.
#include <span>
#include <string>
#include <vector>

class CommandLayer;
class JobOutput;
struct FpctlArgs;

// fpctl's exit status, as --help and the manual page tell it.
namespace FpctlExit {
inline constexpr int Done = 0;      // the job did all it should (detect: a printer was found)
inline constexpr int Failed = 1;    // the printer refused or stopped answering, no printer found
inline constexpr int Usage = 2;     // a usage error: nothing was sent
inline constexpr int Port = 3;      // the port cannot be opened
inline constexpr int File = 4;      // a file or the output cannot be written, a profile cannot be read
inline constexpr int Stopped = 130;  // Ctrl+C
}  // namespace FpctlExit

// What a job needs of the serial line.
enum class FpctlLine {
    Needed,    // the port of --port or the settings, open before the job runs (else exit 3)
    Optional,  // the port when one is given and opens; else the job works from the last identification
    None,      // no port of the exchange: the job lists or probes ports itself
};

// One fpctl job, a row of FpctlJobTable() (fpctl_table.cpp): adding a job
// is adding a row there and writing its runner.
struct FpctlJobRow {
    struct Usage {
        const char* rest;  // what follows the job's words ("CMD [DATA]")
        const char* text;  // what it does; a line feed starts a line of its own
    };
    const char* words;  // the words that name it: "time set"
    Usage usage[2];     // its lines in --help (the second when it has two forms)
    FpctlLine line = FpctlLine::Needed;
    const char* stopped = "";  // what Ctrl+C stopped, in its message; %1 stands for CMD
    bool writesFile = false;   // a stop then says that no file was written
    bool dryRun = false;       // takes --dry-run
    bool csv = false;          // takes --csv
    bool due = false;          // takes --due DAYS
    bool paints = false;       // paints with the Gui module (a QGuiApplication on "offscreen")
    bool ownStopReport = false;  // after Ctrl+C its own message (what was done) stands
    // The words after the job's words; null: it takes none.
    bool (*parse)(const std::vector<std::string>& rest, FpctlArgs& out, std::string& error) = nullptr;
    // Runs the job: fp is the command layer on the open port, null when
    // there is none (FpctlLine::None, or Optional without a printer).
    // Returns the exit status.
    int (*run)(const FpctlArgs& a, CommandLayer* fp, JobOutput& out) = nullptr;
    // Notes what the job did in the visit journal; null: it leaves no note.
    void (*visit)(int status, const JobOutput& out) = nullptr;
};

// Every job, in the order --help lists them.
std::span<const FpctlJobRow> FpctlJobTable();
// The row named by words ("time get"); null when there is none.
const FpctlJobRow* FindFpctlJob(const std::string& words);

// A date and time as typed for "time set": "dd-mm-yy hh:nn:ss", year 2000 + yy.
struct FpctlClock {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

struct FpctlArgs {
    bool help = false;
    bool version = false;
    std::string port;
    int baud = 19200;  // the model's line speed unless --baud is given
    int model = 0;     // FPType, 0 "FP-550 (AG)" unless --model is given
    bool json = false;
    std::string trace;  // empty: no trace
    const FpctlJobRow* job = nullptr;  // null only for --help and --version
    int cmd = 0;          // raw
    std::string data;     // raw: bytes as sent
    bool setNow = false;  // time set now
    FpctlClock clock;     // time set "dd-mm-yy hh:nn:ss"
    std::string file;     // dump-fm, save-plu, record; empty: the name the window uses; profile: FILE
    std::string shop;     // record: the shop the record is for
    std::vector<std::string> ports;  // detect: the ports to probe; empty: every port listed
    bool dryRun = false;             // profile apply --dry-run: reads only
    bool csv = false;                // book --csv: a table for a spreadsheet
    int dueDays = -1;                // book --due DAYS; -1: every printer
    std::string ibfm;                // book IBFM: one printer's visits
};

// Parses argv (without the program name) with QCommandLineParser, as every
// program of the suite reads its line (CommandLine.h). Options may stand
// before or after the job's words, as "--opt value" or "--opt=value"; after
// "--" every word is the job's, so nothing meant for fpctl reaches the
// printer and nothing meant for the printer is taken as an option. --help
// (-h) and --version win over everything else on the line. configuredPort
// (the settings' [port] default, empty when none applies) is the port of a
// job given no --port. Returns false with a reason on a usage error; nothing
// is then sent. A job whose own words are refused is still named in out.job.
bool ParseFpctlArgs(const std::vector<std::string>& args, FpctlArgs& out, std::string& error,
                    const std::string& configuredPort = std::string());
// True when the line asks for --help (-h) or --version: fpctl answers
// without reading its settings.
bool FpctlAnswersAlone(const std::vector<std::string>& args);
// DATA as typed: \xHH is one byte, \\ is a backslash; nothing else may follow a backslash.
bool DecodeFpctlData(const std::string& typed, std::string& out, std::string& error);
// "dd-mm-yy hh:nn:ss" with two digits each and a real date and time.
bool ParseFpctlClock(const std::string& text, FpctlClock& out);
// The model row (FPType) named by its list text ("FP-600 (SG)") or letters
// ("SG"), letter case ignored; -1 when there is none.
int FindFpctlModel(const std::string& name);
// A value on one output line: line feed as \n, carriage return as \r,
// backslash as \\, other control bytes and bytes from 0x80 as \xHH.
std::string EscapeValue(const std::string& text);
// The tool's own text (UTF-8) on one output line: as EscapeValue for control
// bytes, but characters from U+00A0 stay as they are; C1 controls, the
// direction overrides and bytes that are not UTF-8 are escaped (\xHH).
std::string EscapeOwnText(const std::string& utf8);
// "0".."255" and the like: digits only, from lo to hi.
bool ParseFpctlNumber(const std::string& s, int lo, int hi, int& out);
// --help: the options, and the jobs from the job table.
std::string FpctlUsage();
// --version: "fpctl <version>", then the copyright and licence lines.
std::string FpctlVersionText();
