// fpctl: printer jobs from the command line, for technicians and scripts:
// one command (raw) or a named job over the functions the windows use.
#include <QCoreApplication>
#include <QFile>
#include <csignal>
#include <cstdio>
#include <iostream>

#include "Codepage.h"
#include "CommTrace.h"
#include "CommandLayer.h"
#include "Exception.h"
#include "PortDiagnosis.h"
#include "PortList.h"
#include "QtSerialPort.h"
#include "Settings.h"
#include "VisitJournal.h"
#include "fpctl_args.h"
#include "fpctl_jobs.h"
#include "fpctl_record.h"

namespace {

// stdout as the last step: a full disk or a closed pipe is output not written (4).
int Emit(const std::string& text, int status)
{
    std::fwrite(text.data(), 1, text.size(), stdout);
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::cerr << "fpctl: the output cannot be written\n";
        return 4;
    }
    return status;
}

// The port a job takes when it is given no --port: the settings' [port]
// default, unless that is a name only the windows know ("sim", "auto") or
// the original system's COM1, left as it came, on a system without it.
std::string ConfiguredPort()
{
    const QString port = AppSettings().defaultPort;
    if (port.compare(QLatin1String("sim"), Qt::CaseInsensitive) == 0 ||
        port.compare(QLatin1String("auto"), Qt::CaseInsensitive) == 0 ||
        (port == AppSettingsData().defaultPort && !FpctlPortExists(port)))
        return std::string();
    return port.toStdString();
}

}  // namespace

int main(int argc, char** argv)
{
    PrepareFpctlConsole();
    SetProgramName("fpctl");
    std::vector<std::string> args(argv + 1, argv + argc);
    FpctlArgs a;
    std::string error;
    // The windows' settings file ($FP_SETTINGS or the user's): the files
    // directory, the logs and the port; what the command line says wins.
    const bool answersAlone = FpctlAnswersAlone(args);
    if (!answersAlone)
        LoadAppSettings(DefaultSettingsPath());
    if (!ParseFpctlArgs(args, a, error, ConfiguredPort())) {
        std::cerr << "fpctl: " << error << "; pogledajte fpctl --help\n";
        return 2;
    }
    if (a.help)
        return Emit(FpctlUsage, 0);
    if (a.version)
        return Emit(FpctlVersionLine() + "\n", 0);
    FileTrace trace;
    if (!a.trace.empty()) {
        if (!trace.Open(a.trace, error)) {
            std::cerr << "fpctl: the trace cannot be written: " << error << "\n";
            return 4;
        }
        FPTrace = &trace;
    } else if (const QString path = AppSettings().tracePath; !path.isEmpty()) {
        // A trace the settings ask for is the technician's aid: the job goes on without it.
        if (trace.Open(QFile::encodeName(path).toStdString(), error))
            FPTrace = &trace;
        else
            std::cerr << "fpctl: no trace ([log] trace): " << error << "\n";
    }

    // Ctrl+C asks the job to stop, from here to the end of the run.
    CatchFpctlInterrupt();
    if (a.job == FpctlJob::Record) {
        std::string text;
        const int status = RunFpctlRecordMain(argc, argv, a, text);
        FPTrace = nullptr;
        return Emit(text, status);
    }
    QCoreApplication app(argc, argv);
    AppJournal().ContinueRecent(FpctlVisitMinutes);
    if (a.job == FpctlJob::Ports)
        return Emit(RenderPorts(ListPorts(SystemPortCandidates()), a.json), 0);
    if (a.job == FpctlJob::Detect) {
        ConsoleProgress progress(StderrIsTerminal());
        std::string text;
        const int status = RunFpctlDetect(a, progress, text);
        FPTrace = nullptr;
        return Emit(text, status);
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
        // The same explanation the windows give, with fpctl's way of naming the port.
        const QString device = QString::fromStdString(QtSerialPort::DevicePath(a.port));
        const QString text = ExplainOpenFailure(GatherPortFacts(device), ExceptionText(e), PortAdvice::CommandLine);
        std::cerr << "fpctl: " << text.toUtf8().constData() << "\n";
        if (!a.json)
            return 3;
        JobOutput out;
        out.Number("error", -1);
        out.Say("message", text);
        return Emit(out.Render(true), 3);
    }
    JobOutput out;
    int status = 0;
    try {
        status = RunFpctlJob(a, fp, events, out);
        RecordFpctlVisit(a, status, out);
    } catch (const std::exception& e) {
        // The port was open: a line lost in the exchange (adapter pulled,
        // peer gone) is the printer's side failing, not an open that failed.
        std::cerr << "fpctl: the line was lost during the exchange: " << e.what() << "\n";
        status = FpctlInterrupted() ? 130 : 1;
        if (!out.Has("error")) {
            out.Number("error", -1);
            out.Say("message", ExceptionText(e));
        }
    }
    FPTrace = nullptr;
    const int written = Emit(out.Render(a.json), status);
    std::string traceError;
    if (trace.Failed(traceError)) {
        std::cerr << "fpctl: the trace cannot be written: " << traceError << "\n";
        return 4;
    }
    return written;
}
