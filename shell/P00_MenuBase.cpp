#include "P00_MenuBase.h"

#include <QKeyEvent>

#include "KeyPreview.h"
#include "Look.h"
#include "Panel.h"

TFormMenuBase* FormMenuBase = nullptr;

namespace {
// Tops of the nine item rows; row 6's caption panel sits one pixel lower.
constexpr int rowTop[9] = {22, 70, 118, 167, 215, 263, 312, 360, 408};
constexpr int exitTop = 456;
constexpr int numberLeft = 22;
constexpr int captionLeft = 70;
}  // namespace

TFormMenuBase::TFormMenuBase(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormMenuBase"));
    resize(392, 523);
    // Client area 392 x 523; the outer limits 400..408 x 550..561 leave this little play.
    setMinimumSize(392, 523);
    setMaximumSize(400, 534);
    Look::Dress(this, 19);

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
        const QString numberName = QStringLiteral("Panel") + QString::number(k == 9 ? 10 : k);
        const int top = rowTop[k - 1];
        auto [number, caption] = makeRow(numberName, QStringLiteral("Panel%1R").arg(k), QString::number(k),
                                         QStringLiteral("X"), k, top, k == 6 ? top + 1 : top);
        number_[k - 1] = number;
        caption_[k - 1] = caption;
    }
    auto [exitNumber, exitCaption] = makeRow(QStringLiteral("Panel12"), QStringLiteral("Panel13"), QStringLiteral("0"),
                                             QStringLiteral("Izlaz - povratak ( Esc )"), 0, exitTop, exitTop);
    Panel12 = exitNumber;
    Panel13 = exitCaption;

    new KeyPreview(this, [this](QKeyEvent* e) { return FormKeyPress(KeyChar(e)); });
}

void TFormMenuBase::SetItem(int item, const QString& text)
{
    caption_[item - 1]->setText(text);
}

bool TFormMenuBase::FormKeyPress(char key)
{
    switch (key) {
    case 27:
    case '0': reject(); return true;
    case '1': DoItem1(); return true;
    case '2': DoItem2(); return true;
    case '3': DoItem3(); return true;
    case '4': DoItem4(); return true;
    case '5': DoItem5(); return true;
    case '6': DoItem6(); return true;
    case '7': DoItem7(); return true;
    case '8': DoItem8(); return true;
    case '9': DoItem9(); return true;
    default: return false;
    }
}

void TFormMenuBase::PanelClick(TPanel* sender)
{
    FormKeyPress(static_cast<char>('0' + sender->Tag));
}
