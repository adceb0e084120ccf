#pragma once
// The window of test article loading and deletion.
#include <QDialog>

class TFormServArt : public QDialog {
    Q_OBJECT
public:
    explicit TFormServArt(QWidget* parent = nullptr);
};

extern TFormServArt* FormServArt;
