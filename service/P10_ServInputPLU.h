#pragma once
// The small window that asks for one article number (and whether a test
// sale is voided again).
#include <QDialog>

class QCheckBox;
class QLineEdit;

class TFormServInputPLU : public QDialog {
    Q_OBJECT
public:
    explicit TFormServInputPLU(QWidget* parent = nullptr);

    QLineEdit* EditPLU = nullptr;
    QCheckBox* CBStorno = nullptr;

    void FormShow();
    // Enter closes with the OK result, Esc with the cancel result.
    bool FormKeyPress(char key);
    // Drops every key but the digits and Backspace.
    static bool EditPLUKeyPress(char key);

protected:
    void showEvent(QShowEvent* e) override;
};

extern TFormServInputPLU* FormServInputPLU;
