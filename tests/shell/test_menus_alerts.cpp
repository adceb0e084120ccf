// The menu framework, the message catalogue, the alert window and the status window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLockFile>
#include <QPushButton>
#include <QTest>

#include "AnswerPort.h"
#include "Codepage.h"
#include "P00_MenuBase.h"
#include "P00_msg.h"
#include "Panel.h"
#include "ShellFixture.h"

namespace {

// ---- menu framework ----

// A menu that offers items 1 to 7 and 9 and records which handlers ran.
class RecordingMenu : public TFormMenuBase {
public:
    // Its items reach neither the printer nor the boxes: the program's own will do.
    RecordingMenu() : TFormMenuBase(AppPrinter(), AppDialogs())
    {
        setWindowTitle(QStringLiteral("Test menu"));
        for (int k : {1, 2, 3, 4, 5, 6, 7, 9})
            AddItem(k, QStringLiteral("Item %1").arg(k), [this, k] { ran.push_back(k); });
    }
    std::vector<int> ran;
};

// Keys 1 to 9 are pressed in order, then a letter and a space. Only offered items run, in key
// order: 8 has no item, and the letter and the space run nothing.
TEST(MenuBase, DigitsRunTheirItemsOfTheDerivedMenu)
{
    RecordingMenu menu;
    menu.show();
    for (char key : {'1', '2', '3', '4', '5', '6', '7', '8', '9', 'a', ' '})
        QTest::keyClick(&menu, key);
    // Eight entries for nine digits: the press of 8 adds nothing, and no handler runs twice.
    EXPECT_EQ(menu.ran, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 9}));
    // Item 8 is not offered: its caption stays "X" and the menu stays open.
    EXPECT_EQ(menu.CaptionPanel(8)->text(), "X");
    // Running an item leaves the menu open; only the exit row, 0 and Esc close it (see
    // ExitRowZeroAndEscClose).
    EXPECT_TRUE(menu.isVisible());
    // RunItem reports whether the number had an item. For 9 it does and runs the handler; for 8 it
    // returns false.
    EXPECT_TRUE(menu.RunItem(9));
    EXPECT_FALSE(menu.RunItem(8));
    // The last entry is still 9, so the refused RunItem(8) appended nothing.
    EXPECT_EQ(menu.ran.back(), 9);
}

// Object names are checked as well as behaviour. The ninth number panel is named "Panel10", not
// "Panel9", while the caption panels follow "Panel%1R" for every row.
TEST(MenuBase, BothPanelsOfARowCarryItsTag)
{
    RecordingMenu menu;
    menu.show();
    // Nine names for rows 1 to 9; the last breaks the PanelN pattern on purpose, matching the
    // menu's own naming.
    const char* numberNames[9] = {"Panel1", "Panel2", "Panel3", "Panel4", "Panel5",
                                  "Panel6", "Panel7", "Panel8", "Panel10"};
    for (int k = 1; k <= 9; ++k) {
        EXPECT_EQ(menu.NumberPanel(k)->objectName(), numberNames[k - 1]);
        EXPECT_EQ(menu.CaptionPanel(k)->objectName(), QStringLiteral("Panel%1R").arg(k));
        EXPECT_EQ(menu.NumberPanel(k)->Tag, k);
        EXPECT_EQ(menu.CaptionPanel(k)->Tag, k);
        EXPECT_EQ(menu.NumberPanel(k)->text(), QString::number(k));
    }
    // The two exit-row panels carry Tag 0, the same number as the '0' key that closes the menu.
    EXPECT_EQ(menu.Panel12->Tag, 0);
    EXPECT_EQ(menu.Panel13->Tag, 0);
    EXPECT_EQ(menu.Panel13->text(), "Izlaz - povratak ( Esc )");
    // A click on either panel of a row runs that row's item, and each click counts. Two clicks on
    // row 9 run it twice, so the expected order is 9, 9, 3.
    QTest::mouseClick(menu.NumberPanel(9), Qt::LeftButton);
    QTest::mouseClick(menu.CaptionPanel(9), Qt::LeftButton);
    QTest::mouseClick(menu.CaptionPanel(3), Qt::LeftButton);
    EXPECT_EQ(menu.ran, (std::vector<int>{9, 9, 3}));
}

// A mouse click may leave keyboard focus on a panel. Return, Enter and Space sent afterwards must
// not run that item again.
TEST(MenuBase, AClickLeavesNoKeyArmedToRepeatTheItem)
{
    RecordingMenu menu;
    menu.show();
    // The menu is made the active window so that QApplication::focusWidget reports whatever the
    // clicks focused.
    QApplication::setActiveWindow(&menu);
    QTest::mouseClick(menu.CaptionPanel(1), Qt::LeftButton);
    QTest::mouseClick(menu.NumberPanel(3), Qt::LeftButton);
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space})
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &menu, key);
    // Only the two clicks ran; none of the three keys repeated an item.
    EXPECT_EQ(menu.ran, (std::vector<int>{1, 3}));
    // Tab still reaches an item, and Enter there runs it: the keyboard's way.
    menu.CaptionPanel(2)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(menu.CaptionPanel(2), Qt::Key_Return);
    EXPECT_EQ(menu.ran, (std::vector<int>{1, 3, 2}));
}

// Four ways to close the menu, each checked on a fresh menu so that one case cannot leave it
// hidden for the next.
TEST(MenuBase, ExitRowZeroAndEscClose)
{
    const std::pair<const char*, std::function<void(RecordingMenu&)>> cases[] = {
        {"0", [](RecordingMenu& m) { QTest::keyClick(&m, '0'); }},
        {"Esc", [](RecordingMenu& m) { QTest::keyClick(&m, Qt::Key_Escape); }},
        {"exit number panel", [](RecordingMenu& m) { QTest::mouseClick(m.Panel12, Qt::LeftButton); }},
        {"exit caption panel", [](RecordingMenu& m) { QTest::mouseClick(m.Panel13, Qt::LeftButton); }},
    };
    // SCOPED_TRACE below names the failing way in the gtest output.
    for (const auto& [name, close] : cases) {
        SCOPED_TRACE(name);
        RecordingMenu menu;
        menu.show();
        close(menu);
        EXPECT_FALSE(menu.isVisible());
        // Closing never runs an item, including a click on the exit row's own panels.
        EXPECT_TRUE(menu.ran.empty());
    }
}

// ---- message catalogue ----

TEST(MessageCatalogue, IndexesWithoutTextAreEmpty)
{
    // Each listed index has no text and must give an empty string, the negative one included.
    for (int index : {100, 250, 10, 7, 49, 64, 99, -1})
        EXPECT_EQ(MsgTable->GetText(index), "") << index;
}

TEST(MessageCatalogue, SerbianUnlessAnotherLanguageHasTheText)
{
    // The global table is in its default language, so message 3 comes back in Serbian. It is read
    // through FromAnsi before comparing with a QString.
    EXPECT_EQ(FromAnsi(MsgTable->GetText(3)),
              "Nestalo je papira na BON-u ili JOURNAL-u!\n\nPreporuka:\n\n1. ZAMENITE PAPIR!\n\n2. VRATITE POLUGU!\n\n"
              "3. ZATVORITE POKLOPAC!\n\nPritisnite OK kada ga zamenite");
    // A local Msg is used, so clearing its entries leaves the shared MsgTable untouched for other
    // tests.
    Msg msg;
    msg.Lang = "ENG";
    EXPECT_EQ(msg.GetText(50), "Action requires CLOSING A DAY!");
    // With the English entry emptied, GetText falls back to the Serbian text of the same index.
    msg.Eng[50].clear();
    EXPECT_EQ(msg.GetText(50), "Akcija zahteva ZATVARANJE dana!");
    msg.Lang = "HUN";
    EXPECT_EQ(FromAnsi(msg.GetText(59)), QString::fromUtf8("SIKERTELEN adócsoport változás!"));
    // The same fallback applies for Hungarian.
    msg.Hun[59].clear();
    EXPECT_EQ(msg.GetText(59), "NEUSPESNA promena poreskih grupa!");
    // Hungarian letters survive the code page: ő and ű are in 1250.
    EXPECT_EQ(FromAnsi(msg.GetText(1)).left(40), QString::fromUtf8("Megszakadt a komunikáció az FP-XXX -ről!"));
    // Message 54 mixes a dash and accented letters; all of them must survive FromAnsi.
    EXPECT_EQ(FromAnsi(msg.GetText(54)), QString::fromUtf8("SALE_PRICE mező – 0.01-től 990000-ig kell hogy legyen"));
}

// ---- alert window ----

class AlertWindow : public ShellTest {
protected:
    // A snapshot taken inside the show hook. Once ShowMsg or ShowText returns, the window is
    // closed and its lock released, so nothing can be read afterwards.
    struct Seen {
        QString caption;
        QString text;
        QSize client;
        QRect label;
        QRect button;
        int groupHeight = 0;
        bool locked = false;
        // Starts true and is overwritten with the result of a second lock attempt on the same
        // path.
        bool otherCanLock = true;
    };
    Seen seen;

    // Replaces dialogs.onShow, so only the latest Observe call is in effect. The hook fills seen
    // first and then runs the optional act against the live window. It returns the dialog's result
    // as it stands after act, so a close done by act shows in it.
    void Observe(std::function<void(TFormYellowMsg&)> act = {})
    {
        dialogs.onShow = [this, act](QDialog& w) {
            auto& y = dynamic_cast<TFormYellowMsg&>(w);
            seen = {y.windowTitle(), y.LabelMsg->text(), y.size(), y.LabelMsg->geometry(), y.Button1->geometry(),
                    y.GroupBox1->height(), y.HoldsLock(), true};
            // A second QLockFile on the alert's path. tryLock(0) does not wait, so false means the
            // shown alert holds the lock.
            QLockFile other(TFormYellowMsg::LockPath());
            seen.otherCanLock = other.tryLock(0);
            if (act)
                act(y);
            return w.result();
        };
    }
};

// Captions are "MSG - " plus 1000 plus the index: 3 gives 1003 and 10 gives 1010. Free text from
// ShowText gets 9999. Index 10 has no text, so the label is empty.
TEST_F(AlertWindow, CaptionsAndTexts)
{
    Observe();
    yellow->ShowMsg(3);
    EXPECT_EQ(seen.caption, "MSG - 1003");
    EXPECT_EQ(seen.text, FromAnsi(MsgTable->GetText(3)));
    yellow->ShowText("Komanda 62\nGreska");
    EXPECT_EQ(seen.caption, "MSG - 9999");
    EXPECT_EQ(seen.text, "Komanda 62\nGreska");
    yellow->ShowMsg(10);
    EXPECT_EQ(seen.caption, "MSG - 1010");
    EXPECT_EQ(seen.text, "");
}

// Layout rules for a short text. The label is at least 260 wide and sits at (16, 24). The client
// is 260 + 32 = 292 wide, and the 100-wide button is centred at (292 − 100) / 2 = 96. The button
// sits 16 below a group 48 taller than the label, and the client is the group plus 30 for the
// button plus 32.
TEST_F(AlertWindow, ShortTextGetsTheMinimumWidthAndACentredButton)
{
    Observe();
    yellow->ShowText("OK?");
    EXPECT_EQ(seen.label.width(), 260);
    EXPECT_EQ(seen.label.topLeft(), QPoint(16, 24));
    EXPECT_EQ(seen.client.width(), 292);
    EXPECT_EQ(seen.button, QRect(96, seen.groupHeight + 16, 100, 30));
    EXPECT_EQ(seen.groupHeight, seen.label.height() + 48);
    EXPECT_EQ(seen.client.height(), seen.groupHeight + 30 + 32);
}

// Once the text is wider than 260, the label width drives the client width (label + 32) and the
// button stays centred.
TEST_F(AlertWindow, LongTextSetsTheWidth)
{
    Observe();
    yellow->ShowMsg(4);
    EXPECT_GT(seen.label.width(), 260);
    EXPECT_EQ(seen.client.width(), seen.label.width() + 32);
    EXPECT_EQ(seen.button.left(), (seen.client.width() - 100) / 2);
    EXPECT_GT(seen.label.height(), 100);  // many lines, all shown
}

// Esc, Enter, a letter, a digit, Space or a click on OK each close the alert. Some keys go to the
// button and some to the window, so both routes are covered.
TEST_F(AlertWindow, AnyKeyOrOkCloses)
{
    const std::pair<const char*, std::function<void(TFormYellowMsg&)>> cases[] = {
        {"Esc", [](TFormYellowMsg& y) { QTest::keyClick(&y, Qt::Key_Escape); }},
        {"Enter", [](TFormYellowMsg& y) { QTest::keyClick(y.Button1, Qt::Key_Return); }},
        {"letter", [](TFormYellowMsg& y) { QTest::keyClick(y.Button1, 'x'); }},
        {"digit", [](TFormYellowMsg& y) { QTest::keyClick(&y, '5'); }},
        {"space", [](TFormYellowMsg& y) { QTest::keyClick(y.Button1, Qt::Key_Space); }},
        {"OK", [](TFormYellowMsg& y) { QTest::mouseClick(y.Button1, Qt::LeftButton); }},
    };
    for (const auto& [name, act] : cases) {
        SCOPED_TRACE(name);
        bool closed = false;
        // The init-capture copies act under its own name into the lambda that Observe stores for
        // the hook.
        Observe([&, act = act](TFormYellowMsg& y) {
            act(y);
            // Visibility is sampled inside the hook, right after the action, while the alert is
            // still on ShowText's stack.
            closed = !y.isVisible();
        });
        yellow->ShowText("Tekst");
        EXPECT_TRUE(closed);
    }
    // Starts true, so the expectation below holds only if the hook ran and saw the window still
    // open.
    bool closed = true;
    Observe([&](TFormYellowMsg& y) {
        QTest::keyClick(&y, Qt::Key_Shift);
        closed = !y.isVisible();
    });
    yellow->ShowText("Tekst");
    EXPECT_FALSE(closed) << "a modifier alone types nothing";
}

// The lock is checked from three sides: held while shown, refused to another locker while shown,
// and free once ShowText returns.
TEST_F(AlertWindow, LockIsHeldExactlyWhileShown)
{
    Observe();
    yellow->ShowText("Tekst");
    EXPECT_TRUE(seen.locked);
    EXPECT_FALSE(seen.otherCanLock);
    EXPECT_FALSE(yellow->HoldsLock());
    QLockFile after(TFormYellowMsg::LockPath());
    // If it succeeds, this lock is released when `after` goes out of scope.
    EXPECT_TRUE(after.tryLock(0));
}

TEST_F(AlertWindow, MinimisedMainWindowIsRestored)
{
    QWidget main;
    main.show();
    bool restored = false;
    // Minimised before the alert, or while it is up: the minimise clicked
    // during an exchange is carried out only once the alert runs its loop.
    for (bool whileUp : {false, true}) {
        SCOPED_TRACE(whileUp ? "while up" : "before");
        if (!whileUp)
            main.setWindowState(Qt::WindowMinimized);
        Observe([&](TFormYellowMsg&) {
            if (whileUp) {
                main.setWindowState(Qt::WindowMinimized);
                // Processing events delivers the minimise before the check, so restoration is
                // tested against a state change that has actually taken effect.
                QCoreApplication::processEvents();
            }
            restored = !main.isMinimized();
        });
        // Reset on each pass so a true left by the first pass cannot hide a failure in the second.
        restored = false;
        yellow->ShowText("Tekst");
        EXPECT_TRUE(restored);
    }
    // Once the alert is gone, a minimise is the user's own business.
    main.setWindowState(Qt::WindowMinimized);
    QCoreApplication::processEvents();
    // With no alert up, the main window stays minimised.
    EXPECT_TRUE(main.isMinimized());
}

// ---- status window ----

class StatusWindow : public ShellTest {
protected:
    // Collects the captions of the checked boxes in fixed order: byte 0 to 5, and within each byte
    // bit 0 to 5, 36 boxes in all.
    std::vector<QString> Ticked()
    {
        std::vector<QString> out;
        for (int byte = 0; byte < 6; ++byte)
            for (int bit = 0; bit < 6; ++bit)
                if (fp->CheckBit(byte, bit)->isChecked())
                    out.push_back(fp->CheckBit(byte, bit)->text());
        return out;
    }
    // Scripted printer that records each request and answers with the reply set by Say or with
    // silence.
    AnswerPort answers;
};

TEST_F(StatusWindow, ChecksTheFlagsOfTheLastReply)
{
    // Routes the fixture's command layer through the scripted port.
    UsePort(answers);
    const struct {
        std::vector<std::uint8_t> status;
        std::vector<QString> ticked;
    } cases[] = {
        {{0x80, 0x80, 0x88, 0x80, 0x80, 0x80}, {"FiscReceiptOpen"}},
        {{0x81, 0xA0, 0x80, 0x82, 0x90, 0xA8}, {"#SyntaxError", "CoverOpen", "Jrnl 100% height", "*FMemFull",
                                                 "IsFiscalized", "SerialProgramm"}},
        {{0xBF, 0x80, 0x80, 0x80, 0x80, 0x80}, {"#SyntaxError", "#InvalidCmd", "DateTime Not Set",
                                                 "Display Not Conn", "#PrintingMech", "GeneralError#"}},
    };
    for (const auto& c : cases) {
        // Each case scripts the reply text "R,1" with its own six status bytes and sends one
        // command, ignoring the result. The window is shown only after the exchange and hidden
        // again before the next one.
        answers.Say("R,1", c.status);
        (void)layer->Send(74, "");
        fp->show();
        // The expected names come from the test's table, listed in Ticked's byte-then-bit order.
        EXPECT_EQ(Ticked(), c.ticked);
        EXPECT_EQ(fp->RecvData->text(), "R,1");
        fp->hide();
    }
    // Twelve characters for six status bytes, two per byte.
    EXPECT_EQ(fp->RecvStatus->text().size(), 12);
    // After a failed exchange nothing is ticked.
    answers.Silence(4);
    (void)layer->Send(74, "");
    fp->show();
    // Silencing the port makes the exchange fail, and the window then clears every box instead of
    // keeping the earlier reply's ticks.
    EXPECT_TRUE(Ticked().empty());
    EXPECT_EQ(fp->RecvStatus->text(), "000000000000");
}

TEST_F(StatusWindow, NamesCaptionsAndGroups)
{
    EXPECT_EQ(fp->windowTitle(), "Status");
    EXPECT_EQ(fp->GroupStatus->title(), "FP550 Status");
    // The status group is disabled; in Qt that also disables the check boxes inside it, so a user
    // cannot toggle them.
    EXPECT_FALSE(fp->GroupStatus->isEnabled());
    const char* groups[6] = {"0 - General", "1 - General", "2 - General", "3 - Switches", "4 - FiscalMemory",
                             "5 - FiscalMem"};
    for (int byte = 0; byte < 6; ++byte) {
        EXPECT_EQ(fp->GroupBajt[byte]->title(), groups[byte]);
        EXPECT_EQ(fp->GroupBajt[byte]->objectName(), QStringLiteral("GroupBajt%1").arg(byte));
    }
    EXPECT_EQ(fp->CheckBit(0, 3)->objectName(), "CheckBit03");
    EXPECT_EQ(fp->CheckBit(0, 3)->text(), "Display Not Conn");
    // From byte 1 on, boxes are named CheckBox with a running number of (byte − 1) × 6 + bit + 1.
    // For example (1,0) gives 1, (2,3) gives 10 and (5,5) gives 4 × 6 + 5 + 1 = 30.
    EXPECT_EQ(fp->CheckBit(1, 0)->objectName(), "CheckBox1");
    EXPECT_EQ(fp->CheckBit(2, 3)->objectName(), "CheckBox10");
    EXPECT_EQ(fp->CheckBit(2, 3)->text(), "FiscReceiptOpen");
    EXPECT_EQ(fp->CheckBit(5, 5)->objectName(), "CheckBox30");
    EXPECT_EQ(fp->CheckBit(5, 5)->text(), "SerialProgramm");
}

// Unlike the menu, digit keys here neither act nor close; only Esc closes.
TEST_F(StatusWindow, EscClosesDigitsDoNot)
{
    fp->show();
    for (char key : {'0', '1', '5', '9'})
        QTest::keyClick(fp.get(), key);
    EXPECT_TRUE(fp->isVisible());
    QTest::keyClick(fp.get(), Qt::Key_Escape);
    EXPECT_FALSE(fp->isVisible());
}

}  // namespace
