#include "AccessibleCombo.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLineEdit>

namespace {

constexpr const char* namedProperty = "accessibleComboNamed";

class NamedComboAccessible : public QAccessibleWidget {
public:
    explicit NamedComboAccessible(QComboBox* box) : QAccessibleWidget(box, QAccessible::ComboBox) {}

    QString text(QAccessible::Text t) const override
    {
        switch (t) {
        case QAccessible::Name:
            return Box()->accessibleName();
        case QAccessible::Value:
            return Box()->isEditable() && Box()->lineEdit() ? Box()->lineEdit()->text() : Box()->currentText();
        default:
            return QAccessibleWidget::text(t);
        }
    }

    // As Qt's own: the list that pops up, then the edit of an editable box.
    int childCount() const override { return Box()->isEditable() && Box()->lineEdit() ? 2 : 1; }

    QAccessibleInterface* child(int index) const override
    {
        if (index == 0)
            return QAccessible::queryAccessibleInterface(Box()->view());
        if (index == 1 && Box()->isEditable() && Box()->lineEdit())
            return QAccessible::queryAccessibleInterface(Box()->lineEdit());
        return nullptr;
    }

    int indexOfChild(const QAccessibleInterface* child) const override
    {
        if (!child)
            return -1;
        if (child->object() == Box()->view())
            return 0;
        if (Box()->isEditable() && child->object() == Box()->lineEdit())
            return 1;
        return -1;
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.expandable = true;
        s.expanded = Box()->view() && Box()->view()->isVisible();
        s.editable = Box()->isEditable();
        return s;
    }

    QStringList actionNames() const override { return QStringList{showMenuAction(), pressAction()}; }

    void doAction(const QString& name) override
    {
        if (name == showMenuAction() || name == pressAction())
            Box()->showPopup();
    }

private:
    QComboBox* Box() const { return static_cast<QComboBox*>(object()); }
};

QAccessibleInterface* NamedComboFactory(const QString& className, QObject* object)
{
    if (className != QLatin1String("QComboBox") || !object || !object->property(namedProperty).toBool())
        return nullptr;
    return new NamedComboAccessible(static_cast<QComboBox*>(object));
}

}  // namespace

void NameCombo(QComboBox* box, const QString& name)
{
    static const bool installed = [] {
        QAccessible::installFactory(NamedComboFactory);
        return true;
    }();
    (void)installed;
    box->setProperty(namedProperty, true);
    box->setAccessibleName(name);
    // With the name taken by the label, a screen reader finds the value as
    // the selected item of the box's list: kept selected, as opening the
    // list would do.
    const auto select = [box](int index) {
        if (QItemSelectionModel* selection = box->view()->selectionModel())
            selection->setCurrentIndex(box->model()->index(index, box->modelColumn(), box->rootModelIndex()),
                                       QItemSelectionModel::ClearAndSelect);
    };
    QObject::connect(box, &QComboBox::currentIndexChanged, box, select);
    select(box->currentIndex());
    // Filling the list may already have made Qt's own interface for the box
    // (its change events ask for one); that one would keep naming it by its
    // text, so it gives way to ours.
    QAccessibleInterface* made = QAccessible::queryAccessibleInterface(box);
    if (made && !dynamic_cast<NamedComboAccessible*>(made))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}
