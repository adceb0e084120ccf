#pragma once
// A captioned group of radio buttons laid out in columns, chosen by index,
// as the parameter windows use it.
#include <QGroupBox>
#include <QStringList>
#include <vector>

class QButtonGroup;
class QRadioButton;

class ItemRadioGroup : public QGroupBox {
public:
    ItemRadioGroup(const QString& name, const QString& caption, const QStringList& items, int columns,
                   QWidget* parent);

    int ItemIndex() const;  // -1 when none is selected
    void SetItemIndex(int index);
    QRadioButton* Item(int index) const;
    int Count() const { return static_cast<int>(items_.size()); }
    // Whether the group or one of its buttons has the keyboard focus of its window.
    bool HasFocusWithin() const;
    // Focus to the selected button (the first when none is).
    void FocusSelected();

private:
    QButtonGroup* group_;
    std::vector<QRadioButton*> items_;
};
