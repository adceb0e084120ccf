#pragma once
// A combo box named for screen readers. On Linux Qt gives a combo box's
// current text as its accessible name (the label is left to a relation), so
// a screen reader reads "19200" with nothing to say what it is. A combo box
// named here reports its name as the name and its text as the value.
class QComboBox;
class QString;

void NameCombo(QComboBox* box, const QString& name);
