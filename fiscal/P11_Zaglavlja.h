#pragma once
// The window of header and footer lines.
#include <QDialog>

class TFormZaglavlja : public QDialog {
    Q_OBJECT
public:
    explicit TFormZaglavlja(QWidget* parent = nullptr);
};

extern TFormZaglavlja* FormZaglavlja;
