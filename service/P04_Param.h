#pragma once
// The date range of the periodic report, typed as DDMMYY.
#include <QDialog>

class QGroupBox;
class QLineEdit;

class TFormParam : public QDialog {
    Q_OBJECT
public:
    explicit TFormParam(QWidget* parent = nullptr);

    QGroupBox* GroupBox1 = nullptr;
    QLineEdit* LEditOd = nullptr;
    QLineEdit* LEditDo = nullptr;

    void FormShow();
    bool FormKeyPress(char key);

    void reject() override;

protected:
    void showEvent(QShowEvent* e) override;
};

extern TFormParam* FormParam;
