#pragma once
// The window of PIB entry.
#include <QDialog>

class TFormPib : public QDialog {
    Q_OBJECT
public:
    explicit TFormPib(QWidget* parent = nullptr);
};

extern TFormPib* FormPib;
