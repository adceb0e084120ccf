/*
 * Pairs a line edit with a caption label that is a sibling in the same parent. Place puts the edit
 * and then moves the label three pixels above it or to its left.
 */
#include "LabeledEdit.h"

#include <QLabel>

namespace {
constexpr int labelSpacing = 3;
}  // namespace

TLabeledEdit::TLabeledEdit(const QString& name, const QString& caption, QWidget* parent, LabelPosition position)
    : QLineEdit(parent), position_(position)
{
    setObjectName(name);
    EditLabel = new QLabel(caption, parent);
    EditLabel->setObjectName(name + QStringLiteral("Label"));
    EditLabel->setTextFormat(Qt::PlainText);
    EditLabel->setBuddy(this);
    setAccessibleName(caption.trimmed());
}

void TLabeledEdit::Place(int left, int top, int width, int height)
{
    setGeometry(left, top, width, height);
    EditLabel->adjustSize();
    // On the left side, the label is centred on the edit: a 26-pixel edit with a 16-pixel label
    // puts the label at top + 5.
    if (position_ == LabelPosition::Above)
        EditLabel->move(left, top - EditLabel->height() - labelSpacing);
    else
        EditLabel->move(left - EditLabel->width() - labelSpacing, top + (height - EditLabel->height()) / 2);
}
