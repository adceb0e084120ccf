#pragma once
// A date field that Tab leaves like every other control: the toolkit's
// date field walks its day, month and year on Tab, so a keyboard user
// could not reach the next button. The arrows still move between the parts
// (Left, Right) and change them (Up, Down).
#include <QDateEdit>

class TDateEdit : public QDateEdit {
public:
    explicit TDateEdit(QWidget* parent = nullptr) : QDateEdit(parent) {}

protected:
    bool focusNextPrevChild(bool next) override;
};
