#pragma once
// The window of report parameters.
#include <QDialog>

class TFormParam : public QDialog {
    Q_OBJECT
public:
    explicit TFormParam(QWidget* parent = nullptr);
};

extern TFormParam* FormParam;
