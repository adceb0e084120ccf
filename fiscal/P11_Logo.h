#pragma once
// The window of graphic logo.
#include <QDialog>

class TFormLogo : public QDialog {
    Q_OBJECT
public:
    explicit TFormLogo(QWidget* parent = nullptr);
};

extern TFormLogo* FormLogo;
