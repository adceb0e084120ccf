#include "P10_ServMenuTest.h"

#include "Codepage.h"
#include "Dialogs.h"
#include "Exception.h"
#include "FMDump.h"
#include "MainTivalo.h"
#include "ModelFilePrefix.h"
#include "P00_FP.h"
#include "P10_ServDisp.h"
#include "P12_OtvoriFioku.h"
#include "Protocol.h"
#include "TextFiles.h"
#include "VisitJournal.h"

TFormServMenuTest* FormServMenuTest = nullptr;

TFormServMenuTest::TFormServMenuTest(CommandLayer& fp, Dialogs& dialogs, QWidget* parent)
    : TFormMenuBase(fp, dialogs, parent)
{
    setObjectName(QStringLiteral("FormServMenuTest"));
    setWindowTitle(QStringLiteral("Testiraj"));
    AddItem(1, QStringLiteral("Proveri display i kabl"), [this] { CheckDisplayAndCable(); });
    AddItem(2, QStringLiteral("Ispiši na display"), [this] { ShowDisplayWindow(); });
    AddItem(3, QStringLiteral("Prednji printer"), [this] { FeedFrontPrinter(); });
    AddItem(4, QStringLiteral("Zadnji printer"), [this] { FeedBackPrinter(); });
    AddItem(5, QStringLiteral("Iseci papir"), [this] { PaperCut(); });
    AddItem(6, QStringLiteral("Otvori fioku"), [this] { ShowDrawerWindow(); });
    AddItem(7, QStringLiteral("Pročitaj status"), [this] { ShowStatus(); });
    AddItem(9, QStringLiteral("Pročitaj Fisc Mem"), [this] { DumpFiscalMemory(); });
}

void TFormServMenuTest::CheckDisplayAndCable()
{
    FormMainTivalo->IdentifyFP();
}

void TFormServMenuTest::ShowDisplayWindow()
{
    dialogs_.ShowModal(*FormServDisp);
}

// Items 3 to 5 leave a failure to the standard error box.
void TFormServMenuTest::FeedFrontPrinter()
{
    fp_.FeedReceiptPaper();
}

void TFormServMenuTest::FeedBackPrinter()
{
    fp_.FeedJournalPaper();
}

void TFormServMenuTest::PaperCut()
{
    fp_.CutPaper();
}

void TFormServMenuTest::ShowDrawerWindow()
{
    dialogs_.ShowModal(*FormOtvoriFioku);
}

void TFormServMenuTest::ShowStatus()
{
    // Sent directly: the status window shows the flags of the reply. With no
    // reply there are no flags to show, and
    // cleared ones would read as a healthy printer: the failure is shown instead.
    const SendResult sent = fp_.Send(Cmd::ReadStatus, "");
    if (!sent.Ok() && !IsStatusFlagError(sent.error)) {
        dialogs_.Error(QLatin1String(CommandTitle(Cmd::ReadStatus)) + QLatin1Char('\n') + FromAnsi(sent.text));
        return;
    }
    dialogs_.ShowModal(*FormFP);
}

void TFormServMenuTest::DumpFiscalMemory()
{
    if (!dialogs_.Confirm(QStringLiteral("Operacija citanja traje oko 5 minuta.\nDa li zelite da nastavite?")))
        return;

    FMDumpResult dump;
    const bool ran = dialogs_.RunJob(QStringLiteral("Citanje fiskalne memorije"),
                                     [this, &dump](JobProgress& p) { dump = FMDump(fp_, p); });
    if (dump.linkLost) {
        RecordVisit(QStringLiteral("Čitanje fiskalne memorije"), VisitOutcome::Failed,
                    QStringLiteral("štampač je prestao da se javlja; fajl nije upisan"));
        dialogs_.Error(QStringLiteral("Stampac je prestao da se javlja - citanje je prekinuto.\nFile nije upisan."));
        return;
    }
    if (!ran || !dump.complete) {
        // A partial dump is no dump: whatever file there was stays as it was.
        RecordVisit(QStringLiteral("Čitanje fiskalne memorije"), VisitOutcome::Stopped,
                    QStringLiteral("fajl nije upisan"));
        QString text = QStringLiteral("Operacija citanja je prekinuta.\nFile nije upisan.");
        if (IsStopped(fp_.Error()))
            text += QStringLiteral("\nStampac mozda ipak izvrsi poslednju komandu.");
        dialogs_.Information(text);
        return;
    }

    const AnsiString name = FMDumpFileName(ModelFilePrefix(fp_, FormMainTivalo->FPType));
    // The IBFM read for the name lost the printer: its message has been
    // shown and the run is ending; no file under a name without the IBFM.
    if (fp_.IsLinkError() || fp_.EndRequested()) {
        RecordVisit(QStringLiteral("Čitanje fiskalne memorije"), VisitOutcome::Failed,
                    QStringLiteral("štampač je prestao da se javlja; fajl nije upisan"));
        dialogs_.Error(QStringLiteral("Stampac je prestao da se javlja - file nije upisan."));
        return;
    }
    const QString error = WriteTextFile(FromAnsi(name), dump.lines);
    RecordVisit(
        QStringLiteral("Čitanje fiskalne memorije"), error.isEmpty() ? VisitOutcome::Done : VisitOutcome::Failed,
        error.isEmpty()
            ? QStringLiteral("fajl %1, neuspelih blokova: %2").arg(ShownPath(FromAnsi(name))).arg(dump.failedBlocks)
            : VisitDetail(error));
    if (!error.isEmpty())
        throw Exception(ToAnsi(error));

    const QString where = QStringLiteral("\nFile\n\t") + ShownPath(FromAnsi(name));
    if (dump.failedBlocks == 0) {
        dialogs_.Information(QStringLiteral("Operacija citanja je uspesno izvrsena.") + where);
    } else {
        // Written all the same: the empty lines show which blocks could not be read.
        dialogs_.Warning(QStringLiteral("Operacija citanja nije uspela za %1 od %2 blokova.")
                             .arg(dump.failedBlocks)
                             .arg(FMDumpBlocks) +
                         where);
    }
}
