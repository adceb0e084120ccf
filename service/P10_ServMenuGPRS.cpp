/*
 * Shows a three-item GPRS service menu. Item 1 opens the shared configuration window. Item 2
 * re-initialises the modem through fp_, and item 3 runs a signal check as a dialog job. Items 2
 * and 3 each write one visit-journal entry before any message box appears. The failure text, or
 * for item 3 the result fields, decides between the error box and the information box.
 */
#include "P10_ServMenuGPRS.h"

#include <QLocale>

#include "Clock.h"
#include "Codepage.h"
#include "CommandLayer.h"
#include "Dialogs.h"
#include "GprsJobs.h"
#include "P13_SetGPRS.h"
#include "VisitJournal.h"

TFormServMenuGPRS* FormServMenuGPRS = nullptr;

TFormServMenuGPRS::TFormServMenuGPRS(CommandLayer& fp, Dialogs& dialogs, QWidget* parent)
    : TFormMenuBase(fp, dialogs, parent)
{
    setObjectName(QStringLiteral("FormServMenuGPRS"));
    setWindowTitle(QStringLiteral("GPRS"));
    // The item numbers 1 to 3 are the keys the menu base binds to these handlers.
    AddItem(1, QStringLiteral("Config GPRS"), [this] { ShowConfigWindow(); });
    AddItem(2, QStringLiteral("Inicijalizacija"), [this] { InitialiseModem(); });
    AddItem(3, QStringLiteral("Check signal (60 sec)"), [this] { CheckSignal(); });
}

void TFormServMenuGPRS::ShowConfigWindow()
{
    // FormSetGPRS starts as nullptr, so that window must have been created before item 1 is
    // chosen.
    dialogs_.ShowModal(*FormSetGPRS);
}

void TFormServMenuGPRS::InitialiseModem()
{
    const ModemOutcome outcome = ReinitModem(fp_);
    // An empty failure text means the re-initialisation succeeded. The same text is the journal
    // detail and picks the message box.
    const QString failure = ModemFailureText(outcome, QStringLiteral("inicijalizovan"));
    RecordVisit(QStringLiteral("Inicijalizacija GPRS modema"),
                VisitOutcomeOf(outcome),
                VisitDetail(failure));
    if (!failure.isEmpty()) {
        dialogs_.Error(failure);
        return;
    }
    dialogs_.Information(QStringLiteral("GPRS inicijalizovan!"));
}

void TFormServMenuGPRS::CheckSignal()
{
    dialogs_.Information(QStringLiteral("Ova operacija traje oko 60 sekundi!\n\nSacekajte."));
    SignalCheckResult result;
    // The job writes result from inside the lambda. If the job did not run, result keeps its
    // default values and finished tells that apart.
    const bool finished = dialogs_.RunJob(QStringLiteral("Provera signala"), [&](JobProgress& progress) {
        result = CheckSignalJob(fp_, progress, AppClock());
    });
    // The outcome is tested in this order: lost link, then stopped, then nothing read, then done.
    // The journal average always uses a comma. For example, 5 samples read with no lost link give
    // Done, with the average and the 5 as detail.
    RecordVisit(QStringLiteral("Merenje jačine GPRS signala"),
                result.linkLost               ? VisitOutcome::Failed
                : !finished || result.stopped ? VisitOutcome::Stopped
                : result.read == 0            ? VisitOutcome::Refused
                                              : VisitOutcome::Done,
                result.read > 0 && !result.linkLost ? QStringLiteral("srednja vrednost %1 (uzoraka %2)")
                                                          .arg(FormatSignalAverage(result.average, QStringLiteral(",")))
                                                          .arg(result.read)
                                                    : VisitDetail(FromAnsi(result.firstError)));
    // The message boxes follow the same order as the journal outcome, so both always agree.
    if (result.linkLost) {
        dialogs_.Error(QStringLiteral("Stampac je prestao da se javlja - provera signala je prekinuta!"));
        return;
    }
    // A stopped check has no average to show; the modem has left sampling mode.
    if (!finished || result.stopped)
        return;
    // With no sample read there is no average, so the sample count and the first error text are
    // shown instead.
    if (result.read == 0) {
        dialogs_.Error(QStringLiteral("Jacina signala nije izmerena!\nNijedan od %1 uzoraka nije procitan.\n\n")
                           .arg(SignalSamples) +
                       FromAnsi(result.firstError));
        return;
    }
    // The shown average uses the locale's decimal point, unlike the journal entry.
    QString text = QStringLiteral("Srednja vrednost jacine signala je: ") +
                   FormatSignalAverage(result.average, QLocale().decimalPoint());
    // An average of fewer samples says so.
    if (result.read < SignalSamples)
        text += QStringLiteral("\n(procitano uzoraka: %1 od %2)").arg(result.read).arg(SignalSamples);
    dialogs_.Information(text);
}
