#include "Panel.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

#include "Guard.h"
#include "Look.h"

namespace {

// A pressable panel reads as a push button that can be pressed; a plain
// panel as static text. Decided at each question: an interface may be made
// (and kept) before the panel becomes pressable.
class PanelAccessible : public QAccessibleWidget {
public:
    explicit PanelAccessible(TPanel* panel) : QAccessibleWidget(panel, QAccessible::StaticText) {}

    QAccessible::Role role() const override
    {
        return Panel()->Pressable() ? QAccessible::Button : QAccessible::StaticText;
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && !widget()->accessibleName().isEmpty())
            return widget()->accessibleName();
        if (t == QAccessible::Name)
            return static_cast<const TPanel*>(widget())->text();
        return QAccessibleWidget::text(t);
    }

    QStringList actionNames() const override
    {
        const QStringList own = QAccessibleWidget::actionNames();
        return Panel()->Pressable() ? QStringList{pressAction()} + own : own;
    }

    void doAction(const QString& name) override
    {
        if (name == pressAction() && Panel()->Pressable())
            Panel()->Press();
        else
            QAccessibleWidget::doAction(name);
    }

private:
    TPanel* Panel() const { return static_cast<TPanel*>(widget()); }
};

QAccessibleInterface* PanelAccessibleFactory(const QString& className, QObject* object)
{
    if (className != QLatin1String("TPanel"))
        return nullptr;
    auto* panel = qobject_cast<TPanel*>(object);
    return panel ? new PanelAccessible(panel) : nullptr;
}

}  // namespace

TPanel::TPanel(const QString& name, const QString& caption, int tag, QWidget* parent)
    : QLabel(caption, parent), Tag(tag)
{
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(PanelAccessibleFactory);
        return true;
    }();
    (void)factoryInstalled;
    setObjectName(name);
    setAlignment(Qt::AlignCenter);
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(2);
    setAutoFillBackground(true);
    setTextFormat(Qt::PlainText);
    SetColours(Look::Purple, Qt::white);
}

void TPanel::SetColours(const QColor& background, const QColor& text)
{
    QPalette p = palette();
    p.setColor(QPalette::Window, background);
    p.setColor(QPalette::WindowText, text);
    setPalette(p);
}

void TPanel::MakePressable(const QString& accessibleName)
{
    pressable_ = true;
    // Tab only: a click that left the focus here would arm Enter and Space
    // to run the item a second time (a second X report, more paper).
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(accessibleName);
}

void TPanel::Press()
{
    RunGuarded([this] { emit Click(this); });
}

void TPanel::mousePressEvent(QMouseEvent* e)
{
    pressed_ = e->button() == Qt::LeftButton;
    QLabel::mousePressEvent(e);
}

void TPanel::mouseReleaseEvent(QMouseEvent* e)
{
    // A click is a press and a release of the left button over the panel.
    const bool click = pressed_ && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint());
    pressed_ = false;
    QLabel::mouseReleaseEvent(e);
    if (click)
        Press();
}

void TPanel::keyPressEvent(QKeyEvent* e)
{
    const int key = e->key();
    const bool press = key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter;
    if (pressable_ && press && !e->isAutoRepeat() && (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        Press();
        return;
    }
    QLabel::keyPressEvent(e);
}

void TPanel::paintEvent(QPaintEvent* e)
{
    QLabel::paintEvent(e);
    if (!hasFocus())
        return;
    // The look stays as it is; the focused panel only carries the usual
    // dotted focus frame inside its border.
    QStylePainter painter(this);
    QStyleOptionFocusRect option;
    option.initFrom(this);
    option.rect = contentsRect().adjusted(2, 2, -2, -2);
    option.backgroundColor = palette().color(QPalette::Window);
    painter.drawPrimitive(QStyle::PE_FrameFocusRect, option);
}
