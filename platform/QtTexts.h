#pragma once
// Qt's own texts that still reach the windows (the file dialog, the edits'
// context menu, the standard buttons of Qt's dialogs) in Serbian (Latin):
// Debian ships no Serbian translation of Qt.
#include <QTranslator>

class SerbianQtTexts : public QTranslator {
public:
    using QTranslator::QTranslator;
    QString translate(const char* context, const char* sourceText, const char* disambiguation = nullptr,
                      int n = -1) const override;
    bool isEmpty() const override { return false; }
};

// Installs the translation in the application (once).
void InstallSerbianQtTexts();
