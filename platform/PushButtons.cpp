/*
 * Makes push buttons neither default nor auto-default and gives each a child filter that clicks it
 * on Return or Enter while it has the focus; NoDefaultButtons applies NoDefaultButton to every
 * push button under a window.
 */
#include "PushButtons.h"

#include <QKeyEvent>
#include <QPushButton>

namespace {

// A button that is not auto-default ignores Enter; this presses it, as the
// space bar does.
class EnterPresses : public QObject {
public:
    static constexpr const char* Name = "EnterPresses";

    explicit EnterPresses(QPushButton* button) : QObject(button), button_(button)
    {
        setObjectName(QLatin1String(Name));
        button->installEventFilter(this);
    }

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter)
            return false;
        button_->click();
        return true;
    }

private:
    QPushButton* button_;
};

}  // namespace

void NoDefaultButton(QPushButton* button)
{
    button->setAutoDefault(false);
    button->setDefault(false);
    // The filter's object name marks it, so a button passed twice gets one filter and one click
    // per key.
    if (!button->findChild<QObject*>(QLatin1String(EnterPresses::Name), Qt::FindDirectChildrenOnly))
        new EnterPresses(button);
}

void NoDefaultButtons(QWidget* window)
{
    for (QPushButton* button : window->findChildren<QPushButton*>())
        NoDefaultButton(button);
}
