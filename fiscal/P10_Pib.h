#pragma once
// The taxpayer's tax number (PIB): shows the printer's, writes a new one.
#include "FormBase.h"

class QKeyEvent;
class QPushButton;
class TLabeledEdit;

class TFormPib : public TFormBase {
    Q_OBJECT
public:
    explicit TFormPib(QWidget* parent = nullptr);

    TLabeledEdit* LEditPib = nullptr;
    QPushButton* ButtonUpisi = nullptr;

    void FormShow() override;
    // True when the key typed into the PIB edit is discarded: anything but
    // the digits and Backspace.
    bool LEditPibKeyPress(const QKeyEvent* e) const;
    void ButtonUpisiClick();

protected:
    // The PIB edit's own key filter runs here.
    bool eventFilter(QObject* watched, QEvent* event) override;
};

extern TFormPib* FormPib;
