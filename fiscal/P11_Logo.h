#pragma once
// The window of the graphic logo: a monochrome bitmap loaded from a file,
// shown with its share of black dots, and uploaded to the printer.
#include <QLocale>
#include <QString>
#include <functional>

#include "FormBase.h"
#include "LogoPicture.h"
#include "LogoUpload.h"

class CommandLayer;
class Dialogs;
class QGroupBox;
class QImage;
class QLabel;
class QPushButton;

// "% crnog: " and the share of black dots with two decimals in the locale's notation.
QString BlackShareText(int blackDots, const QLocale& locale = QLocale());

class TFormLogo : public TFormBase {
    Q_OBJECT
public:
    TFormLogo(CommandLayer& fp, Dialogs& dialogs, QWidget* parent = nullptr);

    QPushButton* Button2 = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QLabel* Image1 = nullptr;
    QLabel* Label1 = nullptr;
    QPushButton* ButtonUpisi = nullptr;

    // The file dialog: its filter as "description|pattern", and what runs it
    // (given the filter, returns the chosen file or an empty text when the
    // user cancelled). Tests replace the runner.
    struct TOpenDialog {
        QString Filter;
        std::function<QString(const QString& filter)> Run;
    } OpenDialog1;

    // The dots of the loaded picture; empty before one is loaded.
    LogoDots Dots;

    void FormShow() override;
    void Button2Click();
    void ButtonUpisiClick();

    // Loads the picture; false (after an error box naming the file) when the
    // file cannot be read as a picture, and then nothing changes.
    bool LoadPicture(const QString& fileName);

private:
    CommandLayer& fp_;
    Dialogs& dialogs_;
};

extern TFormLogo* FormLogo;
