#pragma once
// The date range of the periodic report, typed as DDMMYY.
#include "FormBase.h"

class CommandLayer;
class Dialogs;
class QGroupBox;
class QLineEdit;

class TFormParam : public TFormBase {
    Q_OBJECT
public:
    TFormParam(CommandLayer& fp, Dialogs& dialogs, QWidget* parent = nullptr);

    QGroupBox* GroupBox1 = nullptr;
    QLineEdit* LEditOd = nullptr;
    QLineEdit* LEditDo = nullptr;

    void FormShow() override;
    bool FormKeyPress(char key);

    // Esc and the title-bar button give the cancel result.
    void reject() override;

protected:
    bool PreviewKey(QKeyEvent* e) override;
};

extern TFormParam* FormParam;
