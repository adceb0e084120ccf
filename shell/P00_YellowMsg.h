#pragma once
// The alert window: a catalogue text or any text on tooltip yellow, sized to
// the text, on top of everything, closed by any key.
#include <memory>

#include "AnsiString.h"
#include "FormBase.h"

class CommandLayer;
class Dialogs;
class QGroupBox;
class QLabel;
class QLockFile;
class QPushButton;

class TFormYellowMsg : public TFormBase {
    Q_OBJECT
public:
    TFormYellowMsg(CommandLayer& fp, Dialogs& dialogs, QWidget* parent = nullptr);
    ~TFormYellowMsg() override;

    // Caption "MSG - " and 1000 + index; the catalogue text of index. Modal.
    void ShowMsg(int index);
    // Caption "MSG - 9999"; the text as given. Modal.
    void ShowText(const AnsiString& text);
    void ShowText(const char* text) { ShowText(AnsiString(text)); }
    // A text that is already UTF-16 (a message of the system among it).
    void ShowText(const QString& text);

    QGroupBox* GroupBox1 = nullptr;
    QLabel* LabelMsg = nullptr;
    QPushButton* Button1 = nullptr;

    // The name of the lock held while an alert is on screen. It is a
    // QLockFile in the temporary directory, so other programs (and other
    // copies of this tool) can tell that an alert is up.
    static QString LockPath();
    bool HoldsLock() const;

protected:
    void FormShow() override;
    // Every key but a lone modifier closes the alert (Esc as in every window).
    bool PreviewKey(QKeyEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Show(const QString& caption, const QString& text);
    void LayOut();
    void RestoreMinimised();

    Dialogs& dialogs_;
    std::unique_ptr<QLockFile> lock_;
};

extern TFormYellowMsg* FormYellowMsg;
// The alert window; made if the program has not made it yet (in P00_FP.cpp,
// beside the program's command layer and dialogs it is made with).
TFormYellowMsg& AlertWindow();
