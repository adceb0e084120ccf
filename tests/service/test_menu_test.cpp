// The test menu's items, the customer display window and the cash drawer
// window, driven by keys and clicks as the technician uses them.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "Codepage.h"
#include "ItemRadioGroup.h"
#include "MainTivalo.h"
#include "P10_ServDisp.h"
#include "P10_ServMenuTest.h"
#include "P12_OtvoriFioku.h"
#include "Panel.h"
#include "ShellFixture.h"

namespace {

using fpsim::Fault;
using Strings = std::vector<std::string>;

// Fixture that creates the main, display and drawer windows and the test menu for each test, and
// sets each window's global pointer so code that reaches these windows by those names finds the
// instances made here.
class TestMenu : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        // The main window is created before the UsePort call below, so the fixture's port ends up
        // as the one in use after the main window has claimed the line.
        main = std::make_unique<TFormMainTivalo>();
        FormMainTivalo = main.get();
        UsePort(port);  // the main window claims the line for its own port
        disp = std::make_unique<TFormServDisp>();
        FormServDisp = disp.get();
        drawer = std::make_unique<TFormOtvoriFioku>();
        FormOtvoriFioku = drawer.get();
        // The display and drawer windows exist and their globals are set before the menu is
        // created and shown, so menu items '2' and '6' open these very instances.
        menu = std::make_unique<TFormServMenuTest>();
        menu->show();
    }

    void TearDown() override
    {
        // Teardown runs in reverse order of creation, and each global is cleared before its window
        // is destroyed, so nothing can reach a deleted window through the global.
        menu.reset();
        FormOtvoriFioku = nullptr;
        drawer.reset();
        FormServDisp = nullptr;
        disp.reset();
        FormMainTivalo = nullptr;
        main.reset();
        ShellTest::TearDown();
    }

    // While window w is shown from the menu, run what the user does in it.
    void WhileShown(QDialog* w, std::function<void()> actions)
    {
        // Replaces any earlier hook. Actions run only when the shown window is w; any other
        // window, such as FormFP, is just recorded and answered with ResultOk.
        dialogs.onShow = [w, actions](QDialog& shown) {
            if (&shown == w)
                actions();
            return Dialogs::ResultOk;
        };
    }

    std::unique_ptr<TFormMainTivalo> main;
    std::unique_ptr<TFormServDisp> disp;
    std::unique_ptr<TFormOtvoriFioku> drawer;
    std::unique_ptr<TFormServMenuTest> menu;
};

TEST_F(TestMenu, ItemsRunTheirCommandsAndWindows)
{
    EXPECT_EQ(menu->windowTitle(), "Testiraj");
    // Captions of items 1 to 9; item k is checked against texts[k - 1].
    const char* texts[9] = {"Proveri display i kabl", "Ispiši na display", "Prednji printer",
                            "Zadnji printer",          "Iseci papir",       "Otvori fioku",
                            "Pročitaj status",         "X",                 "Pročitaj Fisc Mem"};
    for (int k = 1; k <= 9; ++k)
        EXPECT_EQ(menu->CaptionPanel(k)->text(), QString::fromUtf8(texts[k - 1]));

    struct Case {
        char key;
        Strings received;
        std::vector<QString> shown;
    };
    // Each case is the key pressed, the commands the printer receives, and the windows shown in
    // that order. Key '8' is expected to send nothing and show nothing.
    const Case cases[] = {
        {'3', {"44 1,1"}, {}},
        {'4', {"44 1,2"}, {}},
        {'5', {"45"}, {}},
        {'7', {"74"}, {"FormFP"}},
        {'2', {}, {"FormServDisp"}},
        {'6', {}, {"FormOtvoriFioku"}},
        {'8', {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // The journal and the shown-window list are cleared for each case, so each expectation
        // sees only the effect of that case's key.
        Printer().ClearJournal();
        dialogs.shownWindows.clear();
        QTest::keyClick(menu.get(), c.key);
        EXPECT_EQ(Received(), c.received);
        EXPECT_EQ(dialogs.shownWindows, c.shown);
    }
    // None of the seven keys brings up a message box, and the menu stays open after all of them.
    EXPECT_TRUE(Boxes().empty());
    EXPECT_TRUE(menu->isVisible());
}

TEST_F(TestMenu, ItemOneIdentifiesThePrinter)
{
    QTest::mouseClick(menu->CaptionPanel(1), Qt::LeftButton);
    // Item 1 sends "62" three times, then "90 1" and "99". It reports everything in a single box
    // that starts with the printer's time and ends with the display state.
    EXPECT_EQ(Received(), (Strings{"62", "62", "62", "90 1", "99"}));
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_TRUE(Boxes()[0].second.startsWith("Vreme u Stampacu je:"));
    EXPECT_TRUE(Boxes()[0].second.endsWith("Display JE konektovan"));
}

TEST_F(TestMenu, PaperFeedFailureGoesToTheStandardErrorBox)
{
    // With the mechanism fault set, the paper feed (command 44) fails. It lands in an
    // Exception-kind box that is headed by the command's caption.
    Printer().SetMechanismFault(true);
    QTest::keyClick(menu.get(), '3');
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].first, Dialogs::Kind::Exception);
    EXPECT_TRUE(Boxes()[0].second.startsWith("Komanda 44 - Pomeranje BON papira\n"));
    EXPECT_TRUE(menu->isVisible());
}

// The window shows the flags of a reply; with no reply there are none, and
// cleared ones would read as a healthy printer.
TEST_F(TestMenu, StatusItemShowsTheFlagsOfAReplyOrTheFailure)
{
    // A printer out of paper answers: its flags are the news.
    Printer().SetPaper(false, true);
    QTest::keyClick(menu.get(), '7');
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(dialogs.shownWindows, std::vector<QString>{"FormFP"});
    EXPECT_TRUE(fp->CheckBit(2, 0)->isChecked());  // "#NoPaper"
    Printer().ReplacePaper();

    // A silent one: the failure, not the window.
    dialogs.shownWindows.clear();
    // The fault is set for command 74 only, so the status read fails while other commands are
    // unaffected. The failure shows an Error box, FormFP is not shown, and the program is not
    // terminated.
    port.Faults().AddFor(74, Fault::Silence(), 4);
    QTest::keyClick(menu.get(), '7');
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].first, Dialogs::Kind::Error);
    EXPECT_TRUE(Boxes()[0].second.startsWith("Komanda 74\nStampac se ne javlja")) << Boxes()[0].second.toStdString();
    EXPECT_TRUE(dialogs.shownWindows.empty());
    EXPECT_FALSE(dialogs.terminated);
}

// ---- customer display ----

TEST_F(TestMenu, DisplaySendsBothLinesAsTypedByEnterOrButton)
{
    // Both lines start preset to twenty digits and accept at most 20 characters.
    EXPECT_EQ(disp->windowTitle(), "Ispisi na display");
    EXPECT_EQ(disp->LEGore->text(), "01234567890123456789");
    EXPECT_EQ(disp->LEDole->text(), "01234567890123456789");
    EXPECT_EQ(disp->LEGore->maxLength(), 20);
    EXPECT_EQ(disp->LEDole->maxLength(), 20);

    // Two ways of sending the lines. Each is run through the same typing and the same expectations
    // in the loop below.
    const std::pair<const char*, std::function<void(TFormServDisp&)>> ways[] = {
        {"Enter", [](TFormServDisp& w) { QTest::keyClick(w.LEDole, Qt::Key_Return); }},
        {"Posalji", [](TFormServDisp& w) { QTest::mouseClick(w.BitBtn1, Qt::LeftButton); }},
    };
    for (const auto& [what, send] : ways) {
        SCOPED_TRACE(what);
        Printer().ClearJournal();
        // The lambda captures its own copy of send, and the hook runs when item '2' shows the
        // window.
        WhileShown(disp.get(), [this, send = send] {
            disp->LEGore->setText(QStringLiteral("  Čaša mleka "));
            disp->LEDole->clear();
            send(*disp);
        });
        QTest::keyClick(menu.get(), '2');
        // The upper line unchanged (cp1250, blanks kept), the empty lower line as empty data.
        EXPECT_EQ(Received(), (Strings{"62", "47   \xC8" "a\x9A" "a mleka ", "35"}));
        EXPECT_EQ(Printer().DisplayUpper(), "  \xC8" "a\x9A" "a mleka ");
        EXPECT_TRUE(Boxes().empty());
    }
    // What was typed stays for the next showing.
    EXPECT_EQ(disp->LEGore->text(), QStringLiteral("  Čaša mleka "));
}

TEST_F(TestMenu, DisplayNotConnectedWarnsAndSendsNoLine)
{
    // With no display connected, only the check "62" is sent, followed by a single warning, and
    // neither line goes out.
    Printer().SetDisplayConnected(false);
    WhileShown(disp.get(), [this] { QTest::keyClick(disp->LEGore, Qt::Key_Return); });
    QTest::keyClick(menu.get(), '2');
    EXPECT_EQ(Received(), Strings{"62"});
    EXPECT_EQ(Boxes(), (std::vector<std::pair<Dialogs::Kind, QString>>{
                           {Dialogs::Kind::Warning, QStringLiteral("Povezite Display!")}}));
}

TEST_F(TestMenu, DisplayUpperLineFailureStopsTheLowerLine)
{
    // The reply to the upper line comes back with a length byte out of range.
    port.Faults().AddFor(47, Fault::LengthByte(0x1F), 4);
    // Visibility is read inside the hook, right after the click, to prove the failure leaves the
    // window open.
    bool openAfter = false;
    WhileShown(disp.get(), [this, &openAfter] {
        QTest::mouseClick(disp->BitBtn1, Qt::LeftButton);
        openAfter = disp->isVisible();
    });
    QTest::keyClick(menu.get(), '2');
    // No lower-line command "35 " may follow the failed upper line.
    for (const std::string& r : Received())
        EXPECT_NE(r.substr(0, 3), "35 ");
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].first, Dialogs::Kind::Error);
    EXPECT_TRUE(Boxes()[0].second.startsWith("Komanda 47 - Display gore\n"));
    EXPECT_TRUE(openAfter);
}

// ---- cash drawer ----

TEST_F(TestMenu, DrawerSendsThePulseOfTheChosenItem)
{
    // Items 0 to 7 map to pulses of 5, 10, 15, 20, 25, 30, 40 and 50 ms, and item 1 (10 ms) is
    // preselected.
    EXPECT_EQ(drawer->windowTitle(), "Otvori fioku");
    EXPECT_EQ(drawer->RBImpuls->title(), "Impuls (mS)");
    Strings sent;
    WhileShown(drawer.get(), [&] {
        EXPECT_EQ(drawer->RBImpuls->ItemIndex(), 1);
        for (int i = 0; i < 8; ++i) {
            QRadioButton* item = drawer->RBImpuls->Item(i);
            // Clicking at x = 6, halfway down, hits the round button of the option.
            QTest::mouseClick(item, Qt::LeftButton, {}, QPoint(6, item->height() / 2));
            QTest::mouseClick(drawer->Button1, Qt::LeftButton);
            sent.push_back(std::to_string(Printer().LastDrawerPulse()));
        }
        EXPECT_TRUE(drawer->isVisible());  // several lengths in a row
        QTest::keyClick(drawer->Button1, Qt::Key_Escape);
        EXPECT_FALSE(drawer->isVisible());
    });
    QTest::keyClick(menu.get(), '6');
    EXPECT_EQ(sent, (Strings{"5", "10", "15", "20", "25", "30", "40", "50"}));
    EXPECT_EQ(Received(), (Strings{"106 5", "106 10", "106 15", "106 20", "106 25", "106 30", "106 40", "106 50"}));

    // Shown again: "10" is selected whatever was chosen last.
    Printer().ClearJournal();
    // With no click on an option, the send uses the preselected item. It is expected to be 10
    // again after the earlier 50.
    WhileShown(drawer.get(), [this] { QTest::mouseClick(drawer->Button1, Qt::LeftButton); });
    QTest::keyClick(menu.get(), '6');
    EXPECT_EQ(Received(), Strings{"106 10"});
}

TEST_F(TestMenu, DrawerFailureIsShownAndTheWindowStaysOpen)
{
    // The drawer command's reply carries a bad length byte. The result is one Error box headed
    // "Komanda 106", and the window stays open for another try.
    port.Faults().AddFor(106, Fault::LengthByte(0x1F), 4);
    bool openAfter = false;
    WhileShown(drawer.get(), [&] {
        QTest::mouseClick(drawer->Button1, Qt::LeftButton);
        openAfter = drawer->isVisible();
    });
    QTest::keyClick(menu.get(), '6');
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].first, Dialogs::Kind::Error);
    EXPECT_TRUE(Boxes()[0].second.startsWith("Komanda 106 - Otvaranje fioke\n"));
    EXPECT_TRUE(openAfter);
}

}  // namespace
