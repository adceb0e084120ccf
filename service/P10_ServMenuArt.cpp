/*
 * Builds the articles menu, whose six numbered items close an open receipt, delete all articles,
 * open the fill window, read or sell one article, and save the article table to a file. Reading
 * and selling ask for the number through FormServInputPLU and check it against the chosen model's
 * article count. Deleting and filling go through FormServArt, which must exist before those items
 * are used. A hidden corner spot enables a Ctrl+Alt+M shortcut for the special deletion, and
 * FormShow disables that shortcut again each time.
 */
#include "P10_ServMenuArt.h"

#include <QAction>
#include <QCheckBox>
#include <QKeySequence>
#include <QLineEdit>

#include "ArticleJobs.h"
#include "Codepage.h"
#include "CommandLayer.h"
#include "Dialogs.h"
#include "Exception.h"
#include "FPModels.h"
#include "Guard.h"
#include "MainTivalo.h"
#include "P00_fpcommand.h"
#include "P10_ServArt.h"
#include "P10_ServInputPLU.h"
#include "Panel.h"
#include "PrinterValues.h"
#include "Protocol.h"
#include "TextFiles.h"
#include "VisitJournal.h"

TFormServMenuArt* FormServMenuArt = nullptr;

TFormServMenuArt::TFormServMenuArt(CommandLayer& fp, Dialogs& dialogs, QWidget* parent)
    : TFormMenuBase(fp, dialogs, parent)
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
    // The shortcut starts disabled; only a click on LabelSpecDelete enables it, and it stays
    // enabled until the next FormShow.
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
        fp_.CloseNonFiscalReceipt();
    } catch (const std::exception&) {
        // Usually there is no non-fiscal receipt to close.
    }
    // The state is read after the non-fiscal close attempt, whether or not that attempt threw.
    const int state = fp_.GetReceiptState();
    if (IsFiscalReceiptOpen(state)) {
        // A refused payment is not shown here: the close that follows fails
        // with the printer's text.
        (void)fp_.Send(Cmd::Payment, "");
        fp_.CloseFiscalReceipt();  // a failure reaches the standard error box
    }
}

void TFormServMenuArt::DeleteAll()
{
    DeleteArticles(false);
}

void TFormServMenuArt::DeleteArticles(bool special)
{
    // A declined confirmation touches nothing and records nothing.
    if (!dialogs_.ConfirmIrreversible(QStringLiteral("Da li zelite da obrisete artikle?")))
        return;
    try {
        FormServArt->DeleteAllArticles(special);
    } catch (const std::exception& e) {
        // The journal outcome comes from the printer's last error, while the detail is the
        // exception text.
        RecordVisit(QStringLiteral("Brisanje artikala"), OutcomeOf(fp_.Error()), VisitDetail(FromAnsi(e.what())));
        dialogs_.Warning(FromAnsi(e.what()));
        return;
    }
    RecordVisit(QStringLiteral("Brisanje artikala"), VisitOutcome::Done);
    dialogs_.Information(QStringLiteral("Brisanje uspesno!"));
}

void TFormServMenuArt::ShowFillWindow()
{
    dialogs_.ShowModal(*FormServArt);
}

bool TFormServMenuArt::AskPlu(int& plu, bool& storno)
{
    if (dialogs_.ShowModal(*FormServInputPLU) != Dialogs::ResultOk)
        return false;
    try {
        // Only EConvertError is caught here; any other exception from the conversion leaves
        // AskPlu.
        plu = StrToInt(ToAnsi(FormServInputPLU->EditPLU->text()));
    } catch (const EConvertError&) {
        return false;  // an empty number does nothing
    }
    // A number the model has no article for would be refused only after a
    // sale has opened its receipt.
    if (const std::string problem = PrinterValue::PluProblem(plu, FPModelOf(ChosenModelType()).articleCount);
        !problem.empty()) {
        dialogs_.Warning(QString::fromStdString(problem) + QLatin1Char('!'));
        return false;
    }
    // storno is set only on success, so after a false return the caller's starting value is
    // unchanged.
    storno = FormServInputPLU->CBStorno->isChecked();
    return true;
}

void TFormServMenuArt::ReadArticle()
{
    int plu = 0;
    bool storno = false;
    if (!AskPlu(plu, storno))
        return;
    CommandLayer& fp = fp_;
    // The request is "R" followed by the decimal number, so PLU 42 sends "R42"; the reply text is
    // shown as it comes.
    const SendResult sent = fp.Send(Cmd::Articles, "R" + std::to_string(plu));
    if (!sent.Ok())
        dialogs_.Error(FromAnsi(sent.text));
    else
        dialogs_.Information(FromAnsi(fp.ReplyText()));
}

void TFormServMenuArt::SellArticle()
{
    int plu = 0;
    // storno starts true, but AskPlu overwrites it from the checkbox before it is used.
    bool storno = true;
    if (!AskPlu(plu, storno))
        return;
    // The display link is checked after the number is asked for, and before any receipt is opened.
    if (!fp_.IsDisplayConnected()) {
        dialogs_.Warning(QStringLiteral("Povezite Display!"));
        return;
    }
    // Turns a refused command into an Exception, so the single catch below reports a failure at
    // any step the same way.
    auto run = [this](int number, const AnsiString& data) {
        const SendResult sent = fp_.Send(number, data);
        if (!sent.Ok())
            throw Exception(sent.text);
    };
    // A failure after the receipt was opened leaves it open; item 1 closes it.
    try {
        fp_.OpenFiscalReceipt();
        const AnsiString number = std::to_string(plu);
        run(Cmd::SellArticle, "S" + number);
        if (storno)
            run(Cmd::SellArticle, "S-" + number);
        try {
            fp_.ReadStatusW();
        } catch (const std::exception&) {
            // Only waits for the printing to end.
        }
        run(Cmd::Payment, "");
        fp_.CloseFiscalReceipt();
    } catch (const std::exception& e) {
        dialogs_.Warning(FromAnsi(e.what()));
    }
}

void TFormServMenuArt::SaveArticles()
{
    if (!dialogs_.Confirm(QStringLiteral("Ova operacija moze da potraje!\nDa li zelite da nastavite?")))
        return;
    Articles::ArticleTable table;
    dialogs_.RunJob(QStringLiteral("Citanje artikala"),
                    [this, &table](JobProgress& progress) { table = Articles::ReadArticleTable(fp_, progress); });
    // Only a complete table makes a file; an old file stays as it was.
    switch (table.end) {
    case Articles::ArticleTable::End::Complete: break;
    case Articles::ArticleTable::End::Stopped:
        RecordVisit(QStringLiteral("Čuvanje tabele artikala"), VisitOutcome::Stopped,
                    QStringLiteral("fajl nije upisan"));
        dialogs_.Warning(
            QStringLiteral("Citanje artikala je prekinuto!\nFajl nije upisan.") +
            (IsStopped(fp_.Error()) ? QStringLiteral("\nStampac mozda ipak izvrsi poslednju komandu.") : QString()));
        return;
    case Articles::ArticleTable::End::Failed:
        RecordVisit(QStringLiteral("Čuvanje tabele artikala"), ReadOutcomeOf(fp_.Error()),
                    VisitDetail(FromAnsi(table.error)));
        dialogs_.Error(QStringLiteral("Citanje artikala nije uspelo - fajl nije upisan!\n\n") + FromAnsi(table.error));
        return;
    // Endless records no journal entry, unlike Stopped and Failed.
    case Articles::ArticleTable::End::Endless:
        dialogs_.Error(QStringLiteral("Stampac ne zavrsava listu artikala (vise od %1) - fajl nije upisan!")
                           .arg(Articles::MaxWalkSteps));
        return;
    }
    // Building the name reads the IBFM from the printer again, which is why the link is checked
    // right after.
    const AnsiString name = Articles::PluFileName(fp_, ChosenModelType());
    // The IBFM read for the name lost the printer: its message has been
    // shown and the run is ending; no file under a name without the IBFM.
    if (fp_.IsLinkError() || fp_.EndRequested()) {
        dialogs_.Error(QStringLiteral("Stampac je prestao da se javlja - fajl nije upisan."));
        return;
    }
    // An empty message means the file was written; any other text is the failure.
    const QString error = WriteTextFile(FromAnsi(name), table.lines);
    RecordVisit(QStringLiteral("Čuvanje tabele artikala"), error.isEmpty() ? VisitOutcome::Done : VisitOutcome::Failed,
                error.isEmpty()
                    ? QStringLiteral("fajl %1, artikala: %2").arg(ShownPath(FromAnsi(name))).arg(table.lines.size())
                    : VisitDetail(error));
    // The journal entry is made before the throw, so a failed write is recorded as well.
    if (!error.isEmpty())
        throw Exception(ToAnsi(error));  // the standard error box
    dialogs_.Information(QStringLiteral("Operacija citanja je uspesno izvrsena.\nFile ") + ShownPath(FromAnsi(name)));
}
