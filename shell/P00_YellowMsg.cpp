#include "P00_YellowMsg.h"

#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLockFile>
#include <QPushButton>
#include <QTimer>

#include "Codepage.h"
#include "Dialogs.h"
#include "Look.h"
#include "P00_msg.h"

TFormYellowMsg* FormYellowMsg = nullptr;

namespace {
constexpr int labelLeft = 16;
constexpr int labelTop = 24;
constexpr int buttonWidth = 100;
constexpr int buttonHeight = 30;
constexpr int narrowLabel = 230;
constexpr int minimumLabel = 260;
}  // namespace

TFormYellowMsg::TFormYellowMsg(CommandLayer& /*fp*/, Dialogs& dialogs, QWidget* parent)
    : TFormBase(parent, {"FormYellowMsg", "Vazna poruka"}, 13, Look::Tooltip), dialogs_(dialogs)
{

    GroupBox1 = new QGroupBox(this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    LabelMsg = new QLabel(GroupBox1);
    LabelMsg->setObjectName(QStringLiteral("LabelMsg"));
    LabelMsg->setTextFormat(Qt::PlainText);
    LabelMsg->setFont(Look::Font(13));
    Button1 = new QPushButton(QStringLiteral("OK"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setFont(Look::Font(16));
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
}

TFormYellowMsg::~TFormYellowMsg() = default;

QString TFormYellowMsg::LockPath()
{
    return QDir::temp().filePath(QStringLiteral("YellowMsg.lock"));
}

bool TFormYellowMsg::HoldsLock() const
{
    return lock_ && lock_->isLocked();
}

void TFormYellowMsg::ShowMsg(int index)
{
    Show(QStringLiteral("MSG - ") + QString::number(index + 1000), FromAnsi(MsgTable->GetText(index)));
}

void TFormYellowMsg::ShowText(const AnsiString& text)
{
    ShowText(FromAnsi(text));
}

void TFormYellowMsg::ShowText(const QString& text)
{
    Show(QStringLiteral("MSG - 9999"), EndOfRunNote(text, dialogs_.TerminateRequested()));
}

void TFormYellowMsg::Show(const QString& caption, const QString& text)
{
    setWindowTitle(caption);
    LabelMsg->setText(text);
    LayOut();  // sized before it appears, so it comes up centred
    // Shown even when the run is about to end: it may be what explains why.
    dialogs_.ShowMessageWindow(*this);
}

void TFormYellowMsg::FormShow()
{
    // Held, never waited on: it only tells that an alert is on screen. Another
    // copy of the tool showing an alert at the same time keeps its own.
    lock_ = std::make_unique<QLockFile>(LockPath());
    lock_->setStaleLockTime(0);
    lock_->tryLock(0);

    RestoreMinimised();
    // A minimise clicked during the exchange before this alert is processed
    // only once the alert runs its loop: watch for it while the alert is up.
    qApp->installEventFilter(this);
    raise();
    activateWindow();
    LayOut();
}

void TFormYellowMsg::RestoreMinimised()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != this && w->isVisible() && w->isMinimized())
            w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
}

bool TFormYellowMsg::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::WindowStateChange && isVisible()) {
        auto* w = qobject_cast<QWidget*>(watched);
        if (w && w != this && w->isWindow() && w->isMinimized()) {
            // Restored once the minimise has been carried out, then the alert comes back on top.
            QTimer::singleShot(0, this, [this] {
                if (!isVisible())
                    return;
                RestoreMinimised();
                raise();
                activateWindow();
            });
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFormYellowMsg::LayOut()
{
    Button1->resize(buttonWidth, buttonHeight);
    LabelMsg->adjustSize();
    LabelMsg->move(labelLeft, labelTop);
    if (LabelMsg->width() < narrowLabel)
        LabelMsg->resize(minimumLabel, LabelMsg->height());
    const int groupHeight = LabelMsg->height() + 2 * labelTop;
    const int clientWidth = LabelMsg->width() + 32;
    const int clientHeight = groupHeight + buttonHeight + 32;
    GroupBox1->setGeometry(0, 0, clientWidth, groupHeight);
    setFixedSize(clientWidth, clientHeight);
    Button1->move((clientWidth - buttonWidth) / 2, groupHeight + 16);
}

bool TFormYellowMsg::PreviewKey(QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_Meta:
    case Qt::Key_AltGr:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
        return false;  // a modifier alone types nothing
    default:
        accept();
        return true;
    }
}

void TFormYellowMsg::hideEvent(QHideEvent* e)
{
    qApp->removeEventFilter(this);
    if (lock_) {
        lock_->unlock();
        lock_.reset();
    }
    QDialog::hideEvent(e);
}
