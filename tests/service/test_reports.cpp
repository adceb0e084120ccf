// The reports menu and its two parameter windows, typed into as the user
// does: what each item sends, the digit limits, Backspace, Enter and Esc.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

#include "ItemRadioGroup.h"
#include "P04_Param.h"
#include "P04_ParamCmd73.h"
#include "P10_ServMenuIzv.h"
#include "Panel.h"
#include "ShellFixture.h"

namespace {

using fpsim::Fault;
using Strings = std::vector<std::string>;

// A click on the round button of an option.
void ClickOption(int index)
{
    QRadioButton* option = FormParamCmd73->RadioGroup1->Item(index);
    QTest::mouseClick(option, Qt::LeftButton, {}, QPoint(6, option->height() / 2));
}

// Keys as typed: digits and letters as they are, B Backspace, E Enter, X Esc,
// O a click on option "0" (and P on "2") of the fiscal memory report.
void Type(QDialog& w, const std::string& keys)
{
    for (char k : keys) {
        QWidget* target = w.focusWidget() ? w.focusWidget() : &w;
        switch (k) {
        case 'B': QTest::keyClick(target, Qt::Key_Backspace); break;
        case 'E': QTest::keyClick(target, Qt::Key_Return); break;
        case 'X': QTest::keyClick(target, Qt::Key_Escape); break;
        case 'O': ClickOption(0); break;
        case 'P': ClickOption(2); break;
        default: QTest::keyClick(target, k); break;
        }
    }
}

class Reports : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        param = &Own(FormParam);
        param73 = &Own(FormParamCmd73);
        menu = std::make_unique<TFormServMenuIzv>(*layer, dialogs);
        menu->show();
    }

    void TearDown() override
    {
        menu.reset();
        ShellTest::TearDown();
    }

    // Chooses a menu item; a parameter window it opens gets the keys, and
    // gives the result it closed with (still open: the test failed).
    void Choose(char item, const std::string& keys = {})
    {
        dialogs.onShow = [keys](QDialog& w) {
            Type(w, keys);
            EXPECT_FALSE(w.isVisible()) << "the keys should have closed the window";
            return w.result();
        };
        QTest::keyClick(menu.get(), item);
    }

    TFormParam* param = nullptr;
    TFormParamCmd73* param73 = nullptr;
    std::unique_ptr<TFormServMenuIzv> menu;
};

TEST_F(Reports, EachItemSendsItsReport)
{
    EXPECT_EQ(menu->windowTitle(), QString::fromUtf8("Izveštaji"));
    const char* texts[5] = {"Presek stanja (X)", "Dnevni izveštaj (Z)", "Periodični izveštaj",
                            "Artikli prodati u danu", "Izveštaj iz Fiskalne Memorije"};
    for (int k = 1; k <= 5; ++k)
        EXPECT_EQ(menu->CaptionPanel(k)->text(), QString::fromUtf8(texts[k - 1]));

    struct Case {
        char item;
        std::string keys;
        Strings received;
    };
    const Case cases[] = {
        {'1', "", {"69 2"}},
        {'2', "", {"74 W", "69 0A"}},
        {'3', "010124E311224E", {"79 010124,311224"}},
        {'4', "", {"111 0"}},
        {'5', "1E12EE", {"73 1,12,1"}},  // option "1" is preselected
        {'5', "1E12EPE", {"73 1,12,2"}},
        {'5', "3E3EOE", {"73 3,3,0"}},
        {'6', "", {}},
        {'7', "", {}},
        {'8', "", {}},
        {'9', "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, c.item) + " " + c.keys);
        Printer().ClearJournal();
        Choose(c.item, c.keys);
        EXPECT_EQ(Received(), c.received);
    }
    // Only the daily report asks first.
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].second, "Da li zelite dnevni izvestaj (Z)?");
    EXPECT_TRUE(menu->isVisible());
}

TEST_F(Reports, EditsKeepTheirDigitLimitsAndBackspaceEmptiesThem)
{
    struct Case {
        char item;
        std::string keys;
        std::string received;
    };
    const Case cases[] = {
        {'3', "0101245E3112245E", "79 010124,311224"},  // 7 digits keep the first 6
        {'3', "99B01B0101249E311224E", "79 010124,311224"},  // Backspace empties the whole edit
        {'5', "12345E99999EE", "73 1234,9999,1"},           // 5 digits keep the first 4
        {'5', "77B1E8B9B2EE", "73 1,2,1"},
        {'5', "1E2EBE", "73 1,2,1"},  // Backspace and digits in the option group do nothing
        {'5', "1E2E5E", "73 1,2,1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, c.item) + " " + c.keys);
        Printer().ClearJournal();
        Choose(c.item, c.keys);
        EXPECT_EQ(Received(), Strings{c.received});
    }
}

TEST_F(Reports, EmptyEditsAreSentAsTypedAndTheRefusalIsShown)
{
    Choose('3', "EE");
    Choose('5', "EEE");
    EXPECT_EQ(Received(), (Strings{"79 ,", "73 ,,1"}));
    ASSERT_EQ(Boxes().size(), 2u);
    EXPECT_EQ(Boxes()[0].first, Dialogs::Kind::Error);
    EXPECT_TRUE(Boxes()[0].second.startsWith("Komanda 79 - Periodican izvestaj\n"));
    EXPECT_EQ(Boxes()[1].first, Dialogs::Kind::Error);
    EXPECT_TRUE(Boxes()[1].second.startsWith("Komanda 73 - Izvestaj fiskalne memorije\n"));
    EXPECT_TRUE(menu->isVisible());
}

TEST_F(Reports, EscAndTheTitleBarSendNothingAndNothingIsRemembered)
{
    for (const char* keys : {"X", "12X", "12E34X"})
        Choose('3', keys);
    for (const char* keys : {"X", "12X", "1E2X", "1E2EPX"})
        Choose('5', keys);
    // The title-bar button.
    dialogs.onShow = [](QDialog& w) {
        Type(w, "12");
        w.close();
        return w.result();
    };
    QTest::keyClick(menu.get(), '3');
    QTest::keyClick(menu.get(), '5');
    EXPECT_TRUE(Received().empty());

    // Every showing starts empty, with option "1".
    Choose('3', "E1E");
    Choose('5', "EEE");
    EXPECT_EQ(Received(), (Strings{"79 ,1", "73 ,,1"}));
}

TEST_F(Reports, DailyReportGoesOnAfterAFailedStatusRead)
{
    port.Faults().AddFor(74, Fault::LengthByte(0x1F), 4);
    Choose('2');
    const Strings received = Received();
    ASSERT_FALSE(received.empty());
    EXPECT_EQ(received.back(), "69 0A");
    ASSERT_EQ(Boxes().size(), 1u);  // the question only
    EXPECT_EQ(Boxes()[0].first, Dialogs::Kind::Confirmation);
    EXPECT_EQ(Printer().DailyReports(), 1);
}

TEST_F(Reports, AFailedReportIsShownAndTheMenuStaysOpen)
{
    Printer().SetMechanismFault(true);
    for (char item : {'1', '2', '4'})
        Choose(item);
    std::vector<std::pair<Dialogs::Kind, QString>> errors = Boxes();
    std::erase_if(errors, [](const auto& box) { return box.first == Dialogs::Kind::Confirmation; });
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_TRUE(errors[0].second.startsWith("Komanda 69 - Stampa preseka stanja 2\n"));
    EXPECT_TRUE(errors[1].second.startsWith("Komanda 69 - Zatvaranje dana neuspesno\n"));
    EXPECT_TRUE(errors[2].second.startsWith("Komanda 111 - Artikli prodati u danu\n"));
    for (const auto& [kind, text] : errors)
        EXPECT_EQ(kind, Dialogs::Kind::Error);
    EXPECT_TRUE(menu->isVisible());
}

}  // namespace
