#include "Panel.h"

#include <QMouseEvent>

#include "Guard.h"
#include "Look.h"

TPanel::TPanel(const QString& name, const QString& caption, int tag, QWidget* parent)
    : QLabel(caption, parent), Tag(tag)
{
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
        RunGuarded([this] { emit Click(this); });
}
