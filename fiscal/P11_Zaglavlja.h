#pragma once
// The window of the receipt's header and footer lines: ten lines read from
// the printer, edited, and written back in Latin or in Cyrillic.
#include <QString>
#include <QStringList>

#include "AnsiString.h"
#include "FormBase.h"

class CommandLayer;
class Dialogs;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TFormZaglavlja : public TFormBase {
    Q_OBJECT
public:
    static constexpr int Lines = 10;
    static constexpr int LineLength = 30;

    TFormZaglavlja(CommandLayer& fp, Dialogs& dialogs, QWidget* parent = nullptr);

    QLabel* LabelHeader = nullptr;
    QLabel* LabelFooter = nullptr;
    QLineEdit* EditH[Lines] = {};  // EditH0 .. EditH9
    QPushButton* ButtonMem = nullptr;
    QPushButton* ButtonFromFP = nullptr;
    QPushButton* ButtonToFP = nullptr;
    QCheckBox* CBCir = nullptr;

    // The lines as last written, kept for the whole run.
    QString Memory[Lines];
    // The lines whose last read failed; they stay so until read again.
    bool Unread[Lines] = {};
    // 1251 while "Ćirilica" is ticked, 1250 otherwise.
    int LineCodePage = 1250;

    void FormShow() override;
    void ButtonFromFPClick();
    void ButtonToFPClick();
    void ButtonMemClick();
    void CBCirClick();

    // A line's text as the printer keeps it, and back, in the line code page.
    AnsiString EncodeLine(const QString& text) const;
    QString DecodeLine(const AnsiString& bytes) const;
    // The lines (counted from 1) holding letters the line code page lacks.
    QStringList LinesNotCarried() const;

private:
    void ReadLines();
    void WriteLines();
    CommandLayer& fp_;
    Dialogs& dialogs_;
};

extern TFormZaglavlja* FormZaglavlja;
