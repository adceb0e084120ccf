#pragma once
// The record range and option of the fiscal memory report.
#include "FormBase.h"

class CommandLayer;
class Dialogs;
class ItemRadioGroup;
class QGroupBox;
class QLineEdit;

class TFormParamCmd73 : public TFormBase {
    Q_OBJECT
public:
    TFormParamCmd73(CommandLayer& fp, Dialogs& dialogs, QWidget* parent = nullptr);

    QGroupBox* GroupBox1 = nullptr;
    QLineEdit* LEditOd = nullptr;
    QLineEdit* LEditDo = nullptr;
    ItemRadioGroup* RadioGroup1 = nullptr;

    void FormShow() override;
    bool FormKeyPress(char key);

    // Esc and the title-bar button give the cancel result.
    void reject() override;

protected:
    bool PreviewKey(QKeyEvent* e) override;
};

extern TFormParamCmd73* FormParamCmd73;
