#include "P10_ServMenuFisk.h"

#include "Codepage.h"
#include "Dialogs.h"
#include "FPModels.h"
#include "FiscalDataFile.h"
#include "MainTivalo.h"
#include "P00_FP.h"
#include "P10_Fiskalizacija.h"
#include "P10_Pib.h"
#include "P11_Porezi.h"
#include "P11_Vreme.h"
#include "P11_Zaglavlja.h"
#include "TextFiles.h"

#include <exception>

TFormServMenuFisk* FormServMenuFisk = nullptr;

TFormServMenuFisk::TFormServMenuFisk(QWidget* parent) : TFormMenuBase(parent)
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
    AppDialogs().ShowModal(*FormVreme);
}

void TFormServMenuFisk::DiagnosticPrint()
{
    AppPrinter().PrintDiagnostic();
}

void TFormServMenuFisk::ShowHeaderWindow()
{
    AppDialogs().ShowModal(*FormZaglavlja);
}

void TFormServMenuFisk::ShowPibWindow()
{
    AppDialogs().ShowModal(*FormPib);
}

void TFormServMenuFisk::ShowTaxWindow()
{
    AppDialogs().ShowModal(*FormPorezi);
}

void TFormServMenuFisk::ShowFiscalizationWindow()
{
    AppDialogs().ShowModal(*FormFiskalizacija);
}

void TFormServMenuFisk::ZReport()
{
    if (!ConfirmDailyReport())
        return;
    try {
        AppPrinter().ReadStatusW();
    } catch (const std::exception&) {
        // Only waits for the printer to finish; its failure is not worth a
        // word, unless it lost the printer: then the report is not started,
        // and the standard error box says why the run ends.
        if (AppDialogs().TerminateRequested())
            throw;
    }
    AppPrinter().CloseDay();
}

void TFormServMenuFisk::SaveFiscalData()
{
    FiscalData data;
    try {
        data = ReadFiscalData(AppPrinter(), FPModelOf(FormMainTivalo->FPType).letters);
    } catch (const std::exception& e) {
        // Nothing is written: a file with empty or neutral values would
        // replace a good one. A lost link has also ended the run.
        AppDialogs().Error(QStringLiteral("Podaci nisu sacuvani, fajl nije menjan:\n\n") + ExceptionText(e));
        return;
    }
    const QString failure = WriteTextFile(data.fileName, data.lines);
    if (!failure.isEmpty()) {
        AppDialogs().Error(failure);
        return;
    }
    AppDialogs().Information(QStringLiteral("Podaci sacuvani u file ") + ShownPath(data.fileName));
}
