/*
 * Builds a captioned box of radio buttons placed row by row in a grid, and tracks the choice
 * through a button group whose ids equal the item positions. Because of this, the index that is
 * read, set, returned or focused always refers to the same position in items_.
 */
#include "ItemRadioGroup.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QRadioButton>

ItemRadioGroup::ItemRadioGroup(const QString& name, const QString& caption, const QStringList& items, int columns,
                               QWidget* parent)
    : QGroupBox(caption, parent), group_(new QButtonGroup(this))
{
    setObjectName(name);
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(8, 4, 8, 4);
    for (int i = 0; i < items.size(); ++i) {
        auto* button = new QRadioButton(items[i], this);
        button->setObjectName(name + QStringLiteral("Item") + QString::number(i));
        group_->addButton(button, i);
        // Rows fill left to right: with 3 columns, item 4 goes to row 1, column 1.
        grid->addWidget(button, i / columns, i % columns);
        items_.push_back(button);
    }
}

int ItemRadioGroup::ItemIndex() const
{
    return group_->checkedId();
}

void ItemRadioGroup::SetItemIndex(int index)
{
    if (index >= 0 && index < Count())
        items_[static_cast<std::size_t>(index)]->setChecked(true);
}

QRadioButton* ItemRadioGroup::Item(int index) const
{
    return index >= 0 && index < Count() ? items_[static_cast<std::size_t>(index)] : nullptr;
}

bool ItemRadioGroup::HasFocusWithin() const
{
    const QWidget* focus = window()->focusWidget();
    return focus && (focus == this || isAncestorOf(focus));
}

void ItemRadioGroup::FocusSelected()
{
    const int index = ItemIndex();
    // An empty group has no button at index 0, so nothing gets the focus.
    if (QRadioButton* button = Item(index >= 0 ? index : 0))
        button->setFocus();
}
