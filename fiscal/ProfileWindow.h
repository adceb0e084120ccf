#pragma once
// The shop profile window: "Sačuvaj profil" reads the printer's header
// lines and taxes into a profile file; "Primeni profil" checks a profile
// file, shows what it would change (reads only), and after a question
// writes the header lines and taxes that differ, the logo and every article.
#include <QString>
#include <functional>

#include "FormBase.h"

class CommandLayer;
class Dialogs;

class QLabel;
class QPlainTextEdit;
class QPushButton;

class TFormProfile : public TFormBase {
    Q_OBJECT
public:
    // Reads and writes the printer through fp and asks and tells through dialogs.
    TFormProfile(CommandLayer& fp, Dialogs& dialogs, QWidget* parent = nullptr);

    QLabel* LabelInfo = nullptr;
    QPushButton* ButtonSacuvaj = nullptr;
    QPushButton* ButtonPrimeni = nullptr;
    QPlainTextEdit* MemoIzmene = nullptr;  // the dry run's listing and the report, read-only

    // The file choice: given the filter, the chosen file or an empty text
    // when the user cancelled. Tests replace them.
    std::function<QString(const QString& filter)> OpenFile;
    std::function<QString(const QString& filter)> SaveFile;

    void FormShow() override;
    void ButtonSacuvajClick();
    void ButtonPrimeniClick();

    // The two actions on a file already chosen.
    void SaveTo(const QString& fileName);
    void ApplyFrom(const QString& fileName);

private:
    CommandLayer& fp_;
    Dialogs& dialogs_;
};

extern TFormProfile* FormProfile;
