// The fiscalization menu: its items, the daily report, and the printer's
// fiscal data saved to a file.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTest>
#include <functional>

#include "FiscalFixture.h"
#include "P10_Fiskalizacija.h"
#include "P10_Pib.h"
#include "P10_ServMenuFisk.h"
#include "P11_Porezi.h"
#include "P11_Vreme.h"
#include "P11_Zaglavlja.h"
#include "Panel.h"

namespace {

using fpsim::Fault;

// Each window the menu opens is made before the menu, so the menu finds it through its global
// pointer; the printer is fiscalized with IBFM "123456" and PIB "123456789", the file names the
// tests expect.
class FiscalMenu : public FiscalTest {
protected:
    void SetUp() override
    {
        FiscalTest::SetUp();
        Own(FormPib);
        Own(FormPorezi);
        Own(FormFiskalizacija);
        Own(FormVreme);
        Own(FormZaglavlja);
        menu = &Own(FormServMenuFisk);
        // The record is cleared after this, so whatever the set-up leaves there never shows in a
        // test's Received().
        Printer().MakeFiscalized("123456", "123456789");
        ClearReceived();
        // Shown, so that key clicks reach it and the isVisible checks after an item mean the menu
        // stayed open.
        menu->show();
    }

    TFormServMenuFisk* menu = nullptr;
};

TEST_F(FiscalMenu, ItemsOpenTheirWindowsAndItemEightDoesNothing)
{
    EXPECT_EQ(menu->windowTitle(), "Fiskalizacija");
    const char* texts[9] = {"Podesi vreme", "Štampaj dijagnostiku", "Unesi zaglavlja", "Unesi PIB",
                            "Unesi Poreske stope", "Fiskalizuj !", "Dnevni izveštaj (Z)", "X", "Sačuvaj podatke"};
    // Panels are numbered from 1, the texts from 0.
    for (int k = 1; k <= 9; ++k)
        EXPECT_EQ(menu->CaptionPanel(k)->text(), QString::fromUtf8(texts[k - 1])) << k;

    // Every window is cancelled as soon as it shows, so each modal loop returns and the next key
    // reaches the menu again.
    dialogs.onShow = [](QDialog&) { return Dialogs::ResultCancel; };
    for (char key : {'1', '3', '4', '5', '6'})
        QTest::keyClick(menu, key);
    EXPECT_EQ(dialogs.shownWindows, (std::vector<QString>{"FormVreme", "FormZaglavlja", "FormPib", "FormPorezi",
                                                          "FormFiskalizacija"}));

    dialogs.shownWindows.clear();
    dialogs.boxes.clear();
    ClearReceived();
    // Item eight is tried both by key and by a click on its number panel; neither may send a
    // command, show a box or a window, or close the menu.
    QTest::keyClick(menu, '8');
    QTest::mouseClick(menu->NumberPanel(8), Qt::LeftButton);
    EXPECT_TRUE(dialogs.shownWindows.empty());
    EXPECT_TRUE(Received().empty());
    EXPECT_TRUE(Boxes().empty());
    EXPECT_TRUE(menu->isVisible());
}

TEST_F(FiscalMenu, DiagnosticPrintAndDailyReport)
{
    QTest::keyClick(menu, '2');
    QTest::mouseClick(menu->CaptionPanel(7), Qt::LeftButton);
    // The diagnostic print comes first, then the daily report (command 69). The double's answer to
    // the question before the report lets it go ahead, which is why the report count is 1.
    EXPECT_EQ(Received(), (std::vector<std::string>{"71", "74 W", "69 0A"}));
    EXPECT_EQ(Printer().DailyReports(), 1);
    ASSERT_EQ(Boxes().size(), 1u);  // the question before the daily report
    EXPECT_EQ(Boxes()[0].first, Dialogs::Kind::Confirmation);
}

TEST_F(FiscalMenu, RefusedDailyReportShowsOneStandardErrorBox)
{
    // Command 38 leaves a non-fiscal receipt open, and the printer then refuses command 69.
    Printer().Execute(38, "");  // a non-fiscal receipt open: no daily report now
    ASSERT_TRUE(Printer().NonFiscalOpen());
    QTest::keyClick(menu, '7');
    ASSERT_EQ(Boxes().size(), 2u);  // the question, then the refusal
    EXPECT_EQ(Boxes()[1].first, Dialogs::Kind::Exception);
    // The refusal's box opens with the command's number and text, then a newline before the
    // detail.
    EXPECT_TRUE(Boxes()[1].second.startsWith("Komanda 69 - Zatvaranje dana neuspesno\n")) << Boxes()[1].second.toStdString();
    EXPECT_TRUE(menu->isVisible());
}

TEST_F(FiscalMenu, DataFileHoldsTwentyLinesInTheirOrder)
{
    Printer().SetHeaderLine(2, "Prodavnica, Glavna 1, Beograd");
    QTest::keyClick(menu, '9');

    // Eight reads, then the ten header lines "43 I0" to "43 I9": eighteen commands in all.
    std::vector<std::string> commands = {"90 1", "99", "90 1", "62", "83", "107 I", "64", "68"};
    for (int i = 0; i < 10; ++i)
        commands.push_back("43 I" + std::to_string(i));
    EXPECT_EQ(Received(), commands);

    // Eight tab-separated lines, a rule of 32 '=', the ten header lines and a second rule: twenty
    // lines, each ending in CR LF. The name is the model's letters ("AG" for model 0), the IBFM,
    // '_' and the PIB.
    std::string expected = "IBFM\t123456\r\nPIB\t123456789\r\nFW\t1.22SR 09NOV03 1230,BB78\r\n"
                           "Datum\t2015-03-05 14:07:09\r\nPG\t" + Printer().TaxMask() + "\r\nBr.Art\t0\r\n"
                           "Br. DI\t0\r\nJos DI\t" + std::to_string(Printer().RemainingDailyReports()) + "\r\n" +
                           std::string(32, '=') + "\r\n";
    for (int i = 0; i < 10; ++i)
        expected += Printer().HeaderLine(i) + "\r\n";
    expected += std::string(32, '=') + "\r\n";
    EXPECT_EQ(FileBytes("AG123456_123456789.txt").toStdString(), expected);
    EXPECT_NE(expected.find("\r\nProdavnica, Glavna 1, Beograd\r\n"), std::string::npos);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].first, Dialogs::Kind::Information);
    EXPECT_EQ(Boxes()[0].second, "Podaci sacuvani u file " +
                                          QDir::toNativeSeparators(QDir::current().filePath("AG123456_123456789.txt")));

    // Saving again replaces the file.
    Printer().SetHeaderLine(2, "Druga");
    QTest::keyClick(menu, '9');
    EXPECT_TRUE(FileBytes("AG123456_123456789.txt").contains("\r\nDruga\r\n"));
    // Only the one file remains, with no temporary or spare copy beside it.
    EXPECT_EQ(QDir().entryList(QDir::Files), QStringList{"AG123456_123456789.txt"});
}

TEST_F(FiscalMenu, DataFileNames)
{
    struct Case {
        const char* what;
        int fpType;
        const char* ibfm;  // the six characters the printer keeps after its letters
        const char* pib;
        const char* name;
    } cases[] = {
        {"well-formed FP-600", 2, "123456", "123456789", "SG123456_123456789.txt"},
        {"OTHER has no letters", 4, "123456", "123456789", "123456_123456789.txt"},
        {"hostile IBFM and PIB", 0, "../../", "a/b\\c:..x", "AG_______a_b_c___x.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The temporary directory lives as long as the fixture and outlasts this restart, so the
        // files of the last case are removed by hand.
        TearDown();
        SetUp();
        for (const QString& old : QDir().entryList(QDir::Files))
            QFile::remove(old);
        ChooseModel(c.fpType);
        Printer().SetIbfm(c.ibfm);
        Printer().SetPib(c.pib);

        QTest::keyClick(menu, '9');

        EXPECT_EQ(QDir().entryList(QDir::Files), QStringList{c.name});
        EXPECT_EQ(Boxes().back().second, QStringLiteral("Podaci sacuvani u file ") +
                                              QDir::toNativeSeparators(QDir::current().filePath(c.name)));
        const QList<QByteArray> lines = FileBytes(c.name).split('\n');
        // Twenty lines ending in '\n' split into 21 parts, the last one empty.
        ASSERT_EQ(lines.size(), 21);
        EXPECT_FALSE(dialogs.terminated);
    }
    // Nothing was written beside the working directory.
    EXPECT_EQ(QDir(dir.path() + "/..").entryList({"*.txt"}, QDir::Files), QStringList{});
}

TEST_F(FiscalMenu, UnwritableDataFileIsReportedWithItsName)
{
    // A directory under the file's name makes the write fail; the box must name the file, and the
    // directory must be left as it was.
    ASSERT_TRUE(QDir().mkdir("AG123456_123456789.txt"));
    QTest::keyClick(menu, '9');
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].first, Dialogs::Kind::Error);
    EXPECT_TRUE(Boxes()[0].second.contains("AG123456_123456789.txt")) << Boxes()[0].second.toStdString();
    EXPECT_TRUE(QFileInfo("AG123456_123456789.txt").isDir());
}

// The old contents must survive every failure: the file is written only after all eighteen
// commands have answered.
TEST_F(FiscalMenu, AFailedCommandWritesNothingAndSaysWhy)
{
    const QByteArray good = "stari dobri podaci\r\n";
    auto writeOld = [&] {
        QFile f("AG123456_123456789.txt");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(good);
    };
    struct Case {
        const char* what;
        std::function<void()> fault;
        bool ends;      // the lost-link rule ends the run
        int commands;   // commands the printer carried out
    } cases[] = {
        // Six of the eighteen commands answered, then nothing: one lost
        // exchange, and the run ends.
        {"silent after six commands", [&] { port.Faults().Add(Fault::None(), 6); port.Faults().Add(Fault::Silence(), 100); },
         true, 6},
        {"silent at the IBFM read", [&] { port.Faults().AddFor(90, Fault::Silence(), 20); }, true, 0},
        // A reply the link refuses (not a lost link): the read alone fails.
        {"refused IBFM reply", [&] { port.Faults().AddFor(90, Fault::LengthByte(0x1F)); }, false, 1},
        {"refused header line", [&] { port.Faults().AddFor(43, Fault::LengthByte(0x1F)); }, false, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        // Cleared before SetUp, so that entries the previous case left in the plan cannot hit this
        // case's commands.
        port.Faults().Clear();
        SetUp();
        dialogs.terminated = false;
        writeOld();
        c.fault();
        QTest::keyClick(menu, '9');
        EXPECT_EQ(FileBytes("AG123456_123456789.txt"), good);
        EXPECT_EQ(QDir().entryList(QDir::Files), QStringList{"AG123456_123456789.txt"});
        ASSERT_EQ(Boxes().size(), 1u);
        EXPECT_EQ(Boxes()[0].first, Dialogs::Kind::Error);
        EXPECT_TRUE(Boxes()[0].second.startsWith("Podaci nisu sacuvani")) << Boxes()[0].second.toStdString();
        EXPECT_TRUE(Boxes()[0].second.contains("Komanda ")) << Boxes()[0].second.toStdString();
        EXPECT_EQ(dialogs.terminated, c.ends);
        // A refused reply still counts as carried out, and the run stops there: a fault on the
        // first 43 leaves 8 + 1 = 9 commands.
        EXPECT_EQ(static_cast<int>(Received().size()), c.commands);
    }
}

TEST_F(FiscalMenu, LineBreaksInRepliesNeverForgeALine)
{
    // CR, LF and tab in a reply each become a space in the file, so a header line can neither
    // start a line of its own nor make a second "PIB" line.
    Printer().SetHeaderLine(2, "Prodavnica\r\nPIB\t999999999");
    // The literal is split so that "c" is not read as part of the \x01 escape.
    Printer().SetHeaderLine(3, "a\rb\x01" "c");
    QTest::keyClick(menu, '9');
    const QByteArray bytes = FileBytes("AG123456_123456789.txt");
    EXPECT_EQ(bytes.count("\r\n"), 20);
    EXPECT_EQ(bytes.count('\r'), 20);
    EXPECT_EQ(bytes.count('\n'), 20);
    EXPECT_EQ(bytes.count("PIB\t"), 1) << bytes.toStdString();
    EXPECT_TRUE(bytes.contains("\r\nProdavnica  PIB 999999999\r\na b c\r\n")) << bytes.toStdString();
}

}  // namespace
