#include "P10_ServMenuArt.h"

#include <QAction>
#include <QCheckBox>
#include <QKeySequence>
#include <QLineEdit>

#include "ArticleJobs.h"
#include "Codepage.h"
#include "Dialogs.h"
#include "Exception.h"
#include "FPModels.h"
#include "Guard.h"
#include "MainTivalo.h"
#include "P00_FP.h"
#include "P00_fpcommand.h"
#include "P10_ServArt.h"
#include "P10_ServInputPLU.h"
#include "Panel.h"
#include "PrinterValues.h"
#include "Protocol.h"
#include "TextFiles.h"
#include "VisitJournal.h"

TFormServMenuArt* FormServMenuArt = nullptr;

TFormServMenuArt::TFormServMenuArt(QWidget* parent) : TFormMenuBase(parent)
{
    setObjectName(QStringLiteral("FormServMenuArt"));
    setWindowTitle(QStringLiteral("Artikli"));
    AddItem(1, QString::fromUtf8("Provera isečka u toku"), [this] { CloseOpenReceipt(); });
    AddItem(2, QString::fromUtf8("Obriši artikle"), [this] { DeleteAll(); });
    AddItem(3, QStringLiteral("Napuni artikle"), [this] { ShowFillWindow(); });
    AddItem(4, QString::fromUtf8("Pročitaj PLU"), [this] { ReadArticle(); });
    AddItem(5, QStringLiteral("Prodaj PLU"), [this] { SellArticle(); });
    AddItem(6, QString::fromUtf8("Sačuvaj artikle"), [this] { SaveArticles(); });

    // A spot of 16 x 16 pixels in the top right corner that shows nothing.
    LabelSpecDelete = new TPanel(QStringLiteral("LabelSpecDelete"), QStringLiteral("x"), 0, this);
    LabelSpecDelete->setFrameStyle(QFrame::NoFrame);
    LabelSpecDelete->setAutoFillBackground(false);
    LabelSpecDelete->setGeometry(376, 0, 16, 16);
    connect(LabelSpecDelete, &TPanel::Click, this, &TFormServMenuArt::LabelSpecDeleteClick);

    ActionSpecDeleteArts = new QAction(this);
    ActionSpecDeleteArts->setObjectName(QStringLiteral("ActionSpecDeleteArts"));
    ActionSpecDeleteArts->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_M));
    ActionSpecDeleteArts->setShortcutContext(Qt::WindowShortcut);
    ActionSpecDeleteArts->setEnabled(false);
    addAction(ActionSpecDeleteArts);
    connect(ActionSpecDeleteArts, &QAction::triggered, this,
            [this] { RunGuarded([this] { ActionSpecDeleteArtsExecute(); }); });
}

void TFormServMenuArt::FormShow()
{
    LabelSpecDelete->setText(QString());
    ActionSpecDeleteArts->setEnabled(false);
}

void TFormServMenuArt::LabelSpecDeleteClick()
{
    ActionSpecDeleteArts->setEnabled(true);
}

void TFormServMenuArt::ActionSpecDeleteArtsExecute()
{
    DeleteArticles(true);
}

void TFormServMenuArt::CloseOpenReceipt()
{
    try {
        AppPrinter().CloseNonFiscalReceipt();
    } catch (const std::exception&) {
        // Usually there is no non-fiscal receipt to close.
    }
    const int state = AppPrinter().GetReceiptState();
    if (IsFiscalReceiptOpen(state)) {
        // A refused payment is not shown here: the close that follows fails
        // with the printer's text.
        (void)AppPrinter().Send(Cmd::Payment, "");
        AppPrinter().CloseFiscalReceipt();  // a failure reaches the standard error box
    }
}

void TFormServMenuArt::DeleteAll()
{
    DeleteArticles(false);
}

void TFormServMenuArt::DeleteArticles(bool special)
{
    if (!AppDialogs().ConfirmIrreversible(QStringLiteral("Da li zelite da obrisete artikle?")))
        return;
    try {
        FormServArt->DeleteAllArticles(special);
    } catch (const std::exception& e) {
        RecordVisit(QStringLiteral("Brisanje artikala"), OutcomeOf(AppPrinter().Error()),
                    VisitDetail(FromAnsi(e.what())));
        AppDialogs().Warning(FromAnsi(e.what()));
        return;
    }
    RecordVisit(QStringLiteral("Brisanje artikala"), VisitOutcome::Done);
    AppDialogs().Information(QStringLiteral("Brisanje uspesno!"));
}

void TFormServMenuArt::ShowFillWindow()
{
    AppDialogs().ShowModal(*FormServArt);
}

bool TFormServMenuArt::AskPlu(int& plu, bool& storno)
{
    if (AppDialogs().ShowModal(*FormServInputPLU) != Dialogs::ResultOk)
        return false;
    try {
        plu = StrToInt(ToAnsi(FormServInputPLU->EditPLU->text()));
    } catch (const EConvertError&) {
        return false;  // an empty number does nothing
    }
    // A number the model has no article for would be refused only after a
    // sale has opened its receipt.
    if (const std::string problem = PrinterValue::PluProblem(plu, FPModelOf(ChosenModelType()).articleCount);
        !problem.empty()) {
        AppDialogs().Warning(QString::fromStdString(problem) + QLatin1Char('!'));
        return false;
    }
    storno = FormServInputPLU->CBStorno->isChecked();
    return true;
}

void TFormServMenuArt::ReadArticle()
{
    int plu = 0;
    bool storno = false;
    if (!AskPlu(plu, storno))
        return;
    CommandLayer& fp = AppPrinter();
    const SendResult sent = fp.Send(Cmd::Articles, "R" + std::to_string(plu));
    if (!sent.Ok())
        AppDialogs().Error(FromAnsi(sent.text));
    else
        AppDialogs().Information(FromAnsi(fp.ReplyText()));
}

void TFormServMenuArt::SellArticle()
{
    int plu = 0;
    bool storno = true;
    if (!AskPlu(plu, storno))
        return;
    if (!AppPrinter().IsDisplayConnected()) {
        AppDialogs().Warning(QStringLiteral("Povezite Display!"));
        return;
    }
    auto run = [](int number, const AnsiString& data) {
        const SendResult sent = AppPrinter().Send(number, data);
        if (!sent.Ok())
            throw Exception(sent.text);
    };
    // A failure after the receipt was opened leaves it open; item 1 closes it.
    try {
        AppPrinter().OpenFiscalReceipt();
        const AnsiString number = std::to_string(plu);
        run(Cmd::SellArticle, "S" + number);
        if (storno)
            run(Cmd::SellArticle, "S-" + number);
        try {
            AppPrinter().ReadStatusW();
        } catch (const std::exception&) {
            // Only waits for the printing to end.
        }
        run(Cmd::Payment, "");
        AppPrinter().CloseFiscalReceipt();
    } catch (const std::exception& e) {
        AppDialogs().Warning(FromAnsi(e.what()));
    }
}

void TFormServMenuArt::SaveArticles()
{
    if (!AppDialogs().Confirm(QStringLiteral("Ova operacija moze da potraje!\nDa li zelite da nastavite?")))
        return;
    Articles::ArticleTable table;
    AppDialogs().RunJob(QStringLiteral("Citanje artikala"), [&table](JobProgress& progress) {
        table = Articles::ReadArticleTable(AppPrinter(), progress);
    });
    // Only a complete table makes a file; an old file stays as it was.
    switch (table.end) {
    case Articles::ArticleTable::End::Complete: break;
    case Articles::ArticleTable::End::Stopped:
        RecordVisit(QStringLiteral("Čuvanje tabele artikala"), VisitOutcome::Stopped,
                    QStringLiteral("fajl nije upisan"));
        AppDialogs().Warning(QStringLiteral("Citanje artikala je prekinuto!\nFajl nije upisan.") +
                             (IsStopped(AppPrinter().Error())
                                  ? QStringLiteral("\nStampac mozda ipak izvrsi poslednju komandu.")
                                  : QString()));
        return;
    case Articles::ArticleTable::End::Failed:
        RecordVisit(QStringLiteral("Čuvanje tabele artikala"), ReadOutcomeOf(AppPrinter().Error()),
                    VisitDetail(FromAnsi(table.error)));
        AppDialogs().Error(QStringLiteral("Citanje artikala nije uspelo - fajl nije upisan!\n\n") +
                           FromAnsi(table.error));
        return;
    case Articles::ArticleTable::End::Endless:
        AppDialogs().Error(QStringLiteral("Stampac ne zavrsava listu artikala (vise od %1) - fajl nije upisan!")
                               .arg(Articles::MaxWalkSteps));
        return;
    }
    const AnsiString name = Articles::PluFileName(AppPrinter(), ChosenModelType());
    // The IBFM read for the name lost the printer: its message has been
    // shown and the run is ending; no file under a name without the IBFM.
    if (AppPrinter().IsLinkError() || AppPrinter().EndRequested()) {
        AppDialogs().Error(QStringLiteral("Stampac je prestao da se javlja - fajl nije upisan."));
        return;
    }
    const QString error = WriteTextFile(FromAnsi(name), table.lines);
    RecordVisit(QStringLiteral("Čuvanje tabele artikala"), error.isEmpty() ? VisitOutcome::Done : VisitOutcome::Failed,
                error.isEmpty()
                    ? QStringLiteral("fajl %1, artikala: %2").arg(ShownPath(FromAnsi(name))).arg(table.lines.size())
                    : VisitDetail(error));
    if (!error.isEmpty())
        throw Exception(ToAnsi(error));  // the standard error box
    AppDialogs().Information(QStringLiteral("Operacija citanja je uspesno izvrsena.\nFile ") +
                             ShownPath(FromAnsi(name)));
}
