#pragma once
// The small window that writes the date of the printer's next technical
// inspection (GTP).
#include "FormBase.h"

class QDateEdit;
class QPushButton;

class TFormSetGTP : public TFormBase {
    Q_OBJECT
public:
    explicit TFormSetGTP(QWidget* parent = nullptr);

    QDateEdit* DTPDatum = nullptr;
    QPushButton* Button1 = nullptr;

    void FormShow() override;
    void Button1Click();
};

extern TFormSetGTP* FormSetGTP;
