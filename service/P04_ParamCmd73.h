#pragma once
// The record range and option of the fiscal memory report.
#include <QDialog>

class ItemRadioGroup;
class QGroupBox;
class QLineEdit;

class TFormParamCmd73 : public QDialog {
    Q_OBJECT
public:
    explicit TFormParamCmd73(QWidget* parent = nullptr);

    QGroupBox* GroupBox1 = nullptr;
    QLineEdit* LEditOd = nullptr;
    QLineEdit* LEditDo = nullptr;
    ItemRadioGroup* RadioGroup1 = nullptr;

    void FormShow();
    bool FormKeyPress(char key);

    void reject() override;

protected:
    void showEvent(QShowEvent* e) override;
};

extern TFormParamCmd73* FormParamCmd73;
