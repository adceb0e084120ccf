// fpctl: printer jobs from the command line, for technicians and scripts:
// one command (raw) or a named job over the functions the windows use.
#include <QApplication>
#include <QFile>
#include <cstdio>
#include <iostream>
#include <memory>

#include "CommTrace.h"
#include "Exception.h"
#include "P00_FP.h"
#include "P00_YellowMsg.h"
#include "QtSerialPort.h"
#include "fpctl_args.h"
#include "fpctl_jobs.h"

namespace {
// The platform's notes about windows that are never shown here (no runtime
// directory, fonts) are not the technician's business; real failures are.
void QuietQt(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::cerr << qPrintable(qFormatLogMessage(type, context, text)) << "\n";
}
}  // namespace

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

    // The command layer lives on the status window's class; its windows are
    // never shown here, so no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(QuietQt);
    QApplication app(argc, argv);
    QtSerialPort port(a.port, a.baud);
    FPPort = &port;
    auto fp = std::make_unique<TFormFP>();
    FormFP = fp.get();
    ConsoleDialogs dialogs(fp.get());

    try {
        port.Open();
    } catch (const std::exception& e) {
        std::cerr << "fpctl: " << e.what() << "\n";
        return 3;
    }
    JobOutput out;
    int status = 0;
    try {
        status = RunFpctlJob(a, *fp, dialogs, out);
    } catch (const std::exception& e) {
        // The port was open: a line lost in the exchange (adapter pulled,
        // peer gone) is the printer's side failing, not an open that failed.
        std::cerr << "fpctl: the line was lost during the exchange: " << e.what() << "\n";
        status = 1;
    }
    const std::string text = out.Render(a.json);
    std::fwrite(text.data(), 1, text.size(), stdout);
    FPTrace = nullptr;
    delete FormYellowMsg;
    FormYellowMsg = nullptr;
    FormFP = nullptr;
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::cerr << "fpctl: the output cannot be written\n";
        return 4;
    }
    return status;
}
