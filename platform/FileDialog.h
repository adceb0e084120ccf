#pragma once
// The file choice of the tool's windows. On Windows' own window system it is
// Windows' dialog (Desktop, Documents, network places); elsewhere, and in the
// tests, the toolkit's, with Serbian labels whatever the system's language.
// It opens in the files folder, where the tool's own files are.
#include <QString>

class QWidget;

// Shows the dialog modally and returns the file chosen, empty after
// "Odustani". save: a name that need not exist yet, with defaultSuffix
// added when none is typed.
QString ChooseFile(QWidget* parent, const QString& title, const QString& filter, bool save,
                   const QString& defaultSuffix = QString());
