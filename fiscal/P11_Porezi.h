#pragma once
// The window of tax groups and rates.
#include <QDialog>

class TFormPorezi : public QDialog {
    Q_OBJECT
public:
    explicit TFormPorezi(QWidget* parent = nullptr);
};

extern TFormPorezi* FormPorezi;
