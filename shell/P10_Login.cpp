/*
 * Builds the start window where the technician picks the printer model in CBFP; the printer
 * search, the update check and the service book can be reached from it. Panel2 or Enter closes it
 * with the OK result, and '0', Esc or the title bar close it with the cancel result. The caller
 * then reads CBFP and FoundPort. OpenBook recounts the due printers, so LabelDue follows edits
 * made in the book.
 */
#include "P10_Login.h"

#include "UpdateCheck.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include "AccessibleCombo.h"
#include "Dialogs.h"
#include "FPModels.h"
#include "KeyPreview.h"
#include "Look.h"
#include "Panel.h"
#include "PrinterFinder.h"
#include "Clock.h"
#include "ServiceBook.h"
#include "ServiceBookWindow.h"
#include "Settings.h"

TFormLogin* FormLogin = nullptr;

TFormLogin::TFormLogin(CommandLayer& /*fp*/, Dialogs& dialogs, QWidget* parent)
    : TFormBase(parent, {"FormLogin", "Login", {274, 330}}), dialogs_(dialogs)
{
    Label1 = new QLabel(QStringLiteral("Izaberite FP"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFont(Look::Font(16));
    Label1->setGeometry(27, 12, 220, 24);

    CBFP = new QComboBox(this);
    CBFP->setObjectName(QStringLiteral("CBFP"));
    CBFP->setEditable(false);  // only its items can be chosen
    for (const FPModelInfo& model : FPModels)
        CBFP->addItem(QString::fromLatin1(model.listText));
    // The first model of FPModels is preselected, so Enter alone takes it.
    CBFP->setCurrentIndex(0);
    CBFP->setFont(Look::Font(21, true));
    Look::FixText(CBFP, Look::Purple);
    CBFP->setGeometry(27, 40, 220, 36);

    Panel2 = new TPanel(QStringLiteral("Panel2"), QStringLiteral("OK"), 0, this);
    Panel2->setGeometry(27, 98, 220, 41);
    Panel2->setFont(Look::Font(16, true));
    Panel1 = new TPanel(QStringLiteral("Panel1"), QStringLiteral("Check for updates !"), 0, this);
    Panel1->setGeometry(27, 153, 220, 41);
    Panel1->setFont(Look::Font(16, true));
    Panel2->MakePressable(QStringLiteral("OK"));
    Panel1->MakePressable(QStringLiteral("Check for updates !"));
    Label1->setBuddy(CBFP);
    NameCombo(CBFP, QStringLiteral("Izaberite FP"));
    connect(Panel2, &TPanel::Click, this, &TFormLogin::Panel2Click);
    connect(Panel1, &TPanel::Click, this, &TFormLogin::Panel1Click);
    ButtonFind = new QPushButton(QStringLiteral("Pronađi štampač"), this);
    ButtonFind->setObjectName(QStringLiteral("ButtonFind"));
    ButtonFind->setAccessibleName(QStringLiteral("Pronađi štampač"));
    ButtonFind->setGeometry(27, 206, 220, 36);
    connect(ButtonFind, &QPushButton::clicked, this, &TFormLogin::FindPrinter);
    ButtonBook = new QPushButton(QStringLiteral("Servisna knjiga"), this);
    ButtonBook->setObjectName(QStringLiteral("ButtonBook"));
    ButtonBook->setAccessibleName(QStringLiteral("Servisna knjiga"));
    ButtonBook->setGeometry(27, 250, 220, 36);
    connect(ButtonBook, &QPushButton::clicked, this, &TFormLogin::OpenBook);
    LabelDue = new QLabel(this);
    LabelDue->setObjectName(QStringLiteral("LabelDue"));
    LabelDue->setGeometry(27, 292, 220, 24);
    LabelDue->setBuddy(ButtonBook);
    LabelDue->setStyleSheet(QStringLiteral("color: rgb(170, 0, 0); font-weight: bold;"));
    // Filled once here; after that only OpenBook recounts it.
    CountDue();

    // Focus starts in the list, so keys the form does not take change the model at once.
    CBFP->setFocus();
}

bool TFormLogin::PreviewKey(QKeyEvent* e)
{
    // Enter on the focused update panel or search button presses it, not OK.
    if (KeyChar(e) == 13 && (focusWidget() == Panel1 || ButtonFind->hasFocus() || ButtonBook->hasFocus()))
        return false;
    // Enter elsewhere, Panel2 included, gives OK here; keys FormKeyPress does not take return
    // false and go on to the focused control.
    return FormKeyPress(KeyChar(e));
}

void TFormLogin::Panel2Click()
{
    // Same result as Enter in FormKeyPress.
    done(Dialogs::ResultOk);
}

void TFormLogin::Panel1Click()
{
    // The window stays open whatever the answer; a network failure reaches
    // the standard error box through the panel's guard.
    CheckForUpdates(IdHTTP1, dialogs_);
}

void TFormLogin::FindPrinter()
{
    FoundPrinter p;
    // A stopped search, an empty search or a declined one leaves both port and model as they were.
    if (!FindPrinterInteractively(dialogs_, AppSettings().defaultPort, p))
        return;
    FoundPort = p.port;
    // An empty model, or a text not in the list, gives -1, and the selection stays; FoundPort is
    // set either way.
    const int row = p.model.isEmpty() ? -1 : CBFP->findText(p.model);
    if (row >= 0)
        CBFP->setCurrentIndex(row);
    CBFP->setFocus();
}

void TFormLogin::OpenBook()
{
    // With no service-book window made, nothing opens, but the count is still refreshed.
    if (FormServiceBook)
        dialogs_.ShowModal(*FormServiceBook);
    CountDue();
    ButtonBook->setFocus();
}

void TFormLogin::CountDue()
{
    // The week ahead: time enough to plan the visits.
    const std::size_t due = DueList(ReadServiceBook(), AppClock().Now().date(), 7).size();
    // Serbian plural: 1, 21 or 101 take "štampač", while 11, 111, 2 or 5 take "štampača".
    const bool one = due % 10 == 1 && due % 100 != 11;
    LabelDue->setText(due ? QStringLiteral("GTP uskoro: %1 %2").arg(due).arg(one ? QStringLiteral("štampač")
                                                                                 : QStringLiteral("štampača"))
                          : QString());
    // Overdue printers count too, since DueList takes every inspection date up to today plus 7
    // days; at zero the label is emptied and hidden.
    LabelDue->setVisible(due > 0);
}

bool TFormLogin::FormKeyPress(char key)
{
    switch (key) {
    // Enter (13) reaches here from PreviewKey unless Panel1, ButtonFind or ButtonBook has focus.
    case 13: done(Dialogs::ResultOk); return true;
    case '0': done(Dialogs::ResultCancel); return true;
    default: return false;
    }
}

void TFormLogin::reject()
{
    done(Dialogs::ResultCancel);
}
