/*
 * Carries out one line of fpsim's console against a running virtual printer. Each recognized
 * phrase changes one condition of the printer model, "fault" queues a fault script, and "state"
 * reports a one-line summary. Recognized changes answer "ok", an empty line answers nothing, and
 * any other line answers the list of commands.
 */
#include "FpsimCli.h"

#include "FaultPlan.h"

namespace fpsim {

std::string FpsimConsole(VirtualPrinter& printer, const std::string& line)
{
    PrinterModel& m = printer.Model();
    if (line == "paper out") {
        // Only the receipt roll goes out; the journal keeps its present state.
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
        // The rest of the line after "fault " is a script; a bad one adds nothing to the plan.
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
        // The size of the printer's command list closes the line.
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

}  // namespace fpsim
