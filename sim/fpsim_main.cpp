// fpsim: the virtual fiscal printer on a pseudo-terminal.
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>

#include "FpsimArgs.h"
#include "PtyHost.h"

namespace {

std::atomic<bool> g_stop{false};

void OnSignal(int)
{
    g_stop = true;
}

// What the printer was sent, so that two runs (one tool against another, or
// one platform against another) can be compared byte for byte.
bool WriteJournal(const fpsim::VirtualPrinter& printer, const std::string& path)
{
    std::FILE* f = std::fopen(path.c_str(), "w");
    if (!f)
        return false;
    for (const auto& c : printer.Commands()) {
        std::fprintf(f, "%d %s ", c.cmd, c.refused ? "refused" : "ok");
        for (unsigned char b : c.data)
            std::fprintf(f, "%02X", b);
        std::fputc('\n', f);
    }
    return std::fclose(f) == 0;
}

}  // namespace

int main(int argc, char** argv)
{
    // A reader that goes away (a closed pipe, a full disk) is a failed write,
    // said and counted, not a signal that ends the printer.
    std::signal(SIGPIPE, SIG_IGN);
    using namespace fpsim;
    FpsimOptions opt;
    std::string error;
    if (!ParseFpsimArgs(argc, argv, opt, error)) {
        std::fprintf(stderr, "fpsim: %s; pogledajte fpsim --help\n", error.c_str());
        return 2;
    }
    if (opt.help || opt.version) {
        // Help that could not be written (a full disk, a closed pipe) is a failure.
        std::fputs((opt.help ? FpsimUsage() : FpsimVersionText()).c_str(), stdout);
        return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
    }

    try {
        const ModelRow& row = *FindModel(opt.model);
        VirtualPrinter printer(row);
        if (opt.pace)
            printer.SetPacing(opt.baud > 0 ? opt.baud : row.baud);
        printer.SetProcessingDelayMs(opt.delayMs);
        printer.Model().SetReportBusyMs(opt.reportMs);
        printer.Model().SetDisplayConnected(!opt.noDisplay);
        if (opt.fiscalized)
            printer.Model().MakeFiscalized();
        if (!opt.faults.empty())
            printer.Faults().AddScript(opt.faults);

        PtyHost host(printer);
        host.Open();
        if (opt.strictBaud)
            host.SetLineSpeed(opt.baud > 0 ? opt.baud : row.baud);
        if (!opt.link.empty() && !host.MakeLink(opt.link, error)) {
            std::fprintf(stderr, "fpsim: %s\n", error.c_str());
            return 1;
        }

        struct sigaction sa{};
        sa.sa_handler = OnSignal;
        sigemptyset(&sa.sa_mask);
        sigaction(SIGINT, &sa, nullptr);
        sigaction(SIGTERM, &sa, nullptr);
        sigaction(SIGHUP, &sa, nullptr);

        std::printf("%s\n", host.SlavePath().c_str());
        std::fflush(stdout);
        std::fprintf(stderr, "fpsim: %s on %s%s%s%s\n", row.name, host.SlavePath().c_str(),
                     opt.link.empty() ? "" : " (link ", opt.link.c_str(), opt.link.empty() ? "" : ")");

        if (opt.console) {
            host.Run(g_stop, 0, [&printer](const std::string& line) {
                std::fputs(FpsimConsole(printer, line).c_str(), stderr);
            });
        } else {
            host.Run(g_stop);
        }
        std::fprintf(stderr, "fpsim: %d commands served\n", static_cast<int>(printer.Commands().size()));
        if (!opt.journal.empty() && !WriteJournal(printer, opt.journal)) {
            std::fprintf(stderr, "fpsim: %s: %s\n", opt.journal.c_str(), std::strerror(errno));
            return 1;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "fpsim: %s\n", e.what());
        return 1;
    }
    return 0;
}
