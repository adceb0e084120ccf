/*
 * Creates a caption label and a read-only edit under parent, puts the label 24 pixels above the
 * edit's rectangle at the same width, and links the two as buddies.
 */
#include "KeyedEdit.h"

#include <QLabel>
#include <QLineEdit>

#include "FormBase.h"

QLineEdit* KeyedEdit(QWidget* parent, const QString& name, const QString& caption, const QRect& place, int maxLength)
{
    auto* label = new QLabel(caption, parent);
    label->setGeometry(place.left(), place.top() - 24, place.width(), 22);
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setGeometry(place);
    edit->setReadOnly(true);  // filled by the window's key handler only
    TFormBase::KeepTabStop(edit);
    edit->setMaxLength(maxLength);
    label->setBuddy(edit);
    return edit;
}
