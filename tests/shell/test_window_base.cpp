// What every window has from the one window base: no default push button
// (Enter presses a button only when that button has the focus, buttons made
// later included) and Esc closing the window, whatever control has the focus.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "AllWindows.h"
#include "PortSetup.h"

namespace {

// Windows that take Enter themselves wherever the focus is (they close,
// send or move on): a focused button never sees it there.
bool OwnsEnter(const std::string& name)
{
    static const std::set<std::string> names = {"FormFP", "FormYellowMsg", "FormLogin", "FormParamCmd73",
                                                 "FormParam", "FormServInputPLU", "FormServDisp"};
    return names.count(name) != 0;
}

class WindowBase : public AllWindowsTest {
protected:
    // The buttons that are default or auto-default, by object name.
    static QStringList DefaultButtons(const QWidget& window)
    {
        QStringList out;
        for (const QPushButton* b : window.findChildren<QPushButton*>())
            if (b->isDefault() || b->autoDefault())
                out << (b->objectName().isEmpty() ? b->text() : b->objectName());
        return out;
    }

};

TEST_F(WindowBase, NoWindowHasADefaultButtonAndEnterPressesOnlyTheFocusedOne)
{
    for (const WindowRow& row : AllWindows()) {
        SCOPED_TRACE(row.name);
        const std::unique_ptr<QDialog> window = row.make();
        EXPECT_EQ(window->objectName(), row.name);
        int clicks = 0;
        for (QPushButton* b : window->findChildren<QPushButton*>())
            QObject::connect(b, &QPushButton::clicked, [&clicks] { ++clicks; });
        window->show();
        ASSERT_TRUE(window->isVisible());
        EXPECT_TRUE(DefaultButtons(*window).isEmpty()) << DefaultButtons(*window).join(", ").toStdString();

        // A button made while the window is up follows the same rule.
        auto* late = new QPushButton(QStringLiteral("Later"), window.get());
        late->show();
        EXPECT_TRUE(DefaultButtons(*window).isEmpty()) << DefaultButtons(*window).join(", ").toStdString();
        int lateClicks = 0;
        QObject::connect(late, &QPushButton::clicked, [&lateClicks] { ++lateClicks; });

        // Enter that reaches the window itself finds no button behind it.
        if (!OwnsEnter(row.name)) {
            QTest::keyClick(window.get(), Qt::Key_Return);
            EXPECT_EQ(clicks + lateClicks, 0);
            late->setFocus();
            QTest::keyClick(late, Qt::Key_Return);
            EXPECT_EQ(lateClicks, 1);
            EXPECT_EQ(clicks, 0);
        }
        window->hide();
    }
}

TEST_F(WindowBase, EscClosesEveryWindowWhateverHasTheFocus)
{
    for (const WindowRow& row : AllWindows()) {
        SCOPED_TRACE(row.name);
        const std::unique_ptr<QDialog> window = row.make();
        window->show();
        ASSERT_TRUE(window->isVisible());
        QWidget* focus = window->focusWidget();
        QTest::keyClick(focus ? focus : window.get(), Qt::Key_Escape);
        EXPECT_FALSE(window->isVisible()) << "focus on " << (focus ? focus->objectName().toStdString() : "-");
        EXPECT_NE(window->result(), int(QDialog::Accepted)) << "Esc is no OK";
    }
}

// The port setup lives below the window base and keeps the same rule.
TEST_F(WindowBase, PortSetupHasNoDefaultButtonEitherAndEnterPressesTheFocusedOne)
{
    ComSetupFrm setup;
    setup.show();
    EXPECT_TRUE(DefaultButtons(setup).isEmpty()) << DefaultButtons(setup).join(", ").toStdString();
    QTest::keyClick(setup.CBBaudRate, Qt::Key_Return);
    QTest::keyClick(&setup, Qt::Key_Return);
    EXPECT_TRUE(setup.isVisible()) << "Enter away from the buttons is no OK";
    for (QPushButton* button : {setup.ButtonCancel, setup.ButtonOK}) {
        setup.show();
        button->setFocus();
        QTest::keyClick(button, Qt::Key_Return);
        EXPECT_FALSE(setup.isVisible());
        EXPECT_EQ(setup.result(), button == setup.ButtonOK ? int(QDialog::Accepted) : int(QDialog::Rejected));
    }
}

}  // namespace

// The rules above hold for every window the program makes: only the main
// window, which is no dialog, is left to tests of its own.
TEST(WindowList, EveryWindowButTheMainOneIsHeldToTheRules)
{
    std::vector<std::string> left;
    for (const WindowKind& window : Windows)
        if (!window.make)
            left.push_back(window.name);
    EXPECT_EQ(left, std::vector<std::string>{"FormMainTivalo"});
    EXPECT_EQ(AllWindows().size() + 1, std::size(Windows));
}
