#pragma once
// The window of cash drawer pulse.
#include <QDialog>

class TFormOtvoriFioku : public QDialog {
    Q_OBJECT
public:
    explicit TFormOtvoriFioku(QWidget* parent = nullptr);
};

extern TFormOtvoriFioku* FormOtvoriFioku;
