#pragma once
// Two lines of text to the customer display.
#include "FormBase.h"

class CommandLayer;
class Dialogs;
class QLineEdit;
class QPushButton;

class TFormServDisp : public TFormBase {
    Q_OBJECT
public:
    TFormServDisp(CommandLayer& fp, Dialogs& dialogs, QWidget* parent = nullptr);

    QLineEdit* LEGore = nullptr;
    QLineEdit* LEDole = nullptr;
    QPushButton* BitBtn1 = nullptr;

    // Enter sends; returns whether the key was used.
    bool FormKeyPress(char key);
    void BitBtn1Click();
    void SendDisplayText();

protected:
    bool PreviewKey(QKeyEvent* e) override;

private:
    CommandLayer& fp_;
    Dialogs& dialogs_;
};

extern TFormServDisp* FormServDisp;
