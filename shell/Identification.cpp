#include "Identification.h"

#include "Clock.h"
#include "Codepage.h"
#include "CommandLayer.h"
#include "Dialogs.h"
#include "Exception.h"
#include "FPModels.h"
#include "P00_YellowMsg.h"
#include "PrinterReads.h"
#include "Settings.h"
#include "VisitJournal.h"

bool CheckFirmware(CommandLayer& fp, Dialogs& dialogs, PrinterRead::Identity* identity)
{
    // Sent directly: a failed exchange leaves empty fields, so "," is refused
    // like any unknown firmware.
    const PrinterRead::Identity id = PrinterRead::ReadIdentity(fp).value;
    if (identity)
        *identity = id;
    if (IsSupportedFirmware(id.firmware))
        return true;
    dialogs.Information(QStringLiteral("Pogresan firmware: ") + FromAnsi(id.firmware));
    return false;
}

void IdentifyFP(CommandLayer& fp, Dialogs& dialogs, int fpType, const std::string& portName, HttpClient& diagClient)
{
    // The probe is sent directly so that a silent printer neither raises nor
    // ends the run: the user may plug it in and try again.
    const auto probe = PrinterRead::ReadClock(fp);
    if (!probe.Ok()) {
        dialogs.Error(FromAnsi(probe.sent.text));
        return;
    }
    // What the identification reads goes into the visit journal, so that the
    // service record can still name the printer once it is gone; nothing is
    // sent for the journal alone.
    PrinterFacts facts;
    facts.model = QString::fromLatin1(FPModelOf(fpType).listText);
    facts.fiscalized = probe.value.fiscalized ? 1 : 0;
    // A printer that stops answering from here on ends the run, and its
    // alert says why: no further command is sent only to wait out its
    // time-outs. Lost before the clock and the display are known, the alert
    // is the last word; lost later, the closing message still gives them.
    const TDateTime printerTime = fp.GetPrinterDateTime();
    if (fp.EndRequested())
        return;
    facts.readAt = AppClock().Now();
    facts.clockDifference = ClockDifferenceFact(printerTime, facts.readAt);
    const bool displayConnected = fp.IsDisplayConnected();
    if (fp.EndRequested()) {
        // The display read keeps its failures to itself; this one ends the run.
        if (fp.LinkLost())
            AlertWindow().ShowText(ExceptionText(*fp.LinkLost()));
        return;
    }

    if (!FPModelOf(fpType).anyFirmware) {
        PrinterRead::Identity identity;
        if (!CheckFirmware(fp, dialogs, &identity)) {
            dialogs.Terminate();
            return;
        }
        facts.firmware = FromAnsi(identity.firmware);
        facts.ibfm = IbfmFact(identity.ibfm);
        // Nine zeros: no taxpayer set yet, nothing worth reporting. An empty
        // PIB (failed read) is reported, unless the printer was lost with it.
        const AnsiString pib = fp.GetPib();
        if (!fp.EndRequested()) {
            facts.pib = FromAnsi(pib);
            if (!SameTextAnsi(pib, "000000000"))
                facts.taxGroups = FromAnsi(FPDiag(fp, portName, diagClient).taxGroups);
        }
    }
    if (!fp.EndRequested())
        AppJournal().RecordFacts(facts);

    dialogs.Information(
        QStringLiteral("Vreme u Stampacu je:\n\n") + FormatDateTimeMsg(printerTime) + QStringLiteral("\n\nDisplay ") +
        (displayConnected ? QStringLiteral("JE") : QStringLiteral("NIJE")) + QStringLiteral(" konektovan"));
}

DiagRecord FPDiag(CommandLayer& fp, const std::string& portName, HttpClient& client)
{
    const DiagRecord r = GatherDiag(fp, portName);
    AppendDiagLog(DiagLogLine(r));
    // The server's answer is of no use to the technician: whatever happens
    // to the post, the run goes on as without the report.
    try {
        client.PostForm(AppSettings().diagBaseUrl, QString::fromLatin1(DiagPostPath), DiagFormFields(r));
    } catch (const std::exception&) {
    }
    return r;
}
