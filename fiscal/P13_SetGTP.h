#pragma once
// The window of next technical inspection date.
#include <QDialog>

class TFormSetGTP : public QDialog {
    Q_OBJECT
public:
    explicit TFormSetGTP(QWidget* parent = nullptr);
};

extern TFormSetGTP* FormSetGTP;
