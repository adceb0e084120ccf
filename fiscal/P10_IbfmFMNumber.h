#pragma once
// The window of IBFM entry.
#include <QDialog>

class TFormIbfmFPNumber : public QDialog {
    Q_OBJECT
public:
    explicit TFormIbfmFPNumber(QWidget* parent = nullptr);
};

extern TFormIbfmFPNumber* FormIbfmFPNumber;
