// fpctl: printer jobs from the command line, for technicians and scripts:
// one command (raw) or a named job over the functions the windows use.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <cstdio>
#include <iostream>
#include <memory>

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
#ifdef _WIN32
#include <windows.h>
#endif

namespace {

// stdout as the last step: a full disk or a closed pipe is output not written.
int Emit(const std::string& text, int status)
{
    if (!WriteFpctlOutput(text)) {
        std::cerr << "fpctl: izlaz nije moguce upisati\n";
        return FpctlExit::File;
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

// A job on the port (FpctlLine::Needed): the port opened first, the
// command layer's messages on stderr.
int RunOnPort(const FpctlArgs& a, JobOutput& out, FrameTrace* trace)
{
    QtSerialPort port(a.port, a.baud);
    ConsoleEvents events;
    CommandLayer fp(events);
    fp.Link().Attach(&port, trace);
    // The communication log of failed commands, when the settings name one.
    fp.SetCommLogPath(QFile::encodeName(AppSettings().commLogPath).toStdString());
    int status = FpctlExit::Done;
    try {
        port.Open();
    } catch (const std::exception& e) {
        // The same explanation the windows give, with fpctl's way of naming the port.
        const QString device = QString::fromStdString(QtSerialPort::DevicePath(a.port));
        const QString text = ExplainOpenFailure(GatherPortFacts(device), ExceptionText(e), PortAdvice::CommandLine);
        std::cerr << "fpctl: " << text.toUtf8().constData() << "\n";
        out.Number("error", -1);
        out.Say("message", text);
        return FpctlExit::Port;
    }
    try {
        status = RunFpctlJob(a, fp, events, out);
        RecordFpctlVisit(a, status, out);
    } catch (const std::exception& e) {
        // The port was open: a line lost in the exchange (adapter pulled,
        // peer gone) is the printer's side failing, not an open that failed.
        std::cerr << "fpctl: veza sa stampacem je prekinuta tokom razmene: " << e.what() << "\n";
        status = FpctlInterrupted() ? FpctlExit::Stopped : FpctlExit::Failed;
        if (!out.Has("error")) {
            out.Number("error", -1);
            out.Say("message", ExceptionText(e));
        }
    }
    return status;
}

// A job that reads the printer when it can (FpctlLine::Optional): a port
// that is not given or cannot be opened counts as a printer that is gone.
int RunWithPortIfAny(const FpctlArgs& a, JobOutput& out, FrameTrace* trace)
{
    std::unique_ptr<QtSerialPort> port;
    QuietEvents events;
    CommandLayer layer(events);
    CommandLayer* fp = nullptr;
    if (!a.port.empty()) {
        port = std::make_unique<QtSerialPort>(a.port, a.baud);
        layer.Link().Attach(port.get(), trace);
        try {
            port->Open();
            fp = &layer;
        } catch (const std::exception& e) {
            std::fprintf(stderr, "fpctl: port nije moguce otvoriti (%s): koristi se poslednja identifikacija\n", e.what());
        }
    }
    return a.job->run(a, fp, out);
}

// Whether Qt's offscreen platform, which a painting job asks for, is where Qt
// looks for it: without it Qt ends the run, and on Windows it does so with a
// box on the screen that a script waits on forever.
bool OffscreenPlatformFound()
{
    QStringList dirs;
    if (const QString own = qEnvironmentVariable("QT_QPA_PLATFORM_PLUGIN_PATH"); !own.isEmpty())
        dirs << own;
    const QStringList pluginPaths =
        qEnvironmentVariable("QT_PLUGIN_PATH").split(QDir::listSeparator(), Qt::SkipEmptyParts);
    for (const QString& path : pluginPaths)
        dirs << path + QStringLiteral("/platforms");
    dirs << QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms");
#ifdef _WIN32
    // Installed, the plugins lie beside the program.
    wchar_t exe[MAX_PATH];
    const DWORD n = GetModuleFileNameW(nullptr, exe, MAX_PATH);
    if (n > 0 && n < MAX_PATH)
        dirs << QFileInfo(QString::fromWCharArray(exe, static_cast<int>(n))).absolutePath() +
                    QStringLiteral("/platforms");
#endif
    const QStringList names{QStringLiteral("qoffscreen*"), QStringLiteral("libqoffscreen*")};
    for (const QString& dir : dirs)
        if (!QDir(dir).entryList(names, QDir::Files).isEmpty())
            return true;
    return false;
}

int RunJob(const FpctlArgs& a, JobOutput& out, FrameTrace* trace)
{
    switch (a.job->line) {
    case FpctlLine::Needed: return RunOnPort(a, out, trace);
    case FpctlLine::Optional: return RunWithPortIfAny(a, out, trace);
    case FpctlLine::None: break;
    }
    return a.job->run(a, nullptr, out);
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
        return FpctlExit::Usage;
    }
    if (a.help)
        return Emit(FpctlUsage(), FpctlExit::Done);
    if (a.version)
        return Emit(FpctlVersionText(), FpctlExit::Done);
    FileTrace trace;
    FrameTrace* traced = nullptr;  // the trace the job's link writes to, if any
    if (!a.trace.empty()) {
        if (!trace.Open(a.trace, error)) {
            std::cerr << "fpctl: zapis komunikacije (trace) nije moguce upisati: " << error << "\n";
            return FpctlExit::File;
        }
        traced = &trace;
    } else if (const QString path = AppSettings().tracePath; !path.isEmpty()) {
        // A trace the settings ask for is the technician's aid: the job goes on without it.
        if (trace.Open(QFile::encodeName(path).toStdString(), error))
            traced = &trace;
        else
            std::cerr << "fpctl: bez zapisa komunikacije ([log] trace): " << error << "\n";
    }

    if (a.job->paints && !OffscreenPlatformFound()) {
        std::cerr << "fpctl: nema Qt-ovog dodatka platforms/qoffscreen, bez kog se zapisnik ne moze nacrtati; "
                     "instalirajte program ponovo\n";
        return FpctlExit::File;
    }
    // Ctrl+C asks the job to stop, from here to the end of the run.
    CatchFpctlInterrupt();
    const std::unique_ptr<QCoreApplication> app = MakeFpctlApplication(argc, argv, a.job->paints);
    AppJournal().ContinueRecent(FpctlVisitMinutes);
    JobOutput out;
    const int status = RunJob(a, out, traced);
    // A port that cannot be opened is told on stderr; JSON readers get it as the object.
    if (status == FpctlExit::Port && !a.json)
        return status;
    const int written =
        Emit(a.csv && !out.DocumentText().empty() ? out.DocumentText() : out.Render(a.json), status);
    std::string traceError;
    if (trace.Failed(traceError)) {
        std::cerr << "fpctl: zapis komunikacije (trace) nije moguce upisati: " << traceError << "\n";
        return FpctlExit::File;
    }
    return written;
}
