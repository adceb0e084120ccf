#include "fpctl_jobs.h"

#include <QDir>
#include <QFileInfo>
#include <QSerialPortInfo>
#include <cmath>
#include <cstdio>

#include "Clock.h"
#include "Codepage.h"
#include "DateTime.h"
#include "ArticleJobs.h"
#include "FMDump.h"
#include "FPModels.h"
#include "ModelFilePrefix.h"
#include "TextFiles.h"
#include "DiagRecord.h"
#include "P00_msg.h"
#include "StatusFlags.h"
#include "PrinterClock.h"
#include "PrinterReads.h"
#include "PrinterSearch.h"
#include "QtSerialPort.h"
#include "Settings.h"
#include "fpctl_profile.h"

namespace {

// A write's outcome as fpctl's keys name it.
const char* WriteOutcomeKey(WriteOutcome outcome)
{
    switch (outcome) {
    case WriteOutcome::Done: return "done";
    case WriteOutcome::Refused: return "refused";
    case WriteOutcome::NotSent: return "not_sent";
    case WriteOutcome::NotAnswered: return "not_answered";
    case WriteOutcome::Stopped: return "stopped";
    }
    return "refused";
}


AnsiString DateTimeText(TDateTime t)
{
    return FromTDateTime(t).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString();
}

// The outcome of a failed exchange, as raw prints it.
int Failed(const SendResult& sent, JobOutput& out)
{
    out.Number("error", sent.error);
    out.Say("message", FromAnsi(sent.text));
    return FpctlExit::Failed;
}


// The printer clock, the PC clock and their difference (printer minus PC;
// positive when the printer is ahead), as the diagnostic report takes it.
// A failed read leaves the printer's values null.
void PutClock(JobOutput& out, TDateTime printer, const QDateTime& pc)
{
    const AnsiString pcText = DateTimeText(ToTDateTime(pc));
    if (printer == 0) {
        out.Null("printer_time");
        out.Text("pc_time", pcText);
        out.Null("difference");
        out.Null("difference_seconds");
        return;
    }
    const double days = printer - ToTDateTime(pc);
    out.Text("printer_time", DateTimeText(printer));
    out.Text("pc_time", pcText);
    // The text has the sign of difference_seconds: under a day it has none
    // of its own, so a printer behind the PC gets its minus here.
    AnsiString difference = TimeDifferenceText(days);
    if (days < 0 && difference[0] != '-' && difference != "00:00:00")
        difference = "-" + difference;
    out.Text("difference", difference);
    // Whole seconds toward zero, as the text drops the milliseconds.
    out.Number("difference_seconds", std::llround(days * 86400000.0) / 1000);
}

}  // namespace

int RunFpctlTimeGet(const FpctlArgs&, CommandLayer& fp, JobOutput& out)
{
    const TDateTime printer = fp.GetPrinterDateTime();
    PutClock(out, printer, AppClock().Now());
    return printer == 0 ? FpctlExit::Failed : FpctlExit::Done;
}

int RunFpctlRaw(const FpctlArgs& a, CommandLayer& fp, JobOutput& out)
{
    const SendResult sent = fp.Send(a.cmd, a.data);
    // Stopped while it waited: no reply to show (RunFpctlJob says what was stopped).
    if (IsStopped(sent.error))
        return FpctlExit::Failed;
    char hex[13];
    fp.StatusHex(hex);
    out.Number("error", sent.error);
    out.Text("reply", fp.ReplyText());
    // The bytes as they came: text decoding of bytes from 0x80 is the job's choice.
    static const char digits[] = "0123456789ABCDEF";
    std::string replyHex;
    for (char ch : fp.ReplyBytes()) {
        const auto c = static_cast<unsigned char>(ch);
        replyHex += digits[c >> 4];
        replyHex += digits[c & 0x0F];
    }
    out.Text("reply_hex", replyHex);
    out.Text("status", hex);
    if (!sent.Ok())
        out.Say("message", FromAnsi(sent.text));
    return sent.Ok() ? FpctlExit::Done : FpctlExit::Failed;
}

// The facts the identification and the diagnostic report gather, in the
// identification's order: probe, clock, display, firmware, then IBFM and PIB.
int RunFpctlIdentify(const FpctlArgs& a, CommandLayer& fp, JobOutput& out)
{
    const auto probe = PrinterRead::ReadClock(fp);
    if (!probe.Ok())
        return Failed(probe.sent, out);
    const TDateTime printer = fp.GetPrinterDateTime();
    const QDateTime pc = AppClock().Now();
    if (fp.EndRequested())
        return FpctlExit::Failed;
    const bool display = fp.IsDisplayConnected();
    const bool fiscalized = fp.Has(Flag::Fiscalized);
    if (fp.EndRequested())
        return FpctlExit::Failed;
    // Command 90 goes out twice: the firmware read reports (a failure gives
    // ","), the IBFM's value read alerts and may end the run.
    const auto identity = PrinterRead::ReadIdentity(fp);
    const AnsiString firmware = identity.value.firmware;
    const AnsiString ibfm = fp.GetIbfm();
    if (fp.EndRequested())
        return FpctlExit::Failed;
    const AnsiString pib = fp.GetPib();

    DiagRecord r;
    r.ibfm = ibfm;
    r.modelLetters = IbfmModelLetters(ibfm);
    out.Text("model", FPModelOf(a.model).listText);
    out.Text("firmware", firmware);
    out.Flag("firmware_supported", FPModelOf(a.model).anyFirmware || IsSupportedFirmware(firmware));
    out.Text("ibfm", ibfm, JobOutput::Code::Cp1251);
    out.Text("identity", r.Identity(), JobOutput::Code::Cp1251);
    out.Text("pib", pib);
    PutClock(out, printer, pc);
    out.Flag("fiscalized", fiscalized);
    out.Flag("display_connected", display);
    if (!identity.Ok()) {
        // The job failed at the identity read: its code and text, not the
        // outcome of the PIB read that came after it.
        out.Number("error", identity.sent.error);
        out.Say("message", FromAnsi(identity.sent.text));
        return FpctlExit::Failed;
    }
    return FpctlExit::Done;
}

// Command 74 as the test menu sends it before it shows the status window.
int RunFpctlStatus(const FpctlArgs&, CommandLayer& fp, JobOutput& out)
{
    const SendResult sent = fp.Send(Cmd::ReadStatus, "");
    char hex[13];
    fp.StatusHex(hex);
    QStringList flags;
    for (int byte = 0; byte < 6; ++byte)
        for (int bit = 0; bit < 6; ++bit)
            if (fp.StatusBit(byte, bit))
                flags << FromAnsi(StatusFlagCaption(byte, bit));
    out.Text("status", hex);
    out.SayList("flag", flags);
    out.Text("reply", fp.ReplyText());
    if (!sent.Ok())
        return Failed(sent, out);
    return FpctlExit::Done;
}

// Write, then read back, as the date and time window does.
int RunFpctlTimeSet(const FpctlArgs& a, CommandLayer& fp, JobOutput& out)
{
    const FpctlClock& c = a.clock;
    const QDateTime value = a.setNow ? AppClock().Now()
                                     : QDateTime(QDate(c.year, c.month, c.day), QTime(c.hour, c.minute, c.second));
    out.Text("set", ToAnsi(PrinterClockText(value)));
    SendResult set;
    QString setText;
    bool portLost = false;
    try {
        set = SetPrinterClock(fp, value);
        setText = FromAnsi(set.text);
    } catch (const EPortLost& e) {
        // The frame went out; the port went with its reply.
        portLost = true;
        set.error = -1;
        setText = ExceptionText(e);
    }
    const int error = set.error;
    const WriteOutcome outcome = portLost ? WriteOutcome::NotAnswered : WriteOutcomeOf(error);
    out.Number("set_error", error);
    out.Text("set_outcome", WriteOutcomeKey(outcome));
    if (error != 0)
        out.Say("set_message", setText);
    // A reply that did not come or came broken is no refusal: the clock
    // may be set.
    const QString message = outcome == WriteOutcome::NotAnswered
                                ? QStringLiteral("FP nije odgovorio na upis - vreme je mozda ipak upisano.\n") + setText
                                : setText;
    if (portLost || fp.IsLinkError()) {
        out.Number("error", error);
        out.Say("message", message);
        return FpctlExit::Failed;
    }
    const TDateTime printer = fp.GetPrinterDateTime();
    PutClock(out, printer, AppClock().Now());
    if (error != 0 && !fp.EndRequested()) {
        // The job failed at the write: its code and text, not the read-back's.
        out.Number("error", error);
        out.Say("message", message);
    }
    return error != 0 || printer == 0 ? FpctlExit::Failed : FpctlExit::Done;
}

// ---- the long jobs ----
// The fiscal memory dump and the saving of the article table are the test
// and articles windows' job functions, run with ConsoleProgress.

namespace {

// The lines of a complete long job into FILE, or into name (the file name
// the window uses) in the files directory when FILE is not given.
int WriteJobFile(const FpctlArgs& a, CommandLayer& fp, const AnsiString& name, const std::vector<AnsiString>& lines,
                 int failedBlocks, JobOutput& out)
{
    if (fp.EndRequested())
        return FpctlExit::Failed;
    // A --file path is taken as typed, relative to the current directory;
    // the job's own name goes to the files directory.
    const QString file = a.file.empty() ? TextFilePath(FromAnsi(name))
                                        : QFileInfo(QString::fromLocal8Bit(a.file.c_str())).absoluteFilePath();
    const QString error = WriteTextFile(file, lines);
    if (!error.isEmpty()) {
        out.Say("message", error);
        return FpctlExit::File;
    }
    out.Say("file", QDir::toNativeSeparators(file));
    return failedBlocks > 0 ? FpctlExit::Failed : FpctlExit::Done;
}

// A long job stopped before its end: nothing written; an old file stays as it was.
int Stopped(CommandLayer& fp, JobOutput& out)
{
    out.Flag("stopped", true);
    if (IsStopped(fp.Error()))
        out.Say("message", FromAnsi(fp.ErrorText()));
    return FpctlExit::Failed;
}

}  // namespace

int RunFpctlDumpFm(const FpctlArgs& a, CommandLayer& fp, JobOutput& out)
{
    ConsoleProgress progress(StderrIsTerminal());
    FMDumpResult dump = FMDump(fp, progress);
    if (dump.linkLost)
        return Failed(fp.LastOutcome(), out);  // nothing written
    if (!dump.complete)
        return Stopped(fp, out);
    out.Number("blocks", static_cast<long long>(dump.lines.size()));
    out.Number("failed_blocks", dump.failedBlocks);
    AnsiString name;
    if (a.file.empty() && !fp.EndRequested())
        name = FMDumpFileName(ModelFilePrefix(fp, a.model));
    return WriteJobFile(a, fp, name, dump.lines, dump.failedBlocks, out);
}

int RunFpctlSavePlu(const FpctlArgs& a, CommandLayer& fp, JobOutput& out)
{
    ConsoleProgress progress(StderrIsTerminal());
    Articles::ArticleTable table = Articles::ReadArticleTable(fp, progress);
    if (table.end == Articles::ArticleTable::End::Failed || table.end == Articles::ArticleTable::End::Endless) {
        // As in the window: an incomplete table is not written. A table the
        // printer never ends, or one that repeats an article, failed with
        // every exchange good: that is no printer code.
        out.Number("error", fp.Error() != 0 ? fp.Error() : -1);
        out.Say("message", table.error.empty() ? QStringLiteral("FP ne zavrsava listu artikala")
                                               : FromAnsi(table.error));
        return FpctlExit::Failed;
    }
    if (table.end == Articles::ArticleTable::End::Stopped)
        return Stopped(fp, out);
    out.Number("articles", static_cast<long long>(table.lines.size()));
    AnsiString name;
    if (a.file.empty() && !fp.EndRequested())
        name = Articles::PluFileName(fp, a.model);
    return WriteJobFile(a, fp, name, table.lines, 0, out);
}

QString FpctlStoppedText(const FpctlArgs& a, bool fileNotWritten, bool mayStillRun)
{
    QString what = QString::fromUtf8(a.job->stopped);
    if (what.contains(QLatin1String("%1")))
        what = what.arg(a.cmd);
    QString text = QStringLiteral("Prekinuto (Ctrl+C): ") + what;
    if (fileNotWritten && a.job->writesFile)
        text += QStringLiteral("; fajl nije upisan");
    if (mayStillRun)
        text += QStringLiteral("; stampac mozda ipak izvrsi poslednju komandu");
    return text;
}

int RunFpctlJob(const FpctlArgs& a, CommandLayer& fp, ConsoleEvents& events, JobOutput& out)
{
    const int alertsBefore = events.alerts;
    int status = 0;
    {
        InterruptStop stop;
        ExchangeStopScope scope(fp.Link(), stop);
        status = a.job->run(a, &fp, out);
    }
    // A read that failed has said so on stderr and given its neutral value.
    const bool alerted = events.alerts != alertsBefore;
    if (status == FpctlExit::Done && alerted)
        status = FpctlExit::Failed;
    // Ctrl+C that came after the job had done everything changes nothing:
    // its outcome stands. Otherwise the job's partial account (a profile's
    // report of what was written) stays, and a plain failure text gives way
    // to what was stopped.
    if (FpctlInterrupted() && status != FpctlExit::Done) {
        status = FpctlExit::Stopped;
        if (!a.job->ownStopReport || !out.Has("message")) {
            out.Remove("error");
            out.Remove("message");
            out.Number("error", -1);
            out.Say("message", FpctlStoppedText(a, !out.Has("file"), IsStopped(fp.Error())));
        }
    }
    // Every job's output carries error (and message when it is not 0), so a
    // script reads one key whatever the job and however it ended.
    if (!out.Has("error")) {
        const int code = fp.Error();
        out.Number("error", status == FpctlExit::Done                ? 0
                            : status == FpctlExit::Failed && code != 0 ? code
                                                                       : -1);
    }
    if (status != FpctlExit::Done && !out.Has("message")) {
        if (alerted)
            out.Say("message", events.lastAlert.simplified());
        else if (fp.Error() != 0)
            out.Say("message", FromAnsi(fp.ErrorText()));
        else
            out.Say("message", QStringLiteral("posao nije zavrsen"));
    }
    return status;
}

namespace {

const char* OutcomeKey(PortProbe::Outcome o)
{
    switch (o) {
    case PortProbe::Outcome::Found: return "found";
    case PortProbe::Outcome::Silent: return "silent";
    case PortProbe::Outcome::Garbage: return "garbage";
    case PortProbe::Outcome::Busy: return "busy";
    case PortProbe::Outcome::Denied: return "denied";
    case PortProbe::Outcome::Missing: return "missing";
    case PortProbe::Outcome::Skipped: return "skipped";
    }
    return "missing";
}

// One port's keys. The printer's bytes (firmware, IBFM) are kept as it sent
// them, so a hostile device's line feeds and escape bytes come out escaped
// like every other printer value; the description is the tool's own line.
JobOutput ProbeKeys(const PortProbe& p)
{
    JobOutput o;
    o.Say("port", p.port);
    o.Say("device", p.device);
    o.Text("outcome", OutcomeKey(p.outcome));
    if (p.outcome == PortProbe::Outcome::Found) {
        o.Number("baud", p.baud);
        o.Say("model", p.model);
        o.Text("firmware", p.firmware.toStdString());
        o.Text("ibfm", p.ibfm.toStdString(), JobOutput::Code::Cp1251);
    }
    if (p.outcome == PortProbe::Outcome::Busy)
        o.SayList("holder", p.holders);
    if (!p.reason.isEmpty())
        o.Say("reason", p.reason);
    o.Say("text", DescribeProbe(p));
    return o;
}

}  // namespace

bool FpctlPortExists(const QString& port)
{
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        if (info.portName() == port || info.systemLocation() == port)
            return true;
#ifdef Q_OS_WIN
    return false;
#else
    // Pseudo-terminals and links to devices are not listed, but exist.
    return QFileInfo::exists(QString::fromStdString(QtSerialPort::DevicePath(port.toStdString())));
#endif
}

int RunFpctlDetect(const FpctlArgs& a, CommandLayer*, JobOutput& out)
{
    QStringList candidates;
    for (const std::string& port : a.ports)
        candidates << QString::fromStdString(port);
    // One device named twice (a /dev/serial/by-id link and the device) is probed once.
    candidates = DistinctPorts(candidates);
    if (candidates.isEmpty()) {
        // --port is the user's word for this run and is probed as named; the
        // configured port only when this system has it (a settings file
        // carried over from Windows still names COM1).
        QString configured = QString::fromStdString(a.port);
        if (configured.isEmpty()) {
            configured = AppSettings().defaultPort;
            if (!FpctlPortExists(configured))
                configured.clear();
        }
        candidates = PrinterSearchCandidates(configured);
    }
    // The progress object answers Ctrl+C: ports not yet probed are skipped.
    ConsoleProgress progress(StderrIsTerminal());
    const std::vector<PortProbe> probes = SearchPrinters(candidates, &progress, PortAdvice::CommandLine);
    int found = 0;
    std::vector<JobOutput> printers, ports;
    for (const PortProbe& p : probes) {
        found += p.outcome == PortProbe::Outcome::Found;
        if (p.outcome == PortProbe::Outcome::Found)
            printers.push_back(ProbeKeys(p));
        ports.push_back(ProbeKeys(p));
    }
    const bool interrupted = FpctlInterrupted();
    out.Number("error", found > 0 && !interrupted ? 0 : -1);
    if (interrupted)
        out.Say("message", FpctlStoppedText(a, false, false));
    else if (found == 0)
        out.Say("message", probes.empty() ? QStringLiteral("nema serijskih portova za pretragu")
                                          : QStringLiteral("nijedan stampac nije pronadjen"));
    // key=value: the count, then a block per port; JSON: the printers found, then every port.
    if (a.json)
        out.Blocks("printers", std::move(printers));
    else
        out.Number("found", found);
    out.Blocks("ports", std::move(ports));
    return interrupted ? FpctlExit::Stopped : found > 0 ? FpctlExit::Done : FpctlExit::Failed;
}
