#include "FpsimCli.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "FaultPlan.h"

namespace fpsim {

std::string FpsimConsole(VirtualPrinter& printer, const std::string& line)
{
    PrinterModel& m = printer.Model();
    if (line == "paper out") {
        m.SetPaper(false, m.PaperJournal());
    } else if (line == "journal out") {
        m.SetPaper(m.PaperReceipt(), false);
    } else if (line == "paper in") {
        m.ReplacePaper();
    } else if (line == "display off" || line == "display on") {
        m.SetDisplayConnected(line == "display on");
    } else if (line == "cover open" || line == "cover closed") {
        m.SetCoverOpen(line == "cover open");
    } else if (line == "service on" || line == "service off") {
        m.SetServiceMode(line == "service on");
    } else if (line.rfind("fault ", 0) == 0) {
        if (!printer.Faults().AddScript(line.substr(6)))
            return "bad fault script\n";
    } else if (line == "state") {
        std::string s = m.Row().name;
        s += "  clock " + m.NowText();
        s += "  PIB " + m.Pib();
        s += m.Fiscalized() ? "  fiscalized" : "  not fiscalized";
        s += "  articles " + std::to_string(m.Articles().size());
        s += "  receipt " + std::string(m.ReceiptOpen() ? "open" : "closed");
        s += "  paper " + std::string(m.PaperReceipt() ? "in" : "OUT") + "/" + (m.PaperJournal() ? "in" : "OUT");
        s += "  display " + std::string(m.DisplayConnected() ? "on" : "off");
        s += "  service " + std::string(m.ServiceMode() ? "on" : "off");
        s += "  logo " + std::string(m.LogoOn() ? "on" : "off");
        s += "  commands " + std::to_string(printer.Commands().size()) + "\n";
        return s;
    } else if (line.empty()) {
        return "";
    } else {
        return "commands: paper out | journal out | paper in | display off | display on | cover open |\n"
               "          cover closed | service on | service off | fault SCRIPT | state\n";
    }
    return "ok\n";
}

std::string FpsimUsage()
{
    std::string models;
    for (const ModelRow& m : Models())
        models += std::string(models.empty() ? "" : ", ") + "\"" + m.name + "\"";
    return "Usage: fpsim [OPTION]...\n"
           "Serves a virtual fiscal printer on a pseudo-terminal and prints the device's\n"
           "path; runs until interrupted (Ctrl+C or SIGTERM). Exit status: 0 after a\n"
           "signal, 1 when the pseudo-terminal or the link cannot be made or the output\n"
           "cannot be written, 2 usage error.\n"
           "\n"
           "Options:\n"
           "  --model NAME        printer model: " + models + "\n"
           "                      (the letters alone, as SG, will do)\n"
           "  --link PATH         also make PATH a symbolic link to the device\n"
           "  --baud N            line speed for --pace (default: the model's)\n"
           "  --pace              send and receive at the line speed, 10 bits per byte\n"
           "  --strict-baud       hear only a tool set to the line speed (the model's or --baud)\n"
           "  --delay-ms N        processing time of every command\n"
           "  --report-ms N       reports and fiscalization keep the printer busy this long\n"
           "  --fiscalized        start as a fiscalized printer with IBFM and PIB set\n"
           "  --no-display        no customer display connected\n"
           "  --faults SCRIPT     faults for the first frames, as silence*4,nak,busy=3000,\n"
           "                      stray=A5,seq,cmd,bcc,len=31,cut=10,delay=500,paper,journal,refuse\n"
           "  --journal FILE      at the end, write every command served to FILE, one per\n"
           "                      line: number, \"ok\" or \"refused\", data in hex\n"
           "  --console           read commands from standard input while running\n"
           "                      (paper out, journal out, paper in, display off, service off,\n"
           "                      service on, fault SCRIPT, state)\n"
           "  -h, --help          display this help and exit\n"
           "      --version       output version information and exit\n";
}

namespace {

bool ToInt(const char* s, int lo, int hi, int& v)
{
    if (!s || !*s)
        return false;
    char* end = nullptr;
    errno = 0;
    const long x = std::strtol(s, &end, 10);
    if (*end || errno || x < lo || x > hi)
        return false;
    v = static_cast<int>(x);
    return true;
}

}  // namespace

bool ParseFpsimArgs(int argc, const char* const* argv, FpsimOptions& opt, std::string& error)
{
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const char* next = i + 1 < argc ? argv[i + 1] : nullptr;
        auto needValue = [&]() {
            if (!next) {
                error = a + " trazi vrednost";
                return false;
            }
            ++i;
            return true;
        };
        if (a == "--help" || a == "-h") {
            opt.help = true;
        } else if (a == "--pace") {
            opt.pace = true;
        } else if (a == "--strict-baud") {
            opt.strictBaud = true;
        } else if (a == "--fiscalized") {
            opt.fiscalized = true;
        } else if (a == "--no-display") {
            opt.noDisplay = true;
        } else if (a == "--console") {
            opt.console = true;
        } else if (a == "--model") {
            if (!needValue())
                return false;
            if (!FindModel(next)) {
                error = std::string("nepoznat model: ") + next;
                return false;
            }
            opt.model = FindModel(next)->name;
        } else if (a == "--link") {
            if (!needValue())
                return false;
            opt.link = next;
            if (opt.link.empty()) {
                error = "--link trazi putanju";
                return false;
            }
        } else if (a == "--baud") {
            if (!needValue())
                return false;
            if (!ToInt(next, 50, 4'000'000, opt.baud)) {
                error = std::string("neispravna brzina: ") + next;
                return false;
            }
        } else if (a == "--delay-ms" || a == "--report-ms") {
            if (!needValue())
                return false;
            int& v = a == "--delay-ms" ? opt.delayMs : opt.reportMs;
            if (!ToInt(next, 0, 600'000, v)) {
                error = "neispravno " + a + ": " + next;
                return false;
            }
        } else if (a == "--faults") {
            if (!needValue())
                return false;
            FaultPlan probe;
            if (!probe.AddScript(next)) {
                error = std::string("neispravan spisak gresaka: ") + next;
                return false;
            }
            opt.faults = next;
        } else if (a == "--journal") {
            if (!needValue())
                return false;
            opt.journal = next;
        } else {
            error = (a.size() > 1 && a[0] == '-' ? "nepoznata opcija: " : "visak argumenata: ") + a;
            return false;
        }
    }
    return true;
}

}  // namespace fpsim
