#pragma once
// The window of date and time.
#include <QDialog>

class TFormVreme : public QDialog {
    Q_OBJECT
public:
    explicit TFormVreme(QWidget* parent = nullptr);
};

extern TFormVreme* FormVreme;
