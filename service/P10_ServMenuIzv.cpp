/*
 * Shows five report items. Each one sends its printer command inside RunReport, which writes
 * exactly one journal entry whether the command succeeds or throws. Items 3 and 5 first take a
 * date range from a modal parameter window and stop when it is not accepted. Item 2 needs a
 * confirmation and reads the printer status before closing the day.
 */
#include "P10_ServMenuIzv.h"

#include <QLineEdit>

#include "Codepage.h"
#include "CommandLayer.h"
#include "Dialogs.h"
#include "Exception.h"
#include "ItemRadioGroup.h"
#include "P04_Param.h"
#include "P04_ParamCmd73.h"
#include "VisitJournal.h"

TFormServMenuIzv* FormServMenuIzv = nullptr;

namespace {

// Runs one report and notes it in the visit journal; its failure is shown
// and the menu stays open.
template <typename Report>
void RunReport(CommandLayer& fp, Dialogs& dialogs, const QString& name, Report report)
{
    // Only Exception is caught here, and any other throw passes out to the caller.
    try {
        report();
        // Done is recorded only after report() returns without throwing.
        RecordVisit(name, VisitOutcome::Done);
    } catch (const Exception& e) {
        // After a failure the journal outcome comes from the command layer's last error, not from
        // the exception itself.
        RecordVisit(name, OutcomeOf(fp.Error()), VisitDetail(ExceptionText(e)));
        dialogs.Error(EndOfRunNote(ExceptionText(e), dialogs.TerminateRequested()));
    }
}

}  // namespace

TFormServMenuIzv::TFormServMenuIzv(CommandLayer& fp, Dialogs& dialogs, QWidget* parent)
    : TFormMenuBase(fp, dialogs, parent)
{
    setObjectName(QStringLiteral("FormServMenuIzv"));
    setWindowTitle(QStringLiteral("Izveštaji"));
    AddItem(1, QStringLiteral("Presek stanja (X)"), [this] { XReport(); });
    AddItem(2, QStringLiteral("Dnevni izveštaj (Z)"), [this] { ZReport(); });
    AddItem(3, QStringLiteral("Periodični izveštaj"), [this] { PeriodicReport(); });
    AddItem(4, QStringLiteral("Artikli prodati u danu"), [this] { SoldArticlesReport(); });
    AddItem(5, QStringLiteral("Izveštaj iz Fiskalne Memorije"), [this] { FiscalMemoryReport(); });
}

void TFormServMenuIzv::XReport()
{
    RunReport(fp_, dialogs_, QStringLiteral("Presek stanja (X)"), [this] { fp_.PrintStateReport("2"); });
}

void TFormServMenuIzv::ZReport()
{
    // Nothing is sent to the printer unless ConfirmDailyReport returns true.
    if (!ConfirmDailyReport())
        return;
    try {
        fp_.ReadStatusW();
    } catch (const Exception& e) {
        // Not reported: the daily report is sent all the same. Unless the
        // printer is lost: that is said, and nothing more is sent to it.
        if (dialogs_.TerminateRequested()) {
            // This path records the same action name RunReport would use. It is needed because the
            // return below keeps CloseDay and RunReport from being reached.
            RecordVisit(QStringLiteral("Dnevni izveštaj (Z)"), VisitOutcome::Failed, VisitDetail(ExceptionText(e)));
            dialogs_.Error(EndOfRunNote(ExceptionText(e), true));
            return;
        }
    }
    RunReport(fp_, dialogs_, QStringLiteral("Dnevni izveštaj (Z)"), [this] { fp_.CloseDay(); });
}

void TFormServMenuIzv::PeriodicReport()
{
    if (dialogs_.ShowModal(*FormParam) != Dialogs::ResultOk)
        return;
    // The journal name holds the range exactly as typed. The lambda reads the same edits again,
    // and they are unchanged because the modal window has already closed.
    RunReport(
        fp_, dialogs_,
        QStringLiteral("Periodični izveštaj ") + FormParam->LEditOd->text() + QStringLiteral(" - ") +
            FormParam->LEditDo->text(),
        [this] { fp_.PrintPeriodicReport(ToAnsi(FormParam->LEditOd->text()), ToAnsi(FormParam->LEditDo->text())); });
}

void TFormServMenuIzv::SoldArticlesReport()
{
    RunReport(fp_, dialogs_, QStringLiteral("Artikli prodati u danu"), [this] { fp_.PrintSoldArticles('0'); });
}

void TFormServMenuIzv::FiscalMemoryReport()
{
    if (dialogs_.ShowModal(*FormParamCmd73) != Dialogs::ResultOk)
        return;
    RunReport(fp_, dialogs_,
              QStringLiteral("Izveštaj iz fiskalne memorije ") + FormParamCmd73->LEditOd->text() +
                  QStringLiteral(" - ") + FormParamCmd73->LEditDo->text(),
              [this] {
                  // The selected radio item's index goes out as its decimal digits, so index 1 is
                  // sent as "1".
                  fp_.PrintFMReport(ToAnsi(FormParamCmd73->LEditOd->text()), ToAnsi(FormParamCmd73->LEditDo->text()),
                                    std::to_string(FormParamCmd73->RadioGroup1->ItemIndex()));
              });
}
