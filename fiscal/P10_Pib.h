#pragma once
// The taxpayer's tax number (PIB): shows the printer's, writes a new one.
#include "FormBase.h"

class QPushButton;
class TLabeledEdit;

class TFormPib : public TFormBase {
    Q_OBJECT
public:
    explicit TFormPib(QWidget* parent = nullptr);

    TLabeledEdit* LEditPib = nullptr;
    QPushButton* ButtonUpisi = nullptr;

    void FormShow() override;
    void ButtonUpisiClick();
};

extern TFormPib* FormPib;
