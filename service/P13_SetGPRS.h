#pragma once
// The window of GPRS operator and PIN.
#include <QDialog>

class TFormSetGPRS : public QDialog {
    Q_OBJECT
public:
    explicit TFormSetGPRS(QWidget* parent = nullptr);
};

extern TFormSetGPRS* FormSetGPRS;
