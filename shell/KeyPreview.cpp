#include "KeyPreview.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

#include "Guard.h"

KeyPreview::KeyPreview(QWidget* window, std::function<bool(QKeyEvent*)> handler)
    : QObject(window), window_(window), handler_(std::move(handler))
{
    QCoreApplication::instance()->installEventFilter(this);
}

bool KeyPreview::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (widget->window() != window_)
        return false;
    // An unused key goes on to the control (and, as it propagates to the
    // parents, past this filter again; the handler ignores it again).
    bool used = true;  // a key whose handler failed is not passed on
    RunGuarded([&] { used = handler_(static_cast<QKeyEvent*>(event)); });
    return used;
}

char KeyChar(const QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_Escape: return 27;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    default: break;
    }
    const QString text = e->text();
    if (text.size() == 1 && text[0].unicode() < 128)
        return static_cast<char>(text[0].unicode());
    return 0;
}
