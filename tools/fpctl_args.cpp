/*
 * Turns fpctl's argument words into an FpctlArgs, builds the --help and --version texts, and
 * escapes values for one-line output. ParseFpctlArgs runs the words through one Qt parser via
 * ReadLine, reads each option, and derives the baud rate from the model after --model is read. It
 * then hands the remaining words to ParseJob, which finds the job's row in FpctlJobTable and lets
 * the row's own parse take the rest. Only once out.job is set can the option-compatibility and
 * port checks run. DecodeFpctlData, ParseFpctlClock and ParseFpctlNumber check single values;
 * EscapeValue and EscapeOwnText are used on output.
 */
#include "fpctl_args.h"

#include <cctype>
#include <chrono>
#include <cstdlib>

#include "CommandLine.h"
#include "FPModels.h"

namespace {

// The fixed head of --help; only the documentation path differs between Windows and other systems.
const char* const usageHead =
    "Usage: fpctl [OPTION]... JOB [WORD]... [-- WORD...]\n"
    "Runs one job on a fiscal cash-register printer on a serial line, the jobs\n"
    "the Tivalo windows run, and prints its result as key=value lines or JSON.\n"
    "Options may stand before or after the job's words; --opt=value works too.\n"
    "\n"
    "Every job prints error= (0: done; the printer's error code; -1: failed\n"
    "elsewhere) and, when it is not 0, message=. Values the printer sent are escaped\n"
    "onto one line (\\n, \\r, \\\\, \\xHH for control bytes and bytes from 0x80); the\n"
    "tool's own texts are UTF-8. The keys of each job are in\n"
#ifdef _WIN32
    "doc\\fpctl.txt beside fpctl.exe. Ctrl+C stops a job within a second.\n"
#else
    "/usr/share/doc/tivalo/fpctl.md. Ctrl+C stops a job within a second.\n"
#endif
    "\n"
    "Exit status: 0 done, 1 printer error, no printer found or line lost, 2 usage\n"
    "error (nothing is sent), 3 the port cannot be opened, 4 a file that cannot be\n"
    "written or a profile that cannot be read, 130 stopped by Ctrl+C.\n"
    "\n";

// fpctl's options, in the order --help lists them; the parser and --help
// read this one list.
QList<QCommandLineOption> FpctlOptions()
{
    using Option = QCommandLineOption;
    // An empty value text makes a flag that takes no value; a non-empty one names the value in
    // --help.
    const auto o = [](const char* name, const char* text, const char* value = "") {
        return Option(QString::fromLatin1(name), QString::fromLatin1(text), QString::fromLatin1(value));
    };
    return {
#ifdef _WIN32
        o("port", "serial port (COM1, COM5, COM12, ... as fpctl ports lists\n"
                  "them); default: [port] default of the settings", "PORT"),
#else
        o("port", "serial port (ttyUSB0, /dev/ttyUSB0, /dev/serial/by-id/...,\n"
                  "a pseudo-terminal); default: [port] default of the settings", "PORT"),
#endif
        o("model", "\"FP-550 (AG)\" (default), \"FP-550+ (SJ)\", \"FP-600 (SG)\",\n"
                   "\"GP-550 (AJ)\", \"OTHER\", or the letters AG, SJ, SG, AJ", "MODEL"),
        o("baud", "line speed (default: the model's, 57600 for FP-600)", "RATE"),
        o("json", "one JSON object instead of key=value lines"),
        o("csv", "book: a table for a spreadsheet (UTF-8, ';' between fields)"),
        o("due", "book: only the printers whose inspection is overdue or due\n"
                 "within DAYS days, overdue first", "DAYS"),
        o("dry-run", "profile apply: show what would change, send only reads"),
        o("shop", "record: the shop (name and address) the record is for", "TEXT"),
        o("trace", "append every frame on the line to FILE (default: [log]\n"
                   "trace of the settings); passwords and PIN show as ***", "FILE"),
        Option({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("display this help and exit")),
        o("version", "output version information and exit"),
    };
}

// The line through the one parser. Every word goes in as Latin-1 and comes
// back out the same way, so that bytes reach DATA, FILE and PORT unchanged,
// UTF-8 or not.
bool ReadLine(const std::vector<std::string>& args, QCommandLineParser& parser, std::string& error)
{
    // The parser takes its first entry as the program name, so "fpctl" is put in front of the
    // words.
    QStringList line{QStringLiteral("fpctl")};
    for (const std::string& w : args)
        line << QString::fromLatin1(w.data(), static_cast<qsizetype>(w.size()));
    QString refusal;
    // On refusal the parser's reason goes back as Latin-1, the same way the words came in.
    if (ParseCommandLine(parser, FpctlOptions(), line, refusal))
        return true;
    error = refusal.toLatin1().toStdString();
    return false;
}

std::string Bytes(const QString& word)
{
    return word.toLatin1().toStdString();
}

// One job's lines: "  words rest", its text from the 23rd column, on a
// line of its own when the synopsis reaches that far.
std::string UsageLines(const FpctlJobRow& job)
{
    // The synopsis column is 22 wide. A synopsis shorter than 21 characters, such as "  time get"
    // (10), is padded with 12 spaces so the text starts at column 23. A longer one ends its line
    // and the text starts on the next line after 22 spaces.
    const std::string indent(22, ' ');
    std::string s;
    for (const FpctlJobRow::Usage& u : job.usage) {
        // A null text marks an unused second form, so the loop stops after the job's only form.
        if (!u.text)
            break;
        std::string synopsis = "  " + std::string(job.words) + (*u.rest ? " " + std::string(u.rest) : "");
        s += synopsis.size() < indent.size() - 1 ? synopsis + std::string(indent.size() - synopsis.size(), ' ')
                                                 : synopsis + "\n" + indent;
        for (const char* t = u.text; *t; ++t)
            s += *t == '\n' ? "\n" + indent : std::string(1, *t);
        s += '\n';
    }
    return s;
}

}  // namespace

std::string FpctlUsage()
{
    std::string s = std::string(usageHead) + "Jobs:\n";
    for (const FpctlJobRow& job : FpctlJobTable())
        s += UsageLines(job);
    const QList<QCommandLineOption> options = FpctlOptions();
    // The last two options are --help and --version; the "--" line is printed between the other
    // options and those two.
    const qsizetype answers = options.size() - 2;  // --help and --version, after "--"
    return s + "\nOptions:\n" + OptionsHelp(options.mid(0, answers)).toStdString() +
           "  --                  the end of the options: every word after it is the job's\n" +
           OptionsHelp(options.mid(answers)).toStdString();
}

std::string FpctlVersionText()
{
    return VersionText(QStringLiteral("fpctl")).toStdString();
}

bool ParseFpctlNumber(const std::string& s, int lo, int hi, int& out)
{
    // More than 9 digits is refused before strtol, so the value always fits in a long and no
    // overflow check is needed. A sign, space or empty text fails the digit check.
    if (s.empty() || s.size() > 9)
        return false;
    for (char ch : s)
        if (!std::isdigit(static_cast<unsigned char>(ch)))
            return false;
    const long v = std::strtol(s.c_str(), nullptr, 10);
    // A value outside lo..hi returns false and leaves out as it was.
    if (v < lo || v > hi)
        return false;
    out = static_cast<int>(v);
    return true;
}

namespace {

// Returns 0..15 for a hex digit of either case, -1 otherwise.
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

// True only when both texts have the same length and the same letters, ignoring case: "sg" matches
// "SG", but "S" does not.
bool SameLetters(const std::string& a, const char* b)
{
    std::size_t i = 0;
    for (; i < a.size() && b[i]; ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    return i == a.size() && !b[i];
}

// The job the words name and the words after its name.
bool ParseJob(const std::vector<std::string>& w, FpctlArgs& out, std::string& error)
{
    // When no row matches, this error lists the second words of every job that starts with w[0].
    // For "time" alone this gives the forms of "time get" and "time set".
    std::string choices;  // the second words of the jobs named by w[0] and one more word
    for (const FpctlJobRow& job : FpctlJobTable()) {
        std::vector<std::string> words;
        // Splits the row's words at single spaces: "time set" becomes {"time", "set"}.
        for (const char *at = job.words, *space; *at; at = *space ? space + 1 : space) {
            space = at;
            while (*space && *space != ' ')
                ++space;
            words.emplace_back(at, space);
        }
        if (words[0] != w[0])
            continue;
        if (words.size() > 1)
            choices += (choices.empty() ? "" : " ili ") + words[1];
        // A row matches only when all its words lead w. For w = {"time","set","now"} the row "time
        // set" matches and {"now"} is left for its parse.
        if (w.size() < words.size() || !std::equal(words.begin(), words.end(), w.begin()))
            continue;
        // Set before the row's parse runs, so a job whose own words are refused is still named in
        // out.job.
        out.job = &job;
        const std::vector<std::string> rest(w.begin() + static_cast<std::ptrdiff_t>(words.size()), w.end());
        if (job.parse)
            return job.parse(rest, out, error);
        // A job without its own parse takes no further words; the first extra word is named in the
        // error.
        if (!rest.empty()) {
            error = "visak argumenata: " + rest[0];
            return false;
        }
        return true;
    }
    error = choices.empty() ? "nepoznat posao: " + w[0] : w[0] + " trazi " + choices;
    return false;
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
        // "\\" gives one backslash. This check comes first, so "\\x41" stays a backslash followed
        // by the text "x41".
        if (i + 1 < typed.size() && typed[i + 1] == '\\') {
            out += '\\';
            ++i;
            continue;
        }
        // \x needs two hex digits of either case: "A\x41" decodes to "AA". A short "\x4" at the
        // end falls through to the error.
        if (i + 3 < typed.size() && typed[i + 1] == 'x' && HexDigit(typed[i + 2]) >= 0 &&
            HexDigit(typed[i + 3]) >= 0) {
            const int v = HexDigit(typed[i + 2]) * 16 + HexDigit(typed[i + 3]);
            if (v == 0) {
                // A frame carries its data as text; a NUL would cut it short.
                error = "\\x00 ne moze da se posalje";
                return false;
            }
            out += static_cast<char>(v);
            i += 3;
            continue;
        }
        // The position in the error is 1-based and counts the typed characters.
        error = "neispravan \\ u DATA na mestu " + std::to_string(i + 1);
        return false;
    }
    return true;
}

bool ParseFpctlClock(const std::string& text, FpctlClock& out)
{
    // dd-mm-yy hh:nn:ss
    static const char shape[] = "00-00-00 00:00:00";
    // The length must be exactly 17. Where the shape has '0' a digit is needed; every other
    // position must equal the shape's character.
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
    // The calendar check refuses dates that do not exist: "29-02-23 10:00:00" fails because 2023
    // is not a leap year, while "29-02-24" passes.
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
        // A row with no letters can only be matched by its list text.
        if (SameLetters(name, m.listText) || (m.letters[0] && SameLetters(name, m.letters)))
            return i;
    }
    return -1;
}

bool FpctlAnswersAlone(const std::vector<std::string>& args)
{
    QCommandLineParser parser;
    std::string error;
    // The parse result is ignored, so help and version are still found on a line with a refused
    // word.
    ReadLine(args, parser, error);
    return parser.isSet(QStringLiteral("help")) || parser.isSet(QStringLiteral("version"));
}

bool ParseFpctlArgs(const std::vector<std::string>& args, FpctlArgs& out, std::string& error,
                    const std::string& configuredPort)
{
    QCommandLineParser parser;
    const bool read = ReadLine(args, parser, error);
    // Help and version win over everything else before "--", a refused word
    // included, so that "dump-fm --help" shows the help and does not write a
    // file named "--help".
    out.help = parser.isSet(QStringLiteral("help"));
    out.version = parser.isSet(QStringLiteral("version"));
    if (out.help || out.version) {
        error.clear();
        return true;
    }
    // A refused line without help or version is a usage error; error already holds the parser's
    // reason.
    if (!read)
        return false;
    const auto value = [&parser](const char* name) { return Bytes(parser.value(QString::fromLatin1(name))); };
    const auto given = [&parser](const char* name) { return parser.isSet(QString::fromLatin1(name)); };

    out.json = given("json");
    out.csv = given("csv");
    out.dryRun = given("dry-run");
    bool havePort = false;
    if (given("port")) {
        out.port = value("port");
        // An empty --port counts as not given, so the configured port still applies below.
        havePort = !out.port.empty();
    }
    const bool haveBaud = given("baud");
    if (haveBaud && !ParseFpctlNumber(value("baud"), 50, 4000000, out.baud)) {
        error = "neispravna brzina: " + value("baud");
        return false;
    }
    if (given("model")) {
        // Both the list text and the letters are accepted, in any case, by FindFpctlModel.
        out.model = FindFpctlModel(value("model"));
        if (out.model < 0) {
            error = "nepoznat model: " + value("model");
            return false;
        }
    }
    if (given("shop"))
        out.shop = value("shop");
    if (given("due") && !ParseFpctlNumber(value("due"), 0, 3650, out.dueDays)) {
        error = "--due trazi broj dana od 0 do 3650: " + value("due");
        return false;
    }
    if (given("trace")) {
        out.trace = value("trace");
        if (out.trace.empty()) {
            error = "--trace trazi ime fajla";
            return false;
        }
    }
    std::vector<std::string> words;
    for (const QString& w : parser.positionalArguments())
        words.push_back(Bytes(w));
    // Set only after --model is read, so the model's speed applies wherever --model stands on the
    // line; an explicit --baud always wins.
    if (!haveBaud)
        out.baud = FPModelOf(out.model).baudRate;
    if (words.empty()) {
        error = "nedostaje posao (JOB)";
        return false;
    }
    // The compatibility checks below need out.job, so they can only run after the job is found.
    if (!ParseJob(words, out, error))
        return false;
    if (out.dryRun && !out.job->dryRun) {
        error = "--dry-run vazi samo za profile apply";
        return false;
    }
    if (out.csv && !out.job->csv) {
        error = "--csv vazi samo za book";
        return false;
    }
    if (out.csv && out.json) {
        error = "--csv i --json ne idu zajedno";
        return false;
    }
    // dueDays stays -1 unless --due was given, so --due 0 is still checked here.
    if (out.dueDays >= 0 && !out.job->due) {
        error = "--due vazi samo za book";
        return false;
    }
    // detect takes the configured port as one candidate of its own.
    if (!havePort && out.job->line != FpctlLine::None)
        out.port = configuredPort;
    // A job with an Optional line may run with an empty port; only Needed jobs stop here.
    if (out.port.empty() && out.job->line == FpctlLine::Needed) {
        error = "nedostaje --port (ni [port] default nije zadat u podesavanjima)";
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

std::string EscapeOwnText(const std::string& utf8)
{
    std::string out;
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x80) {
            out += EscapeValue(std::string(1, utf8[i]));
            ++i;
            continue;
        }
        // One UTF-8 sequence, checked: its length, its continuation bytes, no
        // overlong form, no surrogate, nothing past U+10FFFF.
        const std::size_t n = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 0;
        // The lead byte sets the length: 0xC0..0xDF gives 2, 0xE0..0xEF gives 3, 0xF0 and above
        // gives 4. A stray continuation byte (0x80..0xBF) gives 0 and so fails ok below.
        char32_t cp = n == 4 ? c & 0x07 : n == 3 ? c & 0x0F : c & 0x1F;
        bool ok = n >= 2 && c <= 0xF4 && i + n <= utf8.size();
        for (std::size_t k = 1; ok && k < n; ++k) {
            const auto b = static_cast<unsigned char>(utf8[i + k]);
            ok = (b & 0xC0) == 0x80;
            cp = (cp << 6) | (b & 0x3F);
        }
        // The smallest code point for each length; anything below it is an overlong form. C0 80
        // decodes to 0, which is below 0x80, so it is refused.
        static constexpr char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
        ok = ok && cp >= least[n] && cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF);
        // Characters that act on the terminal or reorder the line: escaped.
        const bool control = cp < 0xA0 || (cp >= 0x202A && cp <= 0x202E) || (cp >= 0x2066 && cp <= 0x2069);
        if (!ok || control) {
            // A valid control character, such as U+0085 (C2 85) or a direction override, is
            // escaped as all its bytes. A bad sequence escapes only its lead byte, and the bytes
            // after it are read again on their own. For example, é (C3 A9) decodes to U+00E9 and
            // is copied unchanged.
            const std::size_t len = ok ? n : 1;
            out += EscapeValue(utf8.substr(i, len));
            i += len;
            continue;
        }
        out += utf8.substr(i, n);
        i += n;
    }
    return out;
}
