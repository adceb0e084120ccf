#pragma once
// The small window that asks for one article number (and whether a test
// sale is voided again).
#include "FormBase.h"

class CommandLayer;
class Dialogs;
class QCheckBox;
class QLineEdit;

class TFormServInputPLU : public TFormBase {
    Q_OBJECT
public:
    TFormServInputPLU(CommandLayer& fp, Dialogs& dialogs, QWidget* parent = nullptr);

    QLineEdit* EditPLU = nullptr;
    QCheckBox* CBStorno = nullptr;

    void FormShow() override;
    // Enter closes with the OK result.
    bool FormKeyPress(char key);

    // Esc and the title-bar button give the cancel result.
    void reject() override;

protected:
    bool PreviewKey(QKeyEvent* e) override;
};

extern TFormServInputPLU* FormServInputPLU;
