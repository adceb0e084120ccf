#pragma once
// The fiscal module number (IBFM): shows the printer's six characters after
// the model letters, writes new ones with the chosen model's letters.
#include <QDialog>

class TLabeledEdit;
class TPanel;

class TFormIbfmFPNumber : public QDialog {
    Q_OBJECT
public:
    explicit TFormIbfmFPNumber(QWidget* parent = nullptr);

    TLabeledEdit* LEditIbfm = nullptr;
    TPanel* Panel1 = nullptr;  // "Upisi u FP"

    void FormShow();
    // Esc closes the window; returns whether the key was used.
    bool FormKeyPress(char key);
    void Panel1Click();

protected:
    void showEvent(QShowEvent* e) override;
};

extern TFormIbfmFPNumber* FormIbfmFPNumber;
