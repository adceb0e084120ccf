/*
 * Builds a numbered sub-menu window of nine item rows and an exit row, each row a pair of panels
 * tagged with its digit. A concrete menu fills rows through AddItem. Keys arrive through
 * PreviewKey and clicks through PanelClick, and both end in FormKeyPress, so typing a digit and
 * clicking its row do the same thing. Digit 0 closes the dialog, and 1 to 9 run the row's handler
 * when one is set.
 */
#include "P00_MenuBase.h"

#include <QKeyEvent>

#include "Dialogs.h"
#include "KeyPreview.h"
#include "Panel.h"

TFormMenuBase* FormMenuBase = nullptr;

namespace {
// Tops of the nine item rows; row 6's caption panel sits one pixel lower.
constexpr int rowTop[9] = {22, 70, 118, 167, 215, 263, 312, 360, 408};
constexpr int exitTop = 456;
constexpr int numberLeft = 22;
constexpr int captionLeft = 70;
}  // namespace

TFormMenuBase::TFormMenuBase(CommandLayer& fp, Dialogs& dialogs, QWidget* parent)
    : TFormBase(parent, {"FormMenuBase", nullptr, {392, 523}, FormFrame::Border::Free}, 19), fp_(fp), dialogs_(dialogs)
{
    // Client area 392 x 523; the outer limits 400..408 x 550..561 leave this little play.
    setMinimumSize(392, 523);
    setMaximumSize(400, 534);

    auto makeRow = [this](const QString& numberName, const QString& captionName, const QString& digit,
                          const QString& text, int tag, int top, int captionTop) {
        auto* number = new TPanel(numberName, digit, tag, this);
        number->setGeometry(numberLeft, top, 41, 41);
        number->setFont(Look::Font(19));
        auto* caption = new TPanel(captionName, text, tag, this);
        caption->setGeometry(captionLeft, captionTop, 300, 41);
        caption->setFont(Look::Font(16));
        connect(number, &TPanel::Click, this, &TFormMenuBase::PanelClick);
        connect(caption, &TPanel::Click, this, &TFormMenuBase::PanelClick);
        return std::pair{number, caption};
    };
    for (int k = 1; k <= 9; ++k) {
        // Item 9's number panel is named Panel10. For example, k = 9 gives the names Panel10 and
        // Panel9R, both tagged 9.
        const QString numberName = QStringLiteral("Panel") + QString::number(k == 9 ? 10 : k);
        const int top = rowTop[k - 1];
        auto [number, caption] = makeRow(numberName, QStringLiteral("Panel%1R").arg(k), QString::number(k),
                                         QStringLiteral("X"), k, top, k == 6 ? top + 1 : top);
        number_[k - 1] = number;
        caption_[k - 1] = caption;
    }
    // The exit row is tagged 0, so a click on it reaches FormKeyPress as the key '0' and closes
    // the menu.
    auto [exitNumber, exitCaption] = makeRow(QStringLiteral("Panel12"), QStringLiteral("Panel13"), QStringLiteral("0"),
                                             QStringLiteral("Izlaz - povratak ( Esc )"), 0, exitTop, exitTop);
    Panel12 = exitNumber;
    Panel13 = exitCaption;
    Panel13->MakePressable(QStringLiteral("0 Izlaz - povratak"));
}

void TFormMenuBase::AddItem(int item, const QString& text, std::function<void()> handler)
{
    // item is not range-checked here and must be 1..9, because item - 1 indexes the nine-entry
    // arrays directly.
    caption_[item - 1]->setText(text);
    caption_[item - 1]->MakePressable(QString::number(item) + QLatin1Char(' ') + text);
    handler_[item - 1] = std::move(handler);
}

bool TFormMenuBase::RunItem(int item)
{
    // An item never passed to AddItem still has an empty handler and is refused here.
    if (item < 1 || item > 9 || !handler_[item - 1])
        return false;
    handler_[item - 1]();
    return true;
}

bool TFormMenuBase::PreviewKey(QKeyEvent* e)
{
    return FormKeyPress(KeyChar(e));
}

bool TFormMenuBase::FormKeyPress(char key)
{
    if (key == '0') {
        reject();
        return true;
    }
    if (key < '1' || key > '9')
        return false;
    RunItem(key - '0');  // a digit of an item not offered does nothing
    return true;
}

void TFormMenuBase::PanelClick(TPanel* sender)
{
    // The panel's tag becomes its digit: Tag 4 gives '4' and runs item 4, and Tag 0 gives '0' and
    // closes.
    FormKeyPress(static_cast<char>('0' + sender->Tag));
}

bool TFormMenuBase::ConfirmDailyReport()
{
    return dialogs_.ConfirmIrreversible(QStringLiteral("Da li zelite dnevni izvestaj (Z)?"));
}
