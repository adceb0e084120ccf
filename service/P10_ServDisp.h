#pragma once
// Two lines of text to the customer display.
#include <QDialog>

class QLineEdit;
class QPushButton;

class TFormServDisp : public QDialog {
    Q_OBJECT
public:
    explicit TFormServDisp(QWidget* parent = nullptr);

    QLineEdit* LEGore = nullptr;
    QLineEdit* LEDole = nullptr;
    QPushButton* BitBtn1 = nullptr;

    // Enter sends, Esc closes; returns whether the key was used.
    bool FormKeyPress(char key);
    void BitBtn1Click();
    void SendDisplayText();
};

extern TFormServDisp* FormServDisp;
