#pragma once
// The window of the fiscalization procedure.
#include <QDialog>

class TFormFiskalizacija : public QDialog {
    Q_OBJECT
public:
    explicit TFormFiskalizacija(QWidget* parent = nullptr);
};

extern TFormFiskalizacija* FormFiskalizacija;
