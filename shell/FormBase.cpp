#include "FormBase.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPushButton>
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
        if ((type != QEvent::KeyPress && type != QEvent::Show) || !watched->isWidgetType())
            return false;
        auto* widget = static_cast<QWidget*>(watched);
        if (widget->window() != form_)
            return false;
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

TFormBase::TFormBase(QWidget* parent, int fontPixelSize, const QColor& background) : QDialog(parent)
{
    Look::Dress(this, fontPixelSize, background);
    new FormBaseEvents(this);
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
    Look::CentreOnScreen(this);
    RunGuarded([this] { FormShow(); });
}
