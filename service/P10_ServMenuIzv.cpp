#include "P10_ServMenuIzv.h"

#include <QLineEdit>

#include "Codepage.h"
#include "Dialogs.h"
#include "Exception.h"
#include "ItemRadioGroup.h"
#include "P00_FP.h"
#include "P04_Param.h"
#include "P04_ParamCmd73.h"

TFormServMenuIzv* FormServMenuIzv = nullptr;

namespace {

// Runs one report; its failure is shown and the menu stays open.
template <typename Report>
void RunReport(Report report)
{
    try {
        report();
    } catch (const Exception& e) {
        AppDialogs().Error(FromAnsi(e.what()));
    }
}

}  // namespace

TFormServMenuIzv::TFormServMenuIzv(QWidget* parent) : TFormMenuBase(parent)
{
    setObjectName(QStringLiteral("FormServMenuIzv"));
    setWindowTitle(QStringLiteral("Izveštaji"));
    SetItem(1, QStringLiteral("Presek stanja (X)"));
    SetItem(2, QStringLiteral("Dnevni izveštaj (Z)"));
    SetItem(3, QStringLiteral("Periodični izveštaj"));
    SetItem(4, QStringLiteral("Artikli prodati u danu"));
    SetItem(5, QStringLiteral("Izveštaj iz Fiskalne Memorije"));
}

void TFormServMenuIzv::DoItem1()
{
    RunReport([] { AppPrinter().PrintStateReport("2"); });
}

void TFormServMenuIzv::DoItem2()
{
    try {
        AppPrinter().ReadStatusW();
    } catch (const Exception&) {
        // Not reported: the daily report is sent all the same.
    }
    RunReport([] { AppPrinter().CloseDay(); });
}

void TFormServMenuIzv::DoItem3()
{
    if (AppDialogs().ShowModal(*FormParam) != Dialogs::ResultOk)
        return;
    RunReport([] { AppPrinter().PrintPeriodicReport(ToAnsi(FormParam->LEditOd->text()), ToAnsi(FormParam->LEditDo->text())); });
}

void TFormServMenuIzv::DoItem4()
{
    RunReport([] { AppPrinter().PrintSoldArticles('0'); });
}

void TFormServMenuIzv::DoItem5()
{
    if (AppDialogs().ShowModal(*FormParamCmd73) != Dialogs::ResultOk)
        return;
    RunReport([] {
        AppPrinter().PrintFMReport(ToAnsi(FormParamCmd73->LEditOd->text()), ToAnsi(FormParamCmd73->LEditDo->text()),
                              std::to_string(FormParamCmd73->RadioGroup1->ItemIndex()));
    });
}
