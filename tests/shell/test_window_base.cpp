// What every window has from the one window base: no default push button
// (Enter presses a button only when that button has the focus, buttons made
// later included) and Esc closing the window, whatever control has the focus.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTimer>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "AllWindows.h"
#include "PortSetup.h"
#include "RoutedPort.h"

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

// The port setup only chooses line settings and sends nothing: Enter takes
// the choice wherever the focus is, Esc leaves it, a focused "Cancel" still
// cancels, and Alt+letter reaches each setting. Run through the production
// dialogs, as key 1 shows it.
TEST_F(WindowBase, PortSetupTakesEnterAndLeavesOnEsc)
{
    SetAppDialogs(nullptr);
    const struct {
        const char* what;
        std::function<void(ComSetupFrm&)> keys;
        bool accepted;
    } cases[] = {
        {"Enter in the baud rate after Alt+B and Down",
         [](ComSetupFrm& d) {
             QTest::keyClick(&d, Qt::Key_B, Qt::AltModifier);
             ASSERT_EQ(d.focusWidget(), d.CBBaudRate);
             QTest::keyClick(d.CBBaudRate, Qt::Key_Down);  // 19200 -> 38400
             QTest::keyClick(d.CBBaudRate, Qt::Key_Return);
         },
         true},
        {"Enter in the typed port name",
         [](ComSetupFrm& d) {
             QTest::keyClick(&d, Qt::Key_P, Qt::AltModifier);
             ASSERT_TRUE(d.CBPort->hasFocus());
             d.CBPort->lineEdit()->selectAll();
             QTest::keyClicks(d.CBPort->lineEdit(), QStringLiteral("/dev/ttyS7"));
             QTest::keyClick(d.CBPort->lineEdit(), Qt::Key_Return);
         },
         true},
        {"Esc after a change",
         [](ComSetupFrm& d) {
             QTest::keyClick(&d, Qt::Key_B, Qt::AltModifier);
             QTest::keyClick(d.CBBaudRate, Qt::Key_Down);
             QTest::keyClick(d.CBBaudRate, Qt::Key_Escape);
         },
         false},
        {"Enter on the focused Cancel",
         [](ComSetupFrm& d) {
             QTest::keyClick(&d, Qt::Key_B, Qt::AltModifier);
             QTest::keyClick(d.CBBaudRate, Qt::Key_Down);
             d.ButtonCancel->setFocus();
             QTest::keyClick(d.ButtonCancel, Qt::Key_Return);
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RoutedPort line("COM1", 19200);
        bool seen = false;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<ComSetupFrm*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            seen = true;
            // Alt+letter belongs to the active window, as on a desktop.
            dialog->activateWindow();
            if (!QTest::qWaitForWindowActive(dialog))
                return;
            c.keys(*dialog);
            if (dialog->isVisible())  // the keys did not close it: not taken
                dialog->done(-1);
        });
        const bool ok = line.ShowSetupDialog(AppDialogs());
        ASSERT_TRUE(seen);
        EXPECT_EQ(ok, c.accepted);
        const LineSettings now = line.Settings();
        if (c.accepted) {
            EXPECT_TRUE(now.baudRate == 38400 || now.port == "/dev/ttyS7") << now.port.toStdString() << " "
                                                                            << now.baudRate;
        } else {
            EXPECT_EQ(now.port, "COM1");
            EXPECT_EQ(now.baudRate, 19200);
        }
    }
    SetAppDialogs(&dialogs);
}

// A screen reader says what each choice is for, not only its value.
TEST_F(WindowBase, ChoiceListsAreNamedByTheirLabels)
{
    ComSetupFrm setup;
    TFormLogin login(*layer, dialogs);
    const std::pair<QComboBox*, const char*> boxes[] = {
        {setup.CBPort, "Port"},           {setup.CBBaudRate, "Baud rate"}, {setup.CBDataBits, "Data bits"},
        {setup.CBStopBits, "Stop bits"}, {setup.CBParity, "Parity"},      {setup.CBFlowControl, "Flow control"},
        {login.CBFP, "Izaberite FP"},
    };
    for (const auto& [box, name] : boxes) {
        SCOPED_TRACE(name);
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(box);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->text(QAccessible::Name), QString::fromLatin1(name));
        EXPECT_EQ(a->text(QAccessible::Value), box->currentText());
        EXPECT_EQ(a->role(), QAccessible::ComboBox);
        // The value, no longer in the name, is the selected item of the list.
        if (box->count() < 2)
            continue;
        box->setCurrentIndex(1);
        QAccessibleInterface* list = a->child(0);
        ASSERT_NE(list, nullptr);
        QStringList selected;
        for (int i = 0; i < list->childCount(); ++i)
            if (QAccessibleInterface* item = list->child(i); item && item->state().selected)
                selected << item->text(QAccessible::Name);
        EXPECT_EQ(selected, QStringList{box->itemText(1)});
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
