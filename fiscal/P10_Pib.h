#pragma once
// The taxpayer's tax number (PIB): shows the printer's, writes a new one.
#include <QDialog>

class QKeyEvent;
class QPushButton;
class TLabeledEdit;

class TFormPib : public QDialog {
    Q_OBJECT
public:
    explicit TFormPib(QWidget* parent = nullptr);

    TLabeledEdit* LEditPib = nullptr;
    QPushButton* ButtonUpisi = nullptr;

    void FormShow();
    // Esc closes the window; returns whether the key was used.
    bool FormKeyPress(char key);
    // True when the key typed into the PIB edit is discarded: anything but
    // the digits and Backspace.
    bool LEditPibKeyPress(const QKeyEvent* e) const;
    void ButtonUpisiClick();

protected:
    void showEvent(QShowEvent* e) override;
    // The PIB edit's own key filter runs here.
    bool eventFilter(QObject* watched, QEvent* event) override;
};

extern TFormPib* FormPib;
