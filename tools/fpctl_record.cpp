#include "fpctl_record.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>
#include <memory>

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
        std::fprintf(stderr, "fpctl: [service] technician is not set: the record leaves the line to be filled in\n");
    ServiceRecordData d;
    {
        InterruptStop stop;
        ExchangeStopScope scope(stop);
        d = GatherServiceRecord(fp, a.model, s.technician, s.firm, QString::fromLocal8Bit(a.shop.c_str()));
    }
    // Stopped while the printer was read: no record from half the facts.
    if (FpctlInterrupted()) {
        out.Number("error", -1);
        out.Say("message", FpctlStoppedText(a, true, fp && IsStopped(fp->FPCmd.GetError())));
        return 130;
    }
    // A FILE is taken as typed, relative to the current directory; the
    // record's own name goes to the files directory.
    const QString path = a.file.empty() ? TextFilePath(ServiceRecordFileName(a.model, d))
                                        : QFileInfo(QString::fromLocal8Bit(a.file.c_str())).absoluteFilePath();
    const QString error = WriteServiceRecord(path, d);
    if (!error.isEmpty()) {
        out.Number("error", -1);
        out.Say("message", error);
        return 4;
    }
    const char* source = d.source == ServiceRecordData::Source::Fresh                ? "fresh"
                         : d.source == ServiceRecordData::Source::LastIdentification ? "last_identification"
                                                                                     : "none";
    out.Say("file", path);
    out.Text("printer", source);
    out.Number("actions", static_cast<long long>(d.actions.size()));
    out.Say("journal", d.journalPath);
    out.Number("error", 0);
    return 0;
}

int RunFpctlRecordMain(int argc, char** argv, const FpctlArgs& a, std::string& text)
{
    // Fonts need the Gui module's application; "offscreen" needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    AppJournal().ContinueRecent(FpctlVisitMinutes);
    std::unique_ptr<QtSerialPort> port;
    QuietEvents events;
    CommandLayer layer(events);
    CommandLayer* fp = nullptr;
    if (!a.port.empty()) {
        port = std::make_unique<QtSerialPort>(a.port, a.baud);
        FPPort = port.get();
        try {
            port->Open();
            fp = &layer;
        } catch (const std::exception& e) {
            std::fprintf(stderr, "fpctl: the port cannot be opened (%s): the last identification is used\n", e.what());
        }
    }
    JobOutput out;
    const int status = RunFpctlRecord(a, fp, out);
    FPPort = nullptr;
    text = out.Render(a.json);
    return status;
}

void RecordFpctlVisit(const FpctlArgs& a, int status, const JobOutput& out)
{
    const auto text = [&out](const char* key) { return out.Unicode(key); };
    // A stop (Ctrl+C or the job's own) writes no file; any other failure
    // after the printer answered is the printer's refusal or its silence.
    const auto outcome = [&]() {
        if (status == 0)
            return VisitOutcome::Done;
        if (status == 130 || out.Value("stopped") == "1")
            return VisitOutcome::Stopped;
        const int error = std::atoi(out.Value("error").c_str());
        return error > 0 ? OutcomeOf(error) : VisitOutcome::Failed;
    };
    switch (a.job) {
    case FpctlJob::Identify:
        // What it read names the printer on a record made after it is gone.
        if (status == 0) {
            PrinterFacts facts;
            facts.readAt = AppClock().Now();
            facts.model = text("model");
            facts.firmware = text("firmware");
            facts.ibfm = IbfmFact(out.Value("ibfm"));
            facts.pib = text("pib");
            facts.fiscalized = out.Value("fiscalized") == "1" ? 1 : 0;
            facts.clockDifference = text("difference");
            AppJournal().RecordFacts(facts);
        }
        break;
    case FpctlJob::TimeSet: {
        const int error = std::atoi(out.Value("set_error").c_str());
        RecordVisit(QStringLiteral("Upis sata: ") + text("set"),
                    status == 130 ? VisitOutcome::Stopped : OutcomeOf(error), VisitDetail(text("set_message")));
        break;
    }
    case FpctlJob::DumpFm:
        RecordVisit(QStringLiteral("Čitanje fiskalne memorije"), out.Has("file") ? VisitOutcome::Done : outcome(),
                    out.Has("file")
                        ? QStringLiteral("fajl %1, neuspelih blokova: %2").arg(text("file"), text("failed_blocks"))
                        : VisitDetail(text("message")));
        break;
    case FpctlJob::SavePlu:
        RecordVisit(QStringLiteral("Čuvanje tabele artikala"), outcome(),
                    out.Has("file") ? QStringLiteral("fajl %1, artikala: %2").arg(text("file"), text("articles"))
                                    : VisitDetail(text("message")));
        break;
    default: break;
    }
}
