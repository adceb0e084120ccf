#pragma once
// The small window that writes the date of the printer's next technical
// inspection (GTP).
#include "FormBase.h"

class CommandLayer;
class Dialogs;
class QDateEdit;
class QPushButton;

class TFormSetGTP : public TFormBase {
    Q_OBJECT
public:
    TFormSetGTP(CommandLayer& fp, Dialogs& dialogs, QWidget* parent = nullptr);

    QDateEdit* DTPDatum = nullptr;
    QPushButton* Button1 = nullptr;

    void FormShow() override;
    void Button1Click();

private:
    CommandLayer& fp_;
    Dialogs& dialogs_;
};

extern TFormSetGTP* FormSetGTP;
