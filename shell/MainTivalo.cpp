/*
 * Builds the main window: ten item panels whose clicks share the key handler with typed keys, so
 * each item is chosen in one place, and whose windows other code binds to keys through BindKey. It
 * owns the serial port that every printer exchange goes through, attached at construction and
 * detached at destruction. At the first showing the login window sets the port and the model, and
 * the model's row then sets the baud rate and whether key 4 opens anything. Key 1 reopens the port
 * and identifies the printer; Esc, 0 or closing the window ends the run.
 */
#include "MainTivalo.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>

#include "CommTrace.h"
#include "CommandLayer.h"
#include "Dialogs.h"
#include "FPModels.h"
#include "Guard.h"
#include "Identification.h"
#include "KeyPreview.h"
#include "Look.h"
#include "P10_Login.h"
#include "Panel.h"
#include "Settings.h"
#include "ShellOpen.h"

TFormMainTivalo* FormMainTivalo = nullptr;

// The model of the main window, or 0 (the first row of the model table) while there is no main
// window.
int ChosenModelType()
{
    return FormMainTivalo ? FormMainTivalo->FPType : 0;
}

namespace {
struct ItemPanel {
    const char* caption;
    int left;
    int top;
};
// Panel1..Panel10; the tag of panel k is k, of Panel10 (exit) 0.
const ItemPanel itemPanels[10] = {
    {"1. Podesi ComPort", 24, 24}, {"2. Upiši IBFM", 24, 103}, {"3. Fiskalizuj", 24, 182}, {"4. GPRS", 24, 261},
    {"5. Podešavanja", 24, 340},   {"6. Testiraj", 298, 24},   {"7. Izveštaji", 298, 103}, {"8. Artikli", 298, 182},
    {"9. Zapisnik", 298, 261},     {"0. Kraj rada", 298, 340},
};
constexpr int clientWidth = 572;
constexpr int clientHeight = 523;
}  // namespace

// The port starts at the settings' default name and 19200; FormShow later sets the port found and
// the chosen model's speed.
TFormMainTivalo::TFormMainTivalo(CommandLayer& fp, Dialogs& dialogs, QWidget* parent)
    : QWidget(parent), ComPortFiskal(AppSettings().defaultPort.toStdString(), 19200), fp_(fp), dialogs_(dialogs)
{
    setObjectName(QStringLiteral("FormMainTivalo"));
    setWindowTitle(QStringLiteral("Orvis - Tivalo r3.2.200"));
    resize(clientWidth, clientHeight);
    // Outer size 580..588 x 550..561 leaves the client area this little play.
    setMinimumSize(clientWidth, clientHeight);
    setMaximumSize(clientWidth + 8, clientHeight + 11);
    Look::Dress(this, 16);

    // The tag k % 10 gives panels 1 to 9 their own digit and Panel10 the tag 0, so a click becomes
    // the key shown at the start of its caption.
    for (int k = 1; k <= 10; ++k) {
        const ItemPanel& item = itemPanels[k - 1];
        auto* panel = new TPanel(QStringLiteral("Panel") + QString::number(k), QString::fromUtf8(item.caption),
                                 k % 10, this);
        panel->setGeometry(item.left, item.top, 250, 60);
        panel->setFont(Look::Font(18, true));
        panel->setCursor(Qt::PointingHandCursor);
        connect(panel, &TPanel::Click, this, &TFormMainTivalo::PanelClick);
        panel->MakePressable(QString::fromUtf8(item.caption));
        Panel[k] = panel;
    }

    PanelFP = new TPanel(QStringLiteral("PanelFP"), QStringLiteral("PanelFP"), 0, this);
    PanelFP->setGeometry(114, 409, 160, 50);
    PanelFP->setFont(Look::Font(16, true));
    PanelFP->SetColours(Qt::white, Look::Purple);

    Panel13 = new TPanel(QStringLiteral("Panel13"), QStringLiteral("Tivalo"), 0, this);
    Panel13->setGeometry(298, 409, 150, 30);
    Panel13->setFont(Look::Font(18, true));
    Panel14 = new TPanel(QStringLiteral("Panel14"), QStringLiteral("Harvel Retail Solutions"), 0, this);
    Panel14->setGeometry(298, 439, 150, 20);
    Panel14->setFont(Look::Font(10, true));
    Panel14->SetColours(Qt::white, Look::Purple);

    Label1 = new TPanel(QStringLiteral("Label1"), QStringLiteral("r3.2"), 0, this);
    Label1->setFrameStyle(QFrame::NoFrame);
    Label1->setAutoFillBackground(false);
    Label1->SetColours(Look::Background, Look::Purple);
    Label1->setFont(Look::Font(13, true));
    Label1->move(499, 430);
    Label1->adjustSize();

    Panel12 = new TPanel(QStringLiteral("Panel12"), QString(), 0, this);
    Panel12->setGeometry(24, 467, 524, 25);
    QFont linkFont = Look::Font(13);
    linkFont.setUnderline(true);
    LabelMail = new TPanel(QStringLiteral("LabelMail"), AppSettings().mailAddress, 0, Panel12);
    LabelWeb = new TPanel(QStringLiteral("LabelWeb"), AppSettings().webAddress, 0, Panel12);
    for (TPanel* label : {LabelMail, LabelWeb}) {
        label->setFrameStyle(QFrame::NoFrame);
        label->setAutoFillBackground(false);
        label->setFont(linkFont);
        label->setCursor(Qt::PointingHandCursor);
        label->adjustSize();
    }
    // Both links are centred vertically in the 25-pixel strip; the web link is right-aligned 8
    // pixels from the 524-pixel strip's end, so a 100-pixel-wide label starts at 416.
    LabelMail->move(8, (25 - LabelMail->height()) / 2);
    LabelWeb->move(524 - 8 - LabelWeb->width(), (25 - LabelWeb->height()) / 2);
    LabelMail->MakePressable(QStringLiteral("E-mail ") + LabelMail->text());
    LabelWeb->MakePressable(QStringLiteral("Web ") + LabelWeb->text());
    connect(LabelMail, &TPanel::Click, this, &TFormMainTivalo::LabelMailClick);
    connect(LabelWeb, &TPanel::Click, this, &TFormMainTivalo::LabelWebClick);

    Panel11 = new TPanel(QStringLiteral("Panel11"),
                         QStringLiteral("SRB: FP-550 FP550+ FP-600 GP-550 T260F  MNE: VG-550 FP-700  "
                                        "BGR: FP-550KL  MKD: AC-550"),
                         0, this);
    // The bottom 25 pixels of the client area: top 523 - 25 = 498, full width.
    Panel11->setGeometry(0, clientHeight - 25, clientWidth, 25);
    Panel11->setFont(Look::Font(11));

    // Keys FormKeyPress does not use return false and reach the focused control.
    new KeyPreview(this, [this](QKeyEvent* e) { return FormKeyPress(KeyChar(e)); });
    Look::CentreOnScreen(this);

    // Every printer exchange goes through this port from now on, traced
    // when the settings ask for it.
    fp_.Link().Attach(&ComPortFiskal, ProgramCommTrace());
}

TFormMainTivalo::~TFormMainTivalo()
{
    // Detached only while the link still uses this window's port, so a port attached after it is
    // not cut off.
    LinkContext& link = fp_.Link();
    if (link.Port() == &ComPortFiskal)
        link.Detach();
}

void TFormMainTivalo::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // shown_ makes the login run only at the first showing; later showings only run the base
    // handler.
    if (!shown_) {
        shown_ = true;
        // No item has the focus at first: Enter starts nothing until Tab
        // (or a digit) chooses.
        setFocus(Qt::OtherFocusReason);
        RunGuarded([this] { FormShow(); });
    }
}

void TFormMainTivalo::FormShow()
{
    // "auto": the printer is searched for before the model window, which
    // then shows the model found.
    if (AppSettings().defaultPort.compare(QLatin1String("auto"), Qt::CaseInsensitive) == 0)
        FormLogin->FindPrinter();
    if (dialogs_.ShowModal(*FormLogin) == Dialogs::ResultCancel)
        dialogs_.Terminate();
    // An empty FoundPort keeps the port set before, the settings' default.
    if (!FormLogin->FoundPort.isEmpty())
        ComPortFiskal.SetPort(FormLogin->FoundPort.toStdString());
    // The index of the login's model list is taken as the FPType; an index outside the table reads
    // as OTHER through FPModelOf.
    FPType = FormLogin->CBFP->currentIndex();
    ComPortFiskal.SetBaudRate(FPModelOf(FPType).baudRate);
    PanelFP->setText(FormLogin->CBFP->currentText());
}

// Every key it handles returns true, even when nothing is bound to it, so the control never sees
// those keys.
bool TFormMainTivalo::FormKeyPress(char key)
{
    switch (key) {
    case 27:
    case '0':
        close();
        return true;
    case '1':
        ReopenPort();
        return true;
    case '4':
        if (FPModelOf(FPType).hasGprs)
            ShowBound(key);
        else
            dialogs_.Information(QStringLiteral("Samo za FP-600!"));
        return true;
    case '2':
    case '3':
    case '5':
    case '6':
    case '7':
    case '8':
    case '9': ShowBound(key); return true;
    // Both cases open the window bound to 'K', the only letter BindKey accepts.
    case 'K':
    case 'k':
        if (QDialog* window = bookWindow_ ? bookWindow_() : nullptr)
            dialogs_.ShowModal(*window);
        return true;
    default:
        return false;
    }
}

void TFormMainTivalo::ReopenPort()
{
    ComPortFiskal.Close();
    // Cancel keeps the settings there were; the port is reopened and the
    // printer identified either way. An open that fails raises its message
    // to the standard error box and nothing further runs.
    ComPortFiskal.ShowSetupDialog(dialogs_);
    ComPortFiskal.Open();
    IdentifyFP();
}

// The qualified name calls the free function from Identification, not this member again.
void TFormMainTivalo::IdentifyFP()
{
    ::IdentifyFP(fp_, dialogs_, FPType, ComPortFiskal.Port(), IdHTTP1);
}

void TFormMainTivalo::FPDiag()
{
    ::FPDiag(fp_, ComPortFiskal.Port(), IdHTTP1);
}

// A second binding of a key replaces the first; any key other than a digit or 'K' is ignored.
void TFormMainTivalo::BindKey(char key, std::function<QDialog*()> window)
{
    if (key >= '0' && key <= '9')
        keyWindow_[key - '0'] = std::move(window);
    else if (key == 'K')
        bookWindow_ = std::move(window);
}

// Only digits reach here, so the index is 0 to 9; an unbound slot or a binder that returns null
// shows nothing.
void TFormMainTivalo::ShowBound(char key)
{
    const auto& find = keyWindow_[key - '0'];
    if (QDialog* window = find ? find() : nullptr)
        dialogs_.ShowModal(*window);
}

void TFormMainTivalo::PanelClick(TPanel* sender)
{
    // Panel7, for example, has tag 7 and so acts as the key '7', ShowBound('7').
    FormKeyPress(static_cast<char>('0' + sender->Tag));
}

void TFormMainTivalo::LabelMailClick()
{
    ShellOpen(QStringLiteral("mailto:") + LabelMail->text());
}

void TFormMainTivalo::LabelWebClick(TPanel* sender)
{
    // The web label's text is opened as it stands, while the mail label gets the mailto: prefix.
    ShellOpen(sender->text());
}

void TFormMainTivalo::closeEvent(QCloseEvent* e)
{
    // Closing the main window ends the run, whatever else is still open.
    dialogs_.Terminate();
    QWidget::closeEvent(e);
}
