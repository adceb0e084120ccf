#include "FormBase.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <QShowEvent>

#include "Guard.h"
#include "PushButtons.h"

// Sees the events of the window's widgets before they do: the keys (so that
// Esc and the window's own keys are not swallowed by an edit or a list) and
// the showing of a push button made after the window was shown.
class FormBaseEvents : public QObject {
public:
    explicit FormBaseEvents(TFormBase* form) : QObject(form), form_(form)
    {
        QCoreApplication::instance()->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if ((type != QEvent::KeyPress && type != QEvent::Show && type != QEvent::ReadOnlyChange) ||
            !watched->isWidgetType())
            return false;
        auto* widget = static_cast<QWidget*>(watched);
        if (widget->window() != form_)
            return false;
        if (type == QEvent::ReadOnlyChange) {
            TFormBase::FollowReadOnly(widget);
            return false;
        }
        if (type == QEvent::Show) {
            if (auto* button = qobject_cast<QPushButton*>(widget))
                NoDefaultButton(button);
            return false;
        }
        // An unused key goes on to the control (and, as it propagates to the
        // parents, past this filter again; the window ignores it again).
        bool used = true;  // a key whose handler failed is not passed on
        RunGuarded([&] { used = form_->KeyPress(static_cast<QKeyEvent*>(event)); });
        return used;
    }

private:
    TFormBase* form_;
};

TFormBase::TFormBase(QWidget* parent, const FormFrame& frame, int fontPixelSize, const QColor& background)
    : QDialog(parent)
{
    Look::Dress(this, fontPixelSize, background);
    new FormBaseEvents(this);
    setObjectName(QString::fromLatin1(frame.name));
    if (frame.caption)
        setWindowTitle(QString::fromUtf8(frame.caption));
    if (frame.border == FormFrame::Border::Dialog)
        setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    if (!frame.size.isValid())
        return;
    if (frame.border == FormFrame::Border::Free)
        resize(frame.size);
    else
        setFixedSize(frame.size);
}

namespace {
constexpr const char* keepTabStop = "keepTabStop";
}  // namespace

void TFormBase::KeepTabStop(QWidget* edit)
{
    edit->setProperty(keepTabStop, true);
    edit->setFocusPolicy(Qt::StrongFocus);
}

void TFormBase::FollowReadOnly(QWidget* widget)
{
    // Tab passes read-only fields by; a click still focuses them, so their
    // text can be selected and copied.
    auto* edit = qobject_cast<QLineEdit*>(widget);
    if (!edit || edit->property(keepTabStop).toBool())
        return;
    QWidget* owner = edit->parentWidget();  // the edit inside a date or combo box is theirs
    if (qobject_cast<QAbstractSpinBox*>(owner) || qobject_cast<QComboBox*>(owner))
        return;
    edit->setFocusPolicy(edit->isReadOnly() ? Qt::ClickFocus : Qt::StrongFocus);
}

QWidget* TFormBase::FirstEditable() const
{
    auto editable = [](QWidget* w) {
        if (auto* edit = qobject_cast<QLineEdit*>(w))
            return !edit->isReadOnly();
        if (auto* spin = qobject_cast<QAbstractSpinBox*>(w))
            return !spin->isReadOnly();
        if (auto* text = qobject_cast<QTextEdit*>(w))
            return !text->isReadOnly();
        return qobject_cast<QComboBox*>(w) || qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w);
    };
    for (QWidget* w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain()) {
        if (!w->isEnabled() || !w->isVisibleTo(this) || !(w->focusPolicy() & Qt::TabFocus) || !editable(w))
            continue;
        // A choice among radio buttons is entered at the chosen one.
        if (auto* radio = qobject_cast<QRadioButton*>(w); radio && radio->autoExclusive() && !radio->isChecked())
            for (QRadioButton* sibling : radio->parentWidget()->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly))
                if (sibling->isChecked())
                    return sibling;
        return w;
    }
    return nullptr;
}

bool TFormBase::PreviewKey(QKeyEvent*)
{
    return false;
}

bool TFormBase::KeyPress(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        reject();
        return true;
    }
    return PreviewKey(e);
}

void TFormBase::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (e->spontaneous())
        return;
    // Before the dialog picks a default among the auto-default buttons, which
    // it does right after this event.
    NoDefaultButtons(this);
    for (QLineEdit* edit : findChildren<QLineEdit*>())
        FollowReadOnly(edit);
    Look::CentreOnScreen(this);
    // Whatever had the focus at the last showing is forgotten; FormShow may
    // choose, otherwise the first editable field (or nothing) has it.
    if (QWidget* focus = focusWidget())
        focus->clearFocus();
    RunGuarded([this] { FormShow(); });
    if (!focusWidget() || focusWidget() == this) {
        QWidget* first = FirstEditable();
        (first ? first : static_cast<QWidget*>(this))->setFocus(Qt::OtherFocusReason);
    }
}
