#include "fpctl_args.h"

#include <cctype>
#include <chrono>
#include <cstdlib>

#include "FPModels.h"
#include "TivaloVersion.h"

const char* FpctlUsage =
    "usage: fpctl [OPTIONS] JOB [OPTIONS] [-- WORDS]\n"
    "options (before or after the job; --opt=value works too):\n"
    "  --port PORT     serial port (ttyUSB0, /dev/ttyUSB0, /dev/serial/by-id/..., a\n"
    "                  pseudo-terminal); required for every job but ports\n"
    "  --model MODEL   \"FP-550 (AG)\" (default), \"FP-550+ (SJ)\", \"FP-600 (SG)\", \"GP-550 (AJ)\",\n"
    "                  \"OTHER\", or the letters AG, SJ, SG, AJ; sets the line speed and\n"
    "                  the file names; with OTHER every firmware is accepted\n"
    "  --baud RATE     line speed (default: the model's, 57600 for FP-600, else 19200)\n"
    "  --json          one JSON object per job instead of key=value lines\n"
    "  --dry-run       profile apply: show what would change, send only reads\n"
    "  --shop TEXT     record: the shop (name and address) the record is for\n"
    "  --trace FILE    append every frame on the line to FILE (kept under 10 MB,\n"
    "                  the older part in FILE.1); passwords and PIN show as ***\n"
    "  -h, --help      this text\n"
    "  --version       the version\n"
    "  --              the end of the options: every word after it is the job's\n"
    "                  (DATA that starts with a dash: raw 62 -- -5)\n"
    "jobs:\n"
    "  raw CMD [DATA]  command CMD (34..126 is what printers take) with DATA:\n"
    "                  error=, reply=, reply_hex=, status= and, on an error, message=.\n"
    "                  In DATA, \\xHH stands for one byte and \\\\ for a backslash.\n"
    "  identify        firmware and whether it is supported, IBFM, PIB, printer\n"
    "                  clock and its difference to the PC, fiscalized, display\n"
    "  status          command 74: the six status bytes and each flag set, by caption\n"
    "  time get        the printer clock and its difference to the PC\n"
    "  time set now    sets the printer clock to the PC clock (printer in service mode)\n"
    "  time set \"dd-mm-yy hh:nn:ss\"\n"
    "  dump-fm [FILE]  fiscal memory into FILE (default: the test menu's file name)\n"
    "  save-plu [FILE] article table into FILE (default: the articles menu's file name)\n"
    "  ports           the serial ports found, each with its stable /dev/serial/by-id\n"
    "                  path, description and serial number (no --port needed)\n"
    "  record [FILE]   \"Zapisnik o servisu\": the last visit's record as a PDF in FILE\n"
    "                  (default: the main menu's name in the files directory); the\n"
    "                  printer is read through --port when given and answering, else\n"
    "                  its last identification is used; --shop TEXT names the shop\n"
    "  detect [PORT...] looks for printers on PORTs (default: every serial port and\n"
    "                  --port or the configured one; --port is not needed); exit 0\n"
    "                  when one was found; --json lists them: port, baud, model,\n"
    "                  firmware, ibfm\n"
    "  profile save FILE   header lines and tax groups and rates into a shop profile\n"
    "  profile apply FILE [--dry-run]   checks the profile (FILE.csv: an article\n"
    "                  list), shows what differs and writes only that; --dry-run\n"
    "                  only reads. A bad profile is refused whole, nothing sent\n"
    "Every job's output has error= (0: done; the printer's error code; -1: failed\n"
    "elsewhere) and, when it is not 0, message=. The keys of each job are listed in\n"
    "/usr/share/doc/tivalo/fpctl.md (docs/fpctl.md in the sources).\n"
    "Values are escaped onto one line: \\n, \\r, \\\\ and \\xHH for other control bytes\n"
    "and bytes from 0x80. Long jobs show their progress on stderr when it is a terminal;\n"
    "Ctrl+C stops a job after the exchange under way and writes no file.\n"
    "Exit status: 0 good, 1 printer error or line lost, 2 usage (nothing is sent),\n"
    "3 port cannot be opened, 4 a file that cannot be written, or a profile that\n"
    "cannot be read or is refused, 130 stopped by Ctrl+C.\n";

std::string FpctlVersionLine()
{
    return std::string("fpctl ") + TIVALO_VERSION;
}

namespace {

bool ParseNumber(const std::string& s, int lo, int hi, int& out)
{
    if (s.empty() || s.size() > 9)
        return false;
    for (char ch : s)
        if (!std::isdigit(static_cast<unsigned char>(ch)))
            return false;
    const long v = std::strtol(s.c_str(), nullptr, 10);
    if (v < lo || v > hi)
        return false;
    out = static_cast<int>(v);
    return true;
}

int HexDigit(char ch)
{
    if (ch >= '0' && ch <= '9')
        return ch - '0';
    if (ch >= 'a' && ch <= 'f')
        return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F')
        return ch - 'A' + 10;
    return -1;
}

bool SameLetters(const std::string& a, const char* b)
{
    std::size_t i = 0;
    for (; i < a.size() && b[i]; ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    return i == a.size() && !b[i];
}

// The positional words of a job, after its name.
bool ParseJob(const std::vector<std::string>& w, FpctlArgs& out, std::string& error)
{
    std::size_t i = 0;
    const std::string name = w[i++];
    std::size_t most = 0;  // words the job takes after its name
    if (name == "raw") {
        out.job = FpctlJob::Raw;
        if (i >= w.size() || !ParseNumber(w[i], 0, 255, out.cmd)) {
            error = i >= w.size() ? "CMD is missing" : "CMD must be a number from 0 to 255: " + w[i];
            return false;
        }
        ++i;
        out.data.clear();
        if (i < w.size() && !DecodeFpctlData(w[i++], out.data, error))
            return false;
    } else if (name == "identify" || name == "status") {
        out.job = name == "identify" ? FpctlJob::Identify : FpctlJob::Status;
    } else if (name == "time") {
        if (i < w.size() && w[i] == "get") {
            out.job = FpctlJob::TimeGet;
            ++i;
        } else if (i < w.size() && w[i] == "set") {
            out.job = FpctlJob::TimeSet;
            ++i;
            if (i >= w.size()) {
                error = "time set needs now or \"dd-mm-yy hh:nn:ss\"";
                return false;
            }
            out.setNow = w[i] == "now";
            if (!out.setNow && !ParseFpctlClock(w[i], out.clock)) {
                error = "not a date and time as dd-mm-yy hh:nn:ss: " + w[i];
                return false;
            }
            ++i;
        } else {
            error = "time needs get or set";
            return false;
        }
    } else if (name == "dump-fm" || name == "save-plu" || name == "record") {
        out.job = name == "dump-fm" ? FpctlJob::DumpFm : name == "save-plu" ? FpctlJob::SavePlu : FpctlJob::Record;
        most = 1;
        if (i < w.size()) {
            if (w[i].empty()) {
                error = "FILE is empty";
                return false;
            }
            out.file = w[i];
        }
    } else if (name == "profile") {
        if (i >= w.size() || (w[i] != "save" && w[i] != "apply")) {
            error = "profile needs save or apply";
            return false;
        }
        out.job = w[i++] == "save" ? FpctlJob::ProfileSave : FpctlJob::ProfileApply;
        if (i >= w.size() || w[i].empty()) {
            error = "profile needs FILE";
            return false;
        }
        out.file = w[i++];
    } else if (name == "ports") {
        out.job = FpctlJob::Ports;
    } else if (name == "detect") {
        out.job = FpctlJob::Detect;
        out.ports.assign(w.begin() + static_cast<std::ptrdiff_t>(i), w.end());
        i = w.size();
    } else {
        error = "unknown job " + name;
        return false;
    }
    if (w.size() > i + most) {
        error = "unexpected argument " + w[i + most];
        return false;
    }
    return true;
}

}  // namespace

bool DecodeFpctlData(const std::string& typed, std::string& out, std::string& error)
{
    out.clear();
    for (std::size_t i = 0; i < typed.size(); ++i) {
        const char ch = typed[i];
        if (ch != '\\') {
            out += ch;
            continue;
        }
        if (i + 1 < typed.size() && typed[i + 1] == '\\') {
            out += '\\';
            ++i;
            continue;
        }
        if (i + 3 < typed.size() && typed[i + 1] == 'x' && HexDigit(typed[i + 2]) >= 0 &&
            HexDigit(typed[i + 3]) >= 0) {
            const int v = HexDigit(typed[i + 2]) * 16 + HexDigit(typed[i + 3]);
            if (v == 0) {
                // A frame carries its data as text; a NUL would cut it short.
                error = "\\x00 cannot be sent";
                return false;
            }
            out += static_cast<char>(v);
            i += 3;
            continue;
        }
        error = "bad escape in DATA at position " + std::to_string(i + 1);
        return false;
    }
    return true;
}

bool ParseFpctlClock(const std::string& text, FpctlClock& out)
{
    // dd-mm-yy hh:nn:ss
    static const char shape[] = "00-00-00 00:00:00";
    if (text.size() != sizeof shape - 1)
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool digit = std::isdigit(static_cast<unsigned char>(text[i])) != 0;
        if (shape[i] == '0' ? !digit : text[i] != shape[i])
            return false;
    }
    auto two = [&](int at) { return (text[at] - '0') * 10 + (text[at + 1] - '0'); };
    FpctlClock c;
    c.day = two(0);
    c.month = two(3);
    c.year = 2000 + two(6);
    c.hour = two(9);
    c.minute = two(12);
    c.second = two(15);
    using namespace std::chrono;
    const year_month_day date{year{c.year}, month{static_cast<unsigned>(c.month)}, day{static_cast<unsigned>(c.day)}};
    if (!date.ok() || c.hour > 23 || c.minute > 59 || c.second > 59)
        return false;
    out = c;
    return true;
}

int FindFpctlModel(const std::string& name)
{
    for (int i = 0; i < FPModelCount; ++i) {
        const FPModelInfo& m = FPModels[i];
        if (SameLetters(name, m.listText) || (m.letters[0] && SameLetters(name, m.letters)))
            return i;
    }
    return -1;
}

bool ParseFpctlArgs(const std::vector<std::string>& args, FpctlArgs& out, std::string& error)
{
    const auto isOption = [](const std::string& w) { return w.size() > 1 && w[0] == '-'; };
    // Help and version first, so that "dump-fm --help" shows the help and
    // does not write a file named "--help", whatever else the line holds.
    for (const std::string& w : args) {
        if (w == "--")
            break;
        if (w == "--help" || w == "-h")
            out.help = true;
        else if (w == "--version")
            out.version = true;
    }
    if (out.help || out.version)
        return true;

    bool havePort = false;
    bool haveBaud = false;
    bool endOfOptions = false;
    std::vector<std::string> words;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& w = args[i];
        if (endOfOptions || !isOption(w)) {
            words.push_back(w);
            continue;
        }
        if (w == "--") {
            endOfOptions = true;
            continue;
        }
        std::string opt = w;
        std::string value;
        bool haveValue = false;
        if (const std::size_t eq = w.find('='); w.rfind("--", 0) == 0 && eq != std::string::npos) {
            opt = w.substr(0, eq);
            value = w.substr(eq + 1);
            haveValue = true;
        }
        if (opt == "--json" || opt == "--dry-run") {
            if (haveValue) {
                error = opt + " takes no value";
                return false;
            }
            (opt == "--json" ? out.json : out.dryRun) = true;
            continue;
        }
        if (opt != "--port" && opt != "--baud" && opt != "--model" && opt != "--trace" && opt != "--shop") {
            error = "unknown option " + opt;
            return false;
        }
        if (!haveValue) {
            if (i + 1 >= args.size()) {
                error = opt + " needs a value";
                return false;
            }
            value = args[++i];
        }
        if (opt == "--port") {
            out.port = value;
            havePort = !out.port.empty();
        } else if (opt == "--baud") {
            if (!ParseNumber(value, 50, 4000000, out.baud)) {
                error = "bad baud rate: " + value;
                return false;
            }
            haveBaud = true;
        } else if (opt == "--model") {
            out.model = FindFpctlModel(value);
            if (out.model < 0) {
                error = "unknown model: " + value;
                return false;
            }
        } else if (opt == "--shop") {
            out.shop = value;
        } else {
            if (value.empty()) {
                error = "--trace needs a file name";
                return false;
            }
            out.trace = value;
        }
    }
    if (!haveBaud)
        out.baud = FPModelOf(out.model).baudRate;
    if (words.empty()) {
        error = "the job is missing";
        return false;
    }
    if (!ParseJob(words, out, error))
        return false;
    if (out.dryRun && out.job != FpctlJob::ProfileApply) {
        error = "--dry-run is only for profile apply";
        return false;
    }
    // record reads the printer only when it is given a port.
    if (!havePort && out.job != FpctlJob::Ports && out.job != FpctlJob::Detect && out.job != FpctlJob::Record) {
        error = "--port is missing";
        return false;
    }
    return true;
}

std::string EscapeValue(const std::string& text)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\\') {
            out += "\\\\";
        } else if (c < 0x20 || c >= 0x7F) {
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 0x0F];
        } else {
            out += ch;
        }
    }
    return out;
}
