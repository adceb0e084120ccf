#include "fpctl_jobs.h"

#include <QFileInfo>
#include <cmath>
#include <cstdio>
#include <unistd.h>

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
#include "PrinterSearch.h"
#include "Settings.h"
#include "fpctl_profile.h"

namespace {


AnsiString DateTimeText(TDateTime t)
{
    return FromTDateTime(t).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString();
}

// The outcome of a failed exchange, as raw prints it.
int Failed(FPCommand00& cmd, JobOutput& out)
{
    out.Number("error", cmd.GetError());
    out.Text("message", cmd.GetErrorText());
    return 1;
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
    out.Text("difference", TimeDifferenceText(days));
    // Whole seconds toward zero, as the text drops the milliseconds.
    out.Number("difference_seconds", std::llround(days * 86400000.0) / 1000);
}

int RunTimeGet(CommandLayer& fp, JobOutput& out)
{
    const TDateTime printer = fp.GetPrinterDateTime();
    PutClock(out, printer, AppClock().Now());
    return printer == 0 ? 1 : 0;
}

int RunRaw(const FpctlArgs& a, FPCommand00& cmd, JobOutput& out)
{
    cmd.Execute(a.cmd, a.data.c_str());
    char hex[13];
    cmd.StatusHex(hex);
    out.Number("error", cmd.GetError());
    out.Text("reply", cmd.GetReply());
    // The bytes as they came: text decoding of bytes from 0x80 is the job's choice.
    static const char digits[] = "0123456789ABCDEF";
    std::string replyHex;
    for (char ch : std::string(cmd.GetReply())) {
        const auto c = static_cast<unsigned char>(ch);
        replyHex += digits[c >> 4];
        replyHex += digits[c & 0x0F];
    }
    out.Text("reply_hex", replyHex);
    out.Text("status", hex);
    if (cmd.GetError() != 0)
        out.Text("message", cmd.GetErrorText());
    return cmd.GetError() == 0 ? 0 : 1;
}

// The facts the identification and the diagnostic report gather, in the
// identification's order: probe, clock, display, firmware, then IBFM and PIB.
int RunIdentify(const FpctlArgs& a, CommandLayer& fp, JobOutput& out)
{
    FPCommand00& cmd = fp.FPCmd;
    cmd.Execute(Cmd::ReadDateTime, "");
    if (cmd.GetError() != 0)
        return Failed(cmd, out);
    const TDateTime printer = fp.GetPrinterDateTime();
    const QDateTime pc = AppClock().Now();
    if (fp.EndRequested())
        return 1;
    const bool display = fp.IsDisplayConnected();
    const bool fiscalized = cmd.Has(Flag::Fiscalized);
    if (fp.EndRequested())
        return 1;
    const AnsiString firmware = ReadFirmwareId(cmd);
    const AnsiString ibfm = fp.GetIbfm();
    if (fp.EndRequested())
        return 1;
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
    return 0;
}

// Command 74 as the test menu sends it before it shows the status window.
int RunStatus(FPCommand00& cmd, JobOutput& out)
{
    cmd.Execute(Cmd::ReadStatus, "");
    char hex[13];
    cmd.StatusHex(hex);
    std::vector<AnsiString> flags;
    for (int byte = 0; byte < 6; ++byte)
        for (int bit = 0; bit < 6; ++bit)
            if (cmd.GetStatusBit(byte, bit))
                flags.push_back(StatusFlagCaption(byte, bit));
    out.Text("status", hex);
    out.List("flag", flags);
    out.Text("reply", cmd.GetReply());
    if (cmd.GetError() != 0)
        return Failed(cmd, out);
    return 0;
}

// Write, then read back, as the date and time window does.
int RunTimeSet(const FpctlArgs& a, CommandLayer& fp, JobOutput& out)
{
    const FpctlClock& c = a.clock;
    const QDateTime value = a.setNow ? AppClock().Now()
                                     : QDateTime(QDate(c.year, c.month, c.day), QTime(c.hour, c.minute, c.second));
    const int error = SetPrinterClock(fp.FPCmd, value);
    out.Text("set", ToAnsi(PrinterClockText(value)));
    out.Number("set_error", error);
    if (error != 0)
        out.Text("set_message", fp.FPCmd.GetErrorText());
    if (fp.IsLinkError())
        return 1;
    const TDateTime printer = fp.GetPrinterDateTime();
    PutClock(out, printer, AppClock().Now());
    return error != 0 || printer == 0 ? 1 : 0;
}

// ---- the long jobs ----
// The fiscal memory dump and the saving of the article table are the test
// and articles windows' job functions. This is the one place that calls
// them: RunLongJob runs one with ConsoleProgress and FILE, or the file name
// the window uses when FILE is not given.
int RunLongJob(const FpctlArgs& a, CommandLayer& fp, JobOutput& out)
{
    ConsoleProgress progress(isatty(STDERR_FILENO) != 0);
    std::vector<AnsiString> lines;
    AnsiString name;
    bool complete = true;
    int failedBlocks = 0;
    if (a.job == FpctlJob::DumpFm) {
        FMDumpResult dump = FMDump(fp.FPCmd, progress);
        if (dump.linkLost)
            return Failed(fp.FPCmd, out);  // nothing written
        complete = dump.complete;
        failedBlocks = dump.failedBlocks;
        lines = std::move(dump.lines);
        if (complete) {
            out.Number("blocks", static_cast<long long>(lines.size()));
            out.Number("failed_blocks", failedBlocks);
            if (a.file.empty() && !fp.EndRequested())
                name = FMDumpFileName(ModelFilePrefix(fp, a.model));
        }
    } else {
        Articles::ArticleTable table = Articles::ReadArticleTable(fp.FPCmd, progress);
        complete = table.end != Articles::ArticleTable::End::Stopped;
        if (table.end == Articles::ArticleTable::End::Failed ||
            table.end == Articles::ArticleTable::End::Endless) {
            // As in the window: an incomplete table is not written.
            out.Number("error", fp.FPCmd.GetError());
            out.Text("message", table.error.empty() ? AnsiString("the printer does not end its article list")
                                                    : table.error);
            return 1;
        }
        lines = std::move(table.lines);
        if (complete) {
            out.Number("articles", static_cast<long long>(lines.size()));
            if (a.file.empty() && !fp.EndRequested())
                name = Articles::PluFileName(fp, a.model);
        }
    }
    if (!complete) {
        out.Flag("stopped", true);  // nothing written; an old file stays as it was
        if (IsStopped(fp.FPCmd.GetError()))
            out.Text("message", fp.FPCmd.GetErrorText());
        return 1;
    }
    if (fp.EndRequested())
        return 1;
    // A --file path is taken as typed, relative to the current directory;
    // the job's own name goes to the files directory.
    const QString file = a.file.empty() ? TextFilePath(FromAnsi(name))
                                        : QFileInfo(QString::fromLocal8Bit(a.file.c_str())).absoluteFilePath();
    const QString error = WriteTextFile(file, lines);
    if (!error.isEmpty()) {
        out.Text("message", ToAnsi(error));
        return 4;
    }
    out.Text("file", ToAnsi(file));
    return failedBlocks > 0 ? 1 : 0;
}

// ---- dispatch ----

int RunJob(const FpctlArgs& a, CommandLayer& fp, JobOutput& out)
{
    switch (a.job) {
    case FpctlJob::Raw: return RunRaw(a, fp.FPCmd, out);
    case FpctlJob::Identify: return RunIdentify(a, fp, out);
    case FpctlJob::Status: return RunStatus(fp.FPCmd, out);
    case FpctlJob::TimeGet: return RunTimeGet(fp, out);
    case FpctlJob::TimeSet: return RunTimeSet(a, fp, out);
    case FpctlJob::DumpFm:
    case FpctlJob::SavePlu: return RunLongJob(a, fp, out);
    case FpctlJob::ProfileSave:
    case FpctlJob::ProfileApply: {
        ConsoleProgress progress(isatty(STDERR_FILENO) != 0);
        return RunFpctlProfile(a, fp, progress, out);
    }
    case FpctlJob::Ports: break;  // no printer: main lists the ports itself
    case FpctlJob::Detect: break;  // RunFpctlDetect: no port of the exchange
    case FpctlJob::Record: break;  // RunFpctlRecord: a Gui application of its own
    }
    return 2;
}

}  // namespace

int RunFpctlJob(const FpctlArgs& a, CommandLayer& fp, ConsoleEvents& events, JobOutput& out)
{
    const int alertsBefore = events.alerts;
    int status = RunJob(a, fp, out);
    // A read that failed has said so on stderr and given its neutral value.
    const bool alerted = events.alerts != alertsBefore;
    if (status == 0 && alerted)
        status = 1;
    if (FpctlInterrupted())
        status = 130;
    // Every job's output carries error (and message when it is not 0), so a
    // script reads one key whatever the job and however it ended.
    if (!out.Has("error")) {
        const int code = fp.FPCmd.GetError();
        out.Number("error", status == 0 ? 0 : status == 1 && code != 0 ? code : -1);
    }
    if (status != 0 && !out.Has("message")) {
        AnsiString message;
        if (status == 130)
            message = "prekinuto (Ctrl+C); fajl nije upisan";
        else if (alerted)
            message = ToAnsi(events.lastAlert.simplified());
        else if (fp.FPCmd.GetError() != 0)
            message = fp.FPCmd.GetErrorText();
        else
            message = "posao nije zavrsen";
        out.Text("message", message);
    }
    return status;
}

int RunFpctlDetect(const FpctlArgs& a, JobProgress& progress, std::string& text)
{
    QStringList candidates;
    for (const std::string& port : a.ports)
        candidates << QString::fromStdString(port);
    if (candidates.isEmpty())
        candidates = PrinterSearchCandidates(a.port.empty() ? AppSettings().defaultPort : QString::fromStdString(a.port));
    const std::vector<PortProbe> probes = SearchPrinters(candidates, &progress);
    int found = 0;
    text.clear();
    if (a.json)
        text += '[';
    for (const PortProbe& p : probes) {
        if (!a.json) {
            text += DescribeProbe(p).toStdString() + '\n';
            found += p.outcome == PortProbe::Outcome::Found;
            continue;
        }
        if (p.outcome != PortProbe::Outcome::Found)
            continue;
        text += found++ ? ",\n {" : "\n {";
        AppendJsonString(text += "\"port\": ", p.port.toUtf8());
        text += ", \"baud\": " + std::to_string(p.baud);
        AppendJsonString(text += ", \"model\": ", p.model.toUtf8());
        AppendJsonString(text += ", \"firmware\": ", FromAnsi(p.firmware.toStdString()).toUtf8());
        AppendJsonString(text += ", \"ibfm\": ", FromCp1251(p.ibfm.toStdString()).toUtf8());
        text += '}';
    }
    if (a.json)
        text += found ? "\n]\n" : "]\n";
    return found > 0 ? 0 : 1;
}
