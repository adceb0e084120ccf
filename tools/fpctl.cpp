// fpctl: printer jobs from the command line, for technicians and scripts:
// one command (raw) or a named job over the functions the windows use.
#include <QCoreApplication>
#include <QFile>
#include <cstdio>
#include <iostream>
#include <unistd.h>

#include "CommTrace.h"
#include "Exception.h"
#include "CommandLayer.h"
#include "QtSerialPort.h"
#include "Settings.h"
#include "fpctl_args.h"
#include "fpctl_jobs.h"

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    FpctlArgs a;
    std::string error;
    if (!ParseFpctlArgs(args, a, error)) {
        std::cerr << "fpctl: " << error << "\n" << FpctlUsage;
        return 2;
    }
    if (a.help) {
        std::cout << FpctlUsage;
        return 0;
    }
    FileTrace trace;
    if (!a.trace.empty()) {
        if (!trace.Open(a.trace, error)) {
            std::cerr << "fpctl: the trace cannot be written: " << error << "\n";
            return 2;
        }
        FPTrace = &trace;
    }

    QCoreApplication app(argc, argv);
    if (a.job == FpctlJob::Detect) {
        ConsoleProgress progress(isatty(STDERR_FILENO) != 0);
        std::string text;
        const int status = RunFpctlDetect(a, progress, text);
        std::fwrite(text.data(), 1, text.size(), stdout);
        FPTrace = nullptr;
        if (std::fflush(stdout) != 0 || std::ferror(stdout))
            return 4;
        return status;
    }
    QtSerialPort port(a.port, a.baud);
    FPPort = &port;
    ConsoleEvents events;
    CommandLayer fp(events);
    // The communication log of failed commands, when the settings name one.
    fp.FPCmd.CommLog.Path = QFile::encodeName(AppSettings().commLogPath).toStdString();

    try {
        port.Open();
    } catch (const std::exception& e) {
        std::cerr << "fpctl: " << e.what() << "\n";
        return 3;
    }
    JobOutput out;
    int status = 0;
    try {
        status = RunFpctlJob(a, fp, events, out);
    } catch (const std::exception& e) {
        // The port was open: a line lost in the exchange (adapter pulled,
        // peer gone) is the printer's side failing, not an open that failed.
        std::cerr << "fpctl: the line was lost during the exchange: " << e.what() << "\n";
        status = 1;
    }
    const std::string text = out.Render(a.json);
    std::fwrite(text.data(), 1, text.size(), stdout);
    FPTrace = nullptr;
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::cerr << "fpctl: the output cannot be written\n";
        return 4;
    }
    return status;
}
