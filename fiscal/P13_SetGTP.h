#pragma once
// The small window that writes the date of the printer's next technical
// inspection (GTP).
#include <QDialog>

class QDateEdit;
class QKeyEvent;
class QPushButton;

class TFormSetGTP : public QDialog {
    Q_OBJECT
public:
    explicit TFormSetGTP(QWidget* parent = nullptr);

    QDateEdit* DTPDatum = nullptr;
    QPushButton* Button1 = nullptr;

    void FormShow();
    bool FormKeyPress(QKeyEvent* e);
    void Button1Click();

protected:
    void showEvent(QShowEvent* e) override;
};

extern TFormSetGTP* FormSetGTP;
