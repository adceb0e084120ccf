#pragma once
// The window of article number entry.
#include <QDialog>

class TFormServInputPLU : public QDialog {
    Q_OBJECT
public:
    explicit TFormServInputPLU(QWidget* parent = nullptr);
};

extern TFormServInputPLU* FormServInputPLU;
