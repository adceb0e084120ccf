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
#include "TextFiles.h"

TFormServMenuTest* FormServMenuTest = nullptr;

TFormServMenuTest::TFormServMenuTest(QWidget* parent) : TFormMenuBase(parent)
{
    setObjectName(QStringLiteral("FormServMenuTest"));
    setWindowTitle(QStringLiteral("Testiraj"));
    SetItem(1, QStringLiteral("Proveri display i kabl"));
    SetItem(2, QStringLiteral("Ispiši na display"));
    SetItem(3, QStringLiteral("Prednji printer"));
    SetItem(4, QStringLiteral("Zadnji printer"));
    SetItem(5, QStringLiteral("Iseci papir"));
    SetItem(6, QStringLiteral("Otvori fioku"));
    SetItem(7, QStringLiteral("Pročitaj status"));
    SetItem(9, QStringLiteral("Pročitaj Fisc Mem"));
}

void TFormServMenuTest::DoItem1()
{
    FormMainTivalo->IdentifyFP();
}

void TFormServMenuTest::DoItem2()
{
    AppDialogs().ShowModal(*FormServDisp);
}

// Items 3 to 5 leave a failure to the standard error box.
void TFormServMenuTest::DoItem3()
{
    AppPrinter().FeedReceiptPaper();
}

void TFormServMenuTest::DoItem4()
{
    AppPrinter().FeedJournalPaper();
}

void TFormServMenuTest::DoItem5()
{
    AppPrinter().CutPaper();
}

void TFormServMenuTest::DoItem6()
{
    AppDialogs().ShowModal(*FormOtvoriFioku);
}

void TFormServMenuTest::DoItem7()
{
    // Sent directly: the status window shows whatever the exchange left,
    // all flags clear when no reply came.
    AppPrinter().FPCmd.Execute(Cmd::ReadStatus, "");
    AppDialogs().ShowModal(*FormFP);
}

void TFormServMenuTest::DoItem9()
{
    DumpFiscalMemory();
}

void TFormServMenuTest::DumpFiscalMemory()
{
    if (!AppDialogs().Confirm(QStringLiteral("Operacija citanja traje oko 5 minuta.\nDa li zelite da nastavite?")))
        return;

    FMDumpResult dump;
    const bool ran = AppDialogs().RunJob(QStringLiteral("Citanje fiskalne memorije"),
                                         [&dump](JobProgress& p) { dump = FMDump(AppPrinter().FPCmd, p); });
    if (!ran || !dump.complete) {
        // A partial dump is no dump: whatever file there was stays as it was.
        AppDialogs().Information(QStringLiteral("Operacija citanja je prekinuta.\nFile nije upisan."));
        return;
    }

    const AnsiString name = FMDumpFileName(ModelFilePrefix(AppPrinter(), FormMainTivalo->FPType));
    const QString error = WriteTextFile(FromAnsi(name), dump.lines);
    if (!error.isEmpty())
        throw Exception(ToAnsi(error));

    const QString where = QStringLiteral("\nFile\n\t") + FromAnsi(name) +
                          QStringLiteral("\nse nalazi u direktorijumu iz koga je startovan program.");
    if (dump.failedBlocks == 0) {
        AppDialogs().Information(QStringLiteral("Operacija citanja je uspesno izvrsena.") + where);
    } else {
        // Written all the same: the empty lines show which blocks could not be read.
        AppDialogs().Warning(QStringLiteral("Operacija citanja nije uspela za %1 od %2 blokova.")
                                 .arg(dump.failedBlocks)
                                 .arg(FMDumpBlocks) +
                             where);
    }
}
