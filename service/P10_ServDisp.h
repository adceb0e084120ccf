#pragma once
// The window of customer display test.
#include <QDialog>

class TFormServDisp : public QDialog {
    Q_OBJECT
public:
    explicit TFormServDisp(QWidget* parent = nullptr);
};

extern TFormServDisp* FormServDisp;
