#pragma once
// The window of fiscal memory report parameters.
#include <QDialog>

class TFormParamCmd73 : public QDialog {
    Q_OBJECT
public:
    explicit TFormParamCmd73(QWidget* parent = nullptr);
};

extern TFormParamCmd73* FormParamCmd73;
