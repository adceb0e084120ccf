// The articles menu: its items, the hidden special deletion, reading and
// selling one article, and the saved article table.
#include <gtest/gtest.h>

#include <QAction>
#include <QFile>

#include "ArticleJobs.h"
#include "Codepage.h"
#include "Panel.h"
#include "test_articles_fixture.h"

namespace {

using Kind = Dialogs::Kind;
using BoxList = std::vector<std::pair<Kind, QString>>;

class ArticlesMenu : public ArticlesTest {
protected:
    // Leaves only the item's own frames, boxes and shown windows to be checked.
    void Key(char key)
    {
        menu->show();
        Forget();
        dialogs.boxes.clear();
        dialogs.shownWindows.clear();
        QTest::keyClick(menu, key);
    }
    void CtrlAltM() { QTest::keyClick(menu, Qt::Key_M, Qt::ControlModifier | Qt::AltModifier); }
    // Asserts that the menu really became active before any shortcut is sent to it.
    void ShowMenuActive()
    {
        menu->show();
        menu->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(menu));
    }

    static QByteArray FileBytes(const QString& name)
    {
        QFile f(name);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
    }
    // Known old content, to show that a failed save leaves the file as it was.
    static void WriteOld(const QString& name)
    {
        QFile f(name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("staro\r\n");
    }
    // The name is "AG", the digits from the 90 reply, and "_PLU.txt" (see the blank-values test);
    // the default printer gives zeros.
    QString PluFile() const { return QStringLiteral("AG000000_PLU.txt"); }
};

TEST_F(ArticlesMenu, CaptionItemsAndTheHiddenSpot)
{
    EXPECT_EQ(menu->windowTitle(), "Artikli");
    const char* items[] = {"Provera isečka u toku", "Obriši artikle", "Napuni artikle",
                           "Pročitaj PLU",          "Prodaj PLU",     "Sačuvaj artikle"};
    for (int k = 1; k <= 6; ++k)
        EXPECT_EQ(menu->CaptionPanel(k)->text(), QString::fromUtf8(items[k - 1]));
    for (int k = 7; k <= 9; ++k)
        EXPECT_EQ(menu->CaptionPanel(k)->text(), "X");
    // The hidden spot is a 16x16 label at the top right. Its "x" is cleared when the menu is
    // shown.
    EXPECT_EQ(menu->LabelSpecDelete->geometry(), QRect(376, 0, 16, 16));
    EXPECT_EQ(menu->LabelSpecDelete->text(), "x");
    menu->show();
    EXPECT_TRUE(menu->LabelSpecDelete->text().isEmpty());
    Key('3');
    EXPECT_EQ(dialogs.shownWindows, (std::vector<QString>{"FormServArt"}));
    // An item with the caption "X" does nothing.
    Key('7');
    EXPECT_TRUE(Sent().empty());
    EXPECT_TRUE(dialogs.boxes.empty());
}

TEST_F(ArticlesMenu, CtrlAltMWorksOnlyWhileArmedSinceTheLastShowing)
{
    // Every question is refused, so a triggered deletion shows its box but sends nothing.
    dialogs.confirmAnswers = std::vector<bool>(10, false);
    ShowMenuActive();
    CtrlAltM();
    EXPECT_TRUE(dialogs.boxes.empty()) << "not armed yet";

    QTest::mouseClick(menu->LabelSpecDelete, Qt::LeftButton, Qt::KeyboardModifiers(), QPoint(8, 8));
    CtrlAltM();
    // One click arms it for any number of uses. Only showing the menu again disarms it.
    CtrlAltM();  // stays armed across uses
    EXPECT_EQ(BoxTexts(), (std::vector<QString>{"Da li zelite da obrisete artikle?", "Da li zelite da obrisete artikle?"}));

    menu->hide();
    dialogs.boxes.clear();
    ShowMenuActive();
    CtrlAltM();
    EXPECT_TRUE(dialogs.boxes.empty()) << "disarmed by showing the menu again";
    EXPECT_TRUE(Sent().empty());
}

TEST_F(ArticlesMenu, CtrlAltMDeletesInSpecialModeItemTwoInNormalMode)
{
    for (bool special : {false, true}) {
        SCOPED_TRACE(special);
        UseModel(0);
        // Article 250 is missed by the walk. Item 2 leaves it in place and fails, while the sweep
        // (to 300 on model 0) removes it.
        PutArticles({1, 2, 250});
        P().LoseFromWalk(250);
        ShowMenuActive();
        QTest::mouseClick(menu->LabelSpecDelete, Qt::LeftButton, Qt::KeyboardModifiers(), QPoint(8, 8));
        dialogs.boxes.clear();
        if (special)
            CtrlAltM();
        else
            QTest::keyClick(menu, '2');
        // Box 0 is the question and box 1 is the result.
        ASSERT_EQ(dialogs.boxes.size(), 2u);
        EXPECT_EQ(dialogs.boxes[1].text, special ? QString("Brisanje uspesno!")
                                                 : QString("Nije uspelo brisanje svih artikala iz stampaca!\n\n"
                                                           "Verovatno je potreban reset!"));
        EXPECT_EQ(dialogs.boxes[1].kind, special ? Kind::Information : Kind::Warning);
        menu->hide();
    }
}

// ---- item 1 ----

TEST_F(ArticlesMenu, ItemOneClosesAReceiptLeftOpen)
{
    struct Case {
        const char* name;
        std::function<void(fpsim::SimPort&)> setUp;
        std::vector<std::string> sent;
        bool errorBox;
    };
    const Case cases[] = {
        {"none open", [](fpsim::SimPort&) {}, {"39", "76 T"}, false},
        {"open with a sale",
         [](fpsim::SimPort& p) {
             p.Model().Execute(48, "1;0582,1");
             p.Model().Execute(52, "S1");
         },
         {"39", "76 T", "103", "53", "56"}, false},
        {"open, nothing sold", [](fpsim::SimPort& p) { p.Model().Execute(48, "1;0582,1"); },
         {"39", "76 T", "103", "53", "56"}, false},
        {"close fails",
         [](fpsim::SimPort& p) {
             p.Model().Execute(48, "1;0582,1");
             // Four NAKs on 56 make the close fail, so the receipt stays open and an exception box
             // is shown.
             p.Faults().AddFor(56, fpsim::Fault::Nak(), 4);
         },
         {"39", "76 T", "103", "53"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UseModel(0);
        PutArticles({1});
        c.setUp(*active);
        Key('1');
        EXPECT_EQ(Sent(), c.sent);
        if (c.errorBox) {
            ASSERT_EQ(dialogs.boxes.size(), 1u);
            EXPECT_EQ(dialogs.boxes[0].kind, Kind::Exception);
            EXPECT_TRUE(dialogs.boxes[0].text.startsWith("Komanda 56 - Zatvaranje racuna\nStampac javlja greske"))
                << dialogs.boxes[0].text.toStdString();
            EXPECT_TRUE(P().ReceiptOpen());
        } else {
            EXPECT_TRUE(dialogs.boxes.empty());
            EXPECT_FALSE(P().ReceiptOpen());
        }
    }
}

// ---- items 4 and 5 ----

TEST_F(ArticlesMenu, NumberWindowTakesDigitsAndStartsFreshEachTime)
{
    // The typed keys reduce to digits, cut at five, so the frame is R12345.
    TypeInNumberWindow("1x2 3456");
    PutArticles({12345});
    Key('4');
    EXPECT_EQ(Sent(), (std::vector<std::string>{"107 R12345"}));
    input->EditPLU->setText("77");
    input->CBStorno->setChecked(false);
    input->show();
    // Showing the window again empties the number and checks the storno box once more.
    EXPECT_TRUE(input->EditPLU->text().isEmpty());
    EXPECT_TRUE(input->CBStorno->isChecked());
    EXPECT_EQ(input->windowTitle(), "Unesite PLU");
}

TEST_F(ArticlesMenu, ReadOneArticle)
{
    PutArticles({12});
    const QString article = FromAnsi("P,12,\xC3,2.50,0.000,Artikal 12");
    struct Case {
        const char* typed;
        bool escape;
        std::vector<std::string> sent;
        BoxList boxes;
    };
    const Case cases[] = {
        {"00012", false, {"107 R12"}, {{Kind::Information, article}}},
        {"13", false, {"107 R13"}, {{Kind::Information, "N"}}},
        {"", false, {}, {}},
        {"12", true, {}, {}},
        // A number the model keeps no article for is refused before it is sent.
        {"0", false, {}, {{Kind::Warning, "PLU 0 nije u opsegu 1..65023!"}}},
        {"65024", false, {}, {{Kind::Warning, "PLU 65024 nije u opsegu 1..65023!"}}},
        {"65023", false, {"107 R65023"}, {{Kind::Information, "N"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        TypeInNumberWindow(c.typed, true, c.escape);
        Key('4');
        EXPECT_EQ(Sent(), c.sent);
        EXPECT_EQ(Boxes(), c.boxes);
    }
    // Silence on the first 107 frame gives an Error box, not a warning.
    SilentFrom(107, 1);
    TypeInNumberWindow("12");
    Key('4');
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].kind, Kind::Error);
    EXPECT_TRUE(dialogs.boxes[0].text.startsWith("Stampac se ne javlja")) << dialogs.boxes[0].text.toStdString();
}

TEST_F(ArticlesMenu, SellOneArticle)
{
    struct Case {
        const char* name;
        bool display;
        bool storno;
        const char* typed;
        std::vector<std::string> sent;
        const char* warning;  // start of the warning's text, or null for none
        bool receiptLeftOpen;
    };
    const Case cases[] = {
        {"voided again", true, true, "7",
         {"62", "48 1;0582,1", "52 S7", "52 S-7", "74 W", "53", "56"}, nullptr, false},
        {"really sold", true, false, "007", {"62", "48 1;0582,1", "52 S7", "74 W", "53", "56"}, nullptr, false},
        {"no display", false, true, "7", {"62"}, "Povezite Display!", false},
        {"unknown article", true, true, "99", {"62", "48 1;0582,1", "52 S99"}, "Greska 100!", true},
        {"empty number", true, true, "", {}, nullptr, false},
        {"number beyond the table", true, true, "70000", {}, "PLU 70000 nije u opsegu 1..65023!", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UseModel(0);
        PutArticles({7});
        P().SetDisplayConnected(c.display);
        TypeInNumberWindow(c.typed, c.storno);
        Key('5');
        EXPECT_EQ(Sent(), c.sent);
        if (c.warning) {
            ASSERT_EQ(dialogs.boxes.size(), 1u);
            EXPECT_EQ(dialogs.boxes[0].kind, Kind::Warning);
            EXPECT_TRUE(dialogs.boxes[0].text.startsWith(c.warning)) << dialogs.boxes[0].text.toStdString();
        } else {
            EXPECT_TRUE(dialogs.boxes.empty());
        }
        EXPECT_EQ(P().ReceiptOpen(), c.receiptLeftOpen);
        if (c.receiptLeftOpen) {
            Key('1');  // item 1 closes what the failed sale left open
            EXPECT_FALSE(P().ReceiptOpen());
        }
    }
    UseModel(0);
    PutArticles({7});
    TypeInNumberWindow("7");
    Key('5');
    // A sale followed by its void leaves the sold quantity at zero.
    EXPECT_EQ(P().Articles().at(7).soldMilli, 0);  // sold and voided
}

// ---- item 6: the article table in a file ----

TEST(ArticleFile, ValuesAreQuotedWhenTheyHoldBlanksCommasQuotesOrControls)
{
    // A value is quoted when it holds a space, comma, quote or control character, and inner quotes
    // are doubled. The empty string and the two high bytes stay unquoted.
    const std::pair<const char*, const char*> cases[] = {
        {"abc", "abc"},         {"", ""},           {"a b", "\"a b\""},    {"a,b", "\"a,b\""},
        {"a\"b", "\"a\"\"b\""}, {"\"", "\"\"\"\""}, {"a\tb", "\"a\tb\""}, {"\x8A" "e\x9A", "\x8A" "e\x9A"},
        {"2.50", "2.50"},
    };
    for (const auto& [value, written] : cases)
        EXPECT_EQ(Articles::PluValue(value), written) << value;
}

TEST_F(ArticlesMenu, SavedTableHasOneLinePerArticleInFieldOrder)
{
    PutArticles({1, 30});
    fpsim::Article quoted;
    quoted.tax = 0;
    quoted.price = 1999;
    quoted.name = "Sok \"Jabuka\", 1l";  // the comma ends the field
    P().PutArticle(5, quoted);
    Key('6');
    // One CRLF line per article in number order: number, quoted name, tax letter, price, last
    // field. The comma cut the name short.
    EXPECT_EQ(FileBytes(PluFile()), QByteArray("1,\"Artikal 1\",\xC3,2.50,0.000\r\n"
                                               "5,\"Sok \"\"Jabuka\"\"\",\xC0,19.99,0.000\r\n"
                                               "30,\"Artikal 30\",\xC3,2.50,0.000\r\n"));
    // The count, the walk with three articles and an end, and then one 90 read for the file name.
    EXPECT_EQ(Sent(), (std::vector<std::string>{"107 I", "107 F", "107 N", "107 N", "107 N", "90 1"}));
    EXPECT_EQ(Boxes(), (BoxList{{Kind::Confirmation, "Ova operacija moze da potraje!\nDa li zelite da nastavite?"},
                                {Kind::Information, "Operacija citanja je uspesno izvrsena.\nFile " +
                                                        QDir::toNativeSeparators(QDir::current().filePath(PluFile()))}}));
}

TEST_F(ArticlesMenu, EmptyTableAndEmptyValues)
{
    Key('6');
    // An empty table writes an empty file, not no file.
    EXPECT_EQ(FileBytes(PluFile()), QByteArray());
    EXPECT_EQ(dialogs.boxes.back().kind, Kind::Information);

    int articles = 2;
    // The 90 reply only provides the digits for the file name. The rule gives two all-empty
    // articles and then ends the list.
    RulePort blank([&](int cmd, const std::string& d) -> std::string {
        if (cmd == 90)
            return "x,x,x,x,\xC0\xC3" "654321";
        if (cmd != 107 || d == "I")
            return "I,1,2,3";
        return articles-- > 0 ? "P,,,,," : "F";
    });
    UsePort(blank);
    Key('6');
    // Empty fields are written as nothing between commas.
    EXPECT_EQ(FileBytes("AG654321_PLU.txt"), QByteArray(",,,,\r\n,,,,\r\n"));
    // The fixture's port goes back in so that teardown uses it.
    UsePort(*active);
}

TEST_F(ArticlesMenu, CancelledOrFailedSaveLeavesTheOldFile)
{
    PutArticles({1, 2, 3, 4});
    WriteOld(PluFile());
    // Stopped at step 3: the file keeps "staro" and the 90 read is never sent.
    dialogs.stopAtStep = 3;
    Key('6');
    EXPECT_EQ(FileBytes(PluFile()), QByteArray("staro\r\n"));
    EXPECT_EQ(Boxes().back(), std::pair(Kind::Warning, QString("Citanje artikala je prekinuto!\nFajl nije upisan.")));
    EXPECT_EQ(Count("90 1"), 0);

    dialogs.stopAtStep = 0;
    // The fourth 107 frame meets silence. The old file stays and no 90 read follows, so the name
    // is read only after a full walk.
    SilentFrom(107, 4);
    Key('6');
    EXPECT_EQ(FileBytes(PluFile()), QByteArray("staro\r\n"));
    EXPECT_EQ(Boxes().back().first, Kind::Error);
    EXPECT_TRUE(Boxes().back().second.startsWith("Citanje artikala nije uspelo - fajl nije upisan!\n\n"
                                                 "Stampac se ne javlja"))
        << Boxes().back().second.toStdString();
    EXPECT_EQ(Count("90 1"), 0);
}

TEST_F(ArticlesMenu, PrinterThatNeverEndsTheTableWritesNoFile)
{
    int frames = 0;
    RulePort stuck([&](int, const std::string&) -> std::string {
        ++frames;
        return "P," + std::to_string(frames) + ",\xC0,1.00,0.000,Novi";
    });
    UsePort(stuck);
    Key('6');
    // The count frame plus MaxWalkSteps walk frames, then the save gives up.
    EXPECT_EQ(frames, 1 + Articles::MaxWalkSteps);
    EXPECT_EQ(Boxes().back().first, Kind::Error);
    EXPECT_EQ(Boxes().back().second, "Stampac ne zavrsava listu artikala (vise od 100000) - fajl nije upisan!");
    // No file of any name is written.
    EXPECT_TRUE(QDir().entryList(QDir::Files).isEmpty());
    UsePort(*active);
}

TEST_F(ArticlesMenu, APrinterLostAtTheIbfmReadForTheNameWritesNoFile)
{
    PutArticles({1});
    // The very first 90 read meets silence, after the walk has already finished.
    SilentFrom(90, 1);
    Key('6');
    // The printer was lost at the IBFM read for the name: no file under a
    // name without the IBFM, and no success.
    EXPECT_TRUE(QDir().entryList(QDir::Files).isEmpty());
    EXPECT_EQ(dialogs.shownWindows, (std::vector<QString>{"FormYellowMsg"}));
    EXPECT_EQ(Boxes().back().first, Kind::Error);
    EXPECT_EQ(Boxes().back().second, "Stampac je prestao da se javlja - fajl nije upisan.");
}

}  // namespace
