#include "P10_ServMenuFisk.h"

#include "Codepage.h"
#include "CommandLayer.h"
#include "Dialogs.h"
#include "FPModels.h"
#include "FiscalDataFile.h"
#include "MainTivalo.h"
#include "P10_Fiskalizacija.h"
#include "P10_Pib.h"
#include "P11_Porezi.h"
#include "P11_Vreme.h"
#include "P11_Zaglavlja.h"
#include "TextFiles.h"

#include <exception>

TFormServMenuFisk* FormServMenuFisk = nullptr;

TFormServMenuFisk::TFormServMenuFisk(CommandLayer& fp, Dialogs& dialogs, QWidget* parent)
    : TFormMenuBase(fp, dialogs, parent)
{
    setObjectName(QStringLiteral("FormServMenuFisk"));
    setWindowTitle(QStringLiteral("Fiskalizacija"));
    AddItem(1, QStringLiteral("Podesi vreme"), [this] { ShowClockWindow(); });
    AddItem(2, QStringLiteral("Štampaj dijagnostiku"), [this] { DiagnosticPrint(); });
    AddItem(3, QStringLiteral("Unesi zaglavlja"), [this] { ShowHeaderWindow(); });
    AddItem(4, QStringLiteral("Unesi PIB"), [this] { ShowPibWindow(); });
    AddItem(5, QStringLiteral("Unesi Poreske stope"), [this] { ShowTaxWindow(); });
    AddItem(6, QStringLiteral("Fiskalizuj !"), [this] { ShowFiscalizationWindow(); });
    AddItem(7, QStringLiteral("Dnevni izveštaj (Z)"), [this] { ZReport(); });
    AddItem(9, QStringLiteral("Sačuvaj podatke"), [this] { SaveFiscalData(); });
}

void TFormServMenuFisk::ShowClockWindow()
{
    dialogs_.ShowModal(*FormVreme);
}

void TFormServMenuFisk::DiagnosticPrint()
{
    fp_.PrintDiagnostic();
}

void TFormServMenuFisk::ShowHeaderWindow()
{
    dialogs_.ShowModal(*FormZaglavlja);
}

void TFormServMenuFisk::ShowPibWindow()
{
    dialogs_.ShowModal(*FormPib);
}

void TFormServMenuFisk::ShowTaxWindow()
{
    dialogs_.ShowModal(*FormPorezi);
}

void TFormServMenuFisk::ShowFiscalizationWindow()
{
    dialogs_.ShowModal(*FormFiskalizacija);
}

void TFormServMenuFisk::ZReport()
{
    if (!ConfirmDailyReport())
        return;
    try {
        fp_.ReadStatusW();
    } catch (const std::exception&) {
        // Only waits for the printer to finish; its failure is not worth a
        // word, unless it lost the printer: then the report is not started,
        // and the standard error box says why the run ends.
        if (dialogs_.TerminateRequested())
            throw;
    }
    fp_.CloseDay();
}

void TFormServMenuFisk::SaveFiscalData()
{
    FiscalData data;
    try {
        data = ReadFiscalData(fp_, FPModelOf(FormMainTivalo->FPType).letters);
    } catch (const std::exception& e) {
        // Nothing is written: a file with empty or neutral values would
        // replace a good one. A lost link has also ended the run.
        dialogs_.Error(QStringLiteral("Podaci nisu sacuvani, fajl nije menjan:\n\n") + ExceptionText(e));
        return;
    }
    const QString failure = WriteTextFile(data.fileName, data.lines);
    if (!failure.isEmpty()) {
        dialogs_.Error(failure);
        return;
    }
    dialogs_.Information(QStringLiteral("Podaci sacuvani u file ") + ShownPath(data.fileName));
}
