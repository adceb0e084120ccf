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
    SetItem(1, QStringLiteral("Podesi vreme"));
    SetItem(2, QStringLiteral("Štampaj dijagnostiku"));
    SetItem(3, QStringLiteral("Unesi zaglavlja"));
    SetItem(4, QStringLiteral("Unesi PIB"));
    SetItem(5, QStringLiteral("Unesi Poreske stope"));
    SetItem(6, QStringLiteral("Fiskalizuj !"));
    SetItem(7, QStringLiteral("Dnevni izveštaj (Z)"));
    SetItem(9, QStringLiteral("Sačuvaj podatke"));
}

void TFormServMenuFisk::DoItem1()
{
    AppDialogs().ShowModal(*FormVreme);
}

void TFormServMenuFisk::DoItem2()
{
    AppPrinter().PrintDiagnostic();
}

void TFormServMenuFisk::DoItem3()
{
    AppDialogs().ShowModal(*FormZaglavlja);
}

void TFormServMenuFisk::DoItem4()
{
    AppDialogs().ShowModal(*FormPib);
}

void TFormServMenuFisk::DoItem5()
{
    AppDialogs().ShowModal(*FormPorezi);
}

void TFormServMenuFisk::DoItem6()
{
    AppDialogs().ShowModal(*FormFiskalizacija);
}

void TFormServMenuFisk::DoItem7()
{
    try {
        AppPrinter().ReadStatusW();
    } catch (const std::exception&) {
        // Only waits for the printer to finish; its failure is not worth a word.
    }
    // A lost link has ended the run: the report is not started.
    if (AppDialogs().TerminateRequested())
        return;
    AppPrinter().CloseDay();
}

void TFormServMenuFisk::DoItem9()
{
    const FiscalData data = ReadFiscalData(AppPrinter(), FPModelOf(FormMainTivalo->FPType).letters);
    if (data.abandoned)
        return;
    const QString failure = WriteTextFile(data.fileName, data.lines);
    if (!failure.isEmpty()) {
        AppDialogs().Error(failure);
        return;
    }
    AppDialogs().Information(QStringLiteral("Podaci sacuvani u file ") + data.fileName);
}
