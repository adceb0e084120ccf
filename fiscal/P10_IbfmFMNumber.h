#pragma once
// The fiscal module number (IBFM): shows the printer's six characters after
// the model letters, writes new ones with the chosen model's letters.
#include "FormBase.h"

class CommandLayer;
class Dialogs;
class TLabeledEdit;
class TPanel;

class TFormIbfmFPNumber : public TFormBase {
    Q_OBJECT
public:
    TFormIbfmFPNumber(CommandLayer& fp, Dialogs& dialogs, QWidget* parent = nullptr);

    TLabeledEdit* LEditIbfm = nullptr;
    TPanel* Panel1 = nullptr;  // "Upisi u FP"

    void FormShow() override;
    void Panel1Click();

private:
    CommandLayer& fp_;
    Dialogs& dialogs_;
};

extern TFormIbfmFPNumber* FormIbfmFPNumber;
