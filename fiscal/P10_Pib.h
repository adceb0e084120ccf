#pragma once
// The taxpayer's tax number (PIB): shows the printer's, writes a new one.
#include "FormBase.h"

class CommandLayer;
class Dialogs;
class QPushButton;
class TLabeledEdit;

class TFormPib : public TFormBase {
    Q_OBJECT
public:
    TFormPib(CommandLayer& fp, Dialogs& dialogs, QWidget* parent = nullptr);

    TLabeledEdit* LEditPib = nullptr;
    QPushButton* ButtonUpisi = nullptr;

    void FormShow() override;
    void ButtonUpisiClick();

private:
    CommandLayer& fp_;
    Dialogs& dialogs_;
};

extern TFormPib* FormPib;
