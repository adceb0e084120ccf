#pragma once
// Command line of fpctl, kept apart from main so that it can be tested.
#include <string>
#include <vector>

enum class FpctlJob {
    Raw,
    Identify,
    Status,
    TimeGet,
    TimeSet,
    DumpFm,
    SavePlu,
    Ports,
    Detect,
    ProfileSave,
    ProfileApply,
    Record
};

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
    FpctlJob job = FpctlJob::Raw;
    int cmd = 0;          // raw
    std::string data;     // raw: bytes as sent
    bool setNow = false;  // time set now
    FpctlClock clock;     // time set "dd-mm-yy hh:nn:ss"
    std::string file;     // dump-fm, save-plu, record; empty: the name the window uses; profile: FILE
    std::string shop;     // record: the shop the record is for
    std::vector<std::string> ports;  // detect: the ports to probe; empty: every port listed
    bool dryRun = false;             // profile apply --dry-run: reads only
};

// Parses argv (without the program name). Options may stand before or after
// the job's words, as "--opt value" or "--opt=value"; after "--" every word
// is the job's, so nothing meant for fpctl reaches the printer and nothing
// meant for the printer is taken as an option. --help (-h) and --version win
// over everything else on the line. configuredPort (the settings' [port]
// default, empty when none applies) is the port of a job given no --port.
// Returns false with a reason on a usage error; nothing is then sent.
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
extern const char* FpctlUsage;
// "fpctl <version>"
std::string FpctlVersionLine();
