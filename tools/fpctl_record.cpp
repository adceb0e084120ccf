#include "fpctl_record.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>

#include "Clock.h"
#include "Codepage.h"
#include "CommandLayer.h"
#include "QtSerialPort.h"
#include "Protocol.h"
#include "ServiceRecord.h"
#include "Settings.h"
#include "TextFiles.h"
#include "VisitJournal.h"

int RunFpctlRecord(const FpctlArgs& a, CommandLayer* fp, JobOutput& out)
{
    const AppSettingsData& s = AppSettings();
    if (s.technician.isEmpty())
        std::fprintf(stderr, "fpctl: [service] technician nije zadat: red za servisera u zapisniku ostaje prazan\n");
    ServiceRecordData d;
    {
        InterruptStop stop;
        // No printer to read (fp null): nothing for Ctrl+C to end.
        std::optional<ExchangeStopScope> scope;
        if (fp)
            scope.emplace(fp->Link(), stop);
        d = GatherServiceRecord(fp, a.model, s.technician, s.firm, QString::fromLocal8Bit(a.shop.c_str()));
    }
    // Stopped while the printer was read: no record from half the facts.
    if (FpctlInterrupted()) {
        out.Number("error", -1);
        out.Say("message", FpctlStoppedText(a, true, fp && IsStopped(fp->Error())));
        return FpctlExit::Stopped;
    }
    // A FILE is taken as typed, relative to the current directory; the
    // record's own name goes to the files directory.
    const QString path = a.file.empty() ? TextFilePath(ServiceRecordFileName(a.model, d))
                                        : QFileInfo(QString::fromLocal8Bit(a.file.c_str())).absoluteFilePath();
    const QString error = WriteServiceRecord(path, d);
    if (!error.isEmpty()) {
        out.Number("error", -1);
        out.Say("message", error);
        return FpctlExit::File;
    }
    const char* source = d.source == ServiceRecordData::Source::Fresh                ? "fresh"
                         : d.source == ServiceRecordData::Source::LastIdentification ? "last_identification"
                                                                                     : "none";
    out.Say("file", QDir::toNativeSeparators(path));
    out.Text("printer", source);
    out.Number("actions", static_cast<long long>(d.actions.size()));
    out.Say("journal", QDir::toNativeSeparators(d.journalPath));
    out.Number("error", 0);
    return FpctlExit::Done;
}

std::unique_ptr<QCoreApplication> MakeFpctlApplication(int& argc, char** argv, bool paints)
{
    if (!paints)
        return std::make_unique<QCoreApplication>(argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return std::make_unique<QGuiApplication>(argc, argv);
}

namespace {

// A stop (Ctrl+C or the job's own) writes no file; any other failure after
// the printer answered is the printer's refusal or its silence.
VisitOutcome JobOutcome(int status, const JobOutput& out)
{
    if (status == FpctlExit::Done)
        return VisitOutcome::Done;
    if (status == FpctlExit::Stopped || out.Value("stopped") == "1")
        return VisitOutcome::Stopped;
    const int error = std::atoi(out.Value("error").c_str());
    return error > 0 ? ReadOutcomeOf(error) : VisitOutcome::Failed;
}

}  // namespace

void RecordFpctlVisit(const FpctlArgs& a, int status, const JobOutput& out)
{
    if (a.job->visit)
        a.job->visit(status, out);
}

// What it read names the printer on a record made after it is gone.
void NoteFpctlIdentify(int status, const JobOutput& out)
{
    if (status != FpctlExit::Done)
        return;
    PrinterFacts facts;
    facts.readAt = AppClock().Now();
    facts.model = out.Unicode("model");
    facts.firmware = out.Unicode("firmware");
    facts.ibfm = IbfmFact(out.Value("ibfm"));
    facts.pib = out.Unicode("pib");
    facts.fiscalized = out.Value("fiscalized") == "1" ? 1 : 0;
    facts.clockDifference = out.Unicode("difference");
    AppJournal().RecordFacts(facts);
}

void NoteFpctlTimeSet(int status, const JobOutput& out)
{
    const int error = std::atoi(out.Value("set_error").c_str());
    // A vanished port has no code of its own: the job names the outcome.
    const VisitOutcome outcome = status == FpctlExit::Stopped                ? VisitOutcome::Stopped
                                 : out.Value("set_outcome") == "not_answered" ? VisitOutcome::NotAnswered
                                                                              : OutcomeOf(error);
    RecordVisit(QStringLiteral("Upis sata: ") + out.Unicode("set"), outcome, VisitDetail(out.Unicode("set_message")));
}

void NoteFpctlDumpFm(int status, const JobOutput& out)
{
    RecordVisit(QStringLiteral("Čitanje fiskalne memorije"),
                out.Has("file") ? VisitOutcome::Done : JobOutcome(status, out),
                out.Has("file") ? QStringLiteral("fajl %1, neuspelih blokova: %2")
                                      .arg(out.Unicode("file"), out.Unicode("failed_blocks"))
                                : VisitDetail(out.Unicode("message")));
}

void NoteFpctlSavePlu(int status, const JobOutput& out)
{
    RecordVisit(QStringLiteral("Čuvanje tabele artikala"), JobOutcome(status, out),
                out.Has("file") ? QStringLiteral("fajl %1, artikala: %2").arg(out.Unicode("file"), out.Unicode("articles"))
                                : VisitDetail(out.Unicode("message")));
}
