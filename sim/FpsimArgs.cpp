/*
 * Reads fpsim's command line into FpsimOptions and produces its help and version texts. One option
 * list, built from the model table, feeds both the Qt parser and the help text. Parsing runs in a
 * fixed order: --version ends it at once, then a refused line, then each option is checked and
 * stored in turn. The first bad value stops parsing, with the reason in error.
 */
#include "FpsimArgs.h"

#include <cerrno>
#include <cstdlib>

#include "CommandLine.h"
#include "FaultPlan.h"
#include "PrinterModel.h"

namespace fpsim {

namespace {

// fpsim's options, in the order --help lists them; the parser and --help
// read this one list.
QList<QCommandLineOption> FpsimOptionList()
{
    // Quoted, comma-separated names of every model row, for the --model help text.
    std::string models;
    for (const ModelRow& m : Models())
        models += std::string(models.empty() ? "" : ", ") + "\"" + m.name + "\"";
    using Option = QCommandLineOption;
    // An option whose value name is empty takes no value and acts as a plain flag.
    const auto o = [](const char* name, const std::string& text, const char* value = "") {
        return Option(QString::fromLatin1(name), QString::fromStdString(text), QString::fromLatin1(value));
    };
    return {
        o("model", "printer model: " + models + "\n(the letters alone, as SG, will do)", "NAME"),
        o("link", "also make PATH a symbolic link to the device", "PATH"),
        o("baud", "line speed for --pace (default: the model's)", "N"),
        o("pace", "send and receive at the line speed, 10 bits per byte"),
        o("strict-baud", "hear only a tool set to the line speed (the model's or --baud)"),
        o("delay-ms", "processing time of every command", "N"),
        o("report-ms", "reports and fiscalization keep the printer busy this long", "N"),
        o("fiscalized", "start as a fiscalized printer with IBFM and PIB set"),
        o("no-display", "no customer display connected"),
        o("faults",
          "faults for the first frames, as silence*4,nak,busy=3000,\n"
          "stray=A5,seq,cmd,bcc,len=31,cut=10,delay=500,paper,journal,refuse",
          "SCRIPT"),
        o("journal",
          "at the end, write every command served to FILE, one per\n"
          "line: number, \"ok\" or \"refused\", data in hex",
          "FILE"),
        o("console", "read commands from standard input while running\n"
                     "(paper out, journal out, paper in, display off, service off,\n"
                     "service on, fault SCRIPT, state)"),
        Option({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("display this help and exit")),
        o("version", "output version information and exit"),
    };
}

// The whole text must be a base-10 number from lo to hi. Trailing characters, a range error from
// strtol and the bounds each refuse it, so "9600x" and "" both fail.
bool ToInt(const std::string& s, int lo, int hi, int& v)
{
    if (s.empty())
        return false;
    char* end = nullptr;
    // errno is cleared first so that a stale value is not mistaken for strtol's overflow report.
    errno = 0;
    const long x = std::strtol(s.c_str(), &end, 10);
    if (*end || errno || x < lo || x > hi)
        return false;
    v = static_cast<int>(x);
    return true;
}

}  // namespace

std::string FpsimUsage()
{
    // The usage text is followed by help generated from the same option list the parser uses.
    return "Usage: fpsim [OPTION]...\n"
           "Serves a virtual fiscal printer on a pseudo-terminal and prints the device's\n"
           "path; runs until interrupted (Ctrl+C or SIGTERM). Exit status: 0 after a\n"
           "signal, 1 when the pseudo-terminal or the link cannot be made or the output\n"
           "cannot be written, 2 usage error.\n"
           "\n"
           "Options:\n" +
           OptionsHelp(FpsimOptionList()).toStdString();
}

std::string FpsimVersionText()
{
    return VersionText(QStringLiteral("fpsim")).toStdString();
}

bool ParseFpsimArgs(int argc, const char* const* argv, FpsimOptions& opt, std::string& error)
{
    // Latin-1 in and out: a path reaches the program as the bytes typed.
    QStringList line;
    // Every argument, argv[0] included, is passed on, converted byte for byte.
    for (int i = 0; i < argc; ++i)
        line << QString::fromLatin1(argv[i]);
    QCommandLineParser parser;
    QString refusal;
    const bool read = ParseCommandLine(parser, FpsimOptionList(), line, refusal);
    const auto given = [&parser](const char* name) { return parser.isSet(QString::fromLatin1(name)); };
    const auto value = [&parser](const char* name) {
        return parser.value(QString::fromLatin1(name)).toLatin1().toStdString();
    };
    // --version wins over a refused word; --help answers a line that reads.
    opt.version = given("version");
    if (opt.version)
        return true;
    if (!read) {
        error = refusal.toLatin1().toStdString();
        return false;
    }
    opt.help = given("help");
    // Bare words are not accepted; the error names the first one.
    if (!parser.positionalArguments().isEmpty()) {
        error = "visak argumenata: " + parser.positionalArguments().first().toLatin1().toStdString();
        return false;
    }
    opt.pace = given("pace");
    opt.strictBaud = given("strict-baud");
    opt.fiscalized = given("fiscalized");
    opt.noDisplay = given("no-display");
    opt.console = given("console");
    if (given("model")) {
        // FindModel also accepts the short letters. The stored name is the row's own, so later
        // lookups see one spelling.
        const ModelRow* row = FindModel(value("model"));
        if (!row) {
            error = "nepoznat model: " + value("model");
            return false;
        }
        opt.model = row->name;
    }
    if (given("link")) {
        opt.link = value("link");
        // An empty --link= is refused rather than read as no link.
        if (opt.link.empty()) {
            error = "--link trazi putanju";
            return false;
        }
    }
    // Accepts speeds from 50 to 4 000 000; baud stays 0, meaning the model's own speed, when the
    // option is not given.
    if (given("baud") && !ToInt(value("baud"), 50, 4'000'000, opt.baud)) {
        error = "neispravna brzina: " + value("baud");
        return false;
    }
    for (const char* name : {"delay-ms", "report-ms"}) {
        // The reference picks the field by option name, so both options share one range check of 0
        // to 600 000 ms.
        int& v = std::string(name) == "delay-ms" ? opt.delayMs : opt.reportMs;
        if (given(name) && !ToInt(value(name), 0, 600'000, v)) {
            error = std::string("neispravno --") + name + ": " + value(name);
            return false;
        }
    }
    if (given("faults")) {
        // The script is tried on a throwaway plan so that errors surface now; only its text is
        // kept in the options.
        FaultPlan probe;
        if (!probe.AddScript(value("faults"))) {
            error = "neispravan spisak gresaka: " + value("faults");
            return false;
        }
        opt.faults = value("faults");
    }
    // The path is stored as given; nothing here checks that it is non-empty.
    if (given("journal"))
        opt.journal = value("journal");
    return true;
}

}  // namespace fpsim
