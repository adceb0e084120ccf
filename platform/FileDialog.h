#pragma once
// The file choice of the tool's windows: the toolkit's own dialog, not the
// desktop's, so its labels are Serbian whatever the system's language.
#include <QString>

class QWidget;

// Shows the dialog modally and returns the file chosen, empty after
// "Odustani". save: a name that need not exist yet, with defaultSuffix
// added when none is typed.
QString ChooseFile(QWidget* parent, const QString& title, const QString& filter, bool save,
                   const QString& defaultSuffix = QString());
