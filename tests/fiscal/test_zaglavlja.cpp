// Header and footer lines: the Latin letter table, the two code pages, the
// line memory and the refused writes.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "LatinLetters.h"
#include "P11_Zaglavlja.h"
#include "ProgrammingFixture.h"

namespace {

const std::string pcLetters = "\xD0\x8E\xC6\xC8\x8A\xF0\x9E\xE6\xE8\x9A";       // ĐŽĆČŠđžćčš in cp1250
const std::string printerLetters = "\xDA\xDB\xDC\xDD\xDE\xFA\xFB\xFC\xFD\xFE";  // as the printer keeps them

TEST(LatinLetters, TheTableBothWaysAndNothingElse)
{
    EXPECT_EQ(LatinToPrinter(pcLetters), printerLetters);
    EXPECT_EQ(LatinFromPrinter(printerLetters), pcLetters);
    // Every other byte passes unchanged, in both directions.
    std::string others;
    for (int b = 1; b < 256; ++b)
        if (pcLetters.find(static_cast<char>(b)) == std::string::npos &&
            printerLetters.find(static_cast<char>(b)) == std::string::npos)
            others += static_cast<char>(b);
    EXPECT_EQ(LatinToPrinter(others), others);
    EXPECT_EQ(LatinFromPrinter(others), others);
    // A printer byte typed on the PC (Ú is DA in cp1250) is not a letter of the table.
    EXPECT_EQ(LatinToPrinter("\xDA"), "\xDA");
}

class Zaglavlja : public ProgrammingTest {
protected:
    void SetUp() override
    {
        ProgrammingTest::SetUp();
        window = std::make_unique<TFormZaglavlja>(*layer, dialogs);
    }

    void Open()
    {
        window->show();
        ClearSent();
    }
    void Write() { QTest::mouseClick(window->ButtonToFP, Qt::LeftButton); }
    std::vector<std::string> LineWrites()
    {
        std::vector<std::string> out;
        for (const auto& s : Sent())
            if (s.rfind("43 ", 0) == 0 && s.size() > 3 && s[3] >= '0' && s[3] <= '9')
                out.push_back(s.substr(3));
        return out;
    }

    std::unique_ptr<TFormZaglavlja> window;
};

TEST_F(Zaglavlja, OpeningReadsTheTenLinesInLatin)
{
    for (int i = 0; i < 10; ++i)
        Printer().SetHeaderLine(i, "Linija " + std::to_string(i));
    Printer().SetHeaderLine(2, "Ka" + printerLetters);
    window->CBCir->setChecked(true);  // as it was left last time
    window->show();
    std::vector<std::string> reads;
    for (int i = 0; i < 10; ++i)
        reads.push_back("43 I" + std::to_string(i));
    EXPECT_EQ(Received(), reads);
    EXPECT_FALSE(window->CBCir->isChecked());
    EXPECT_EQ(window->EditH[0]->text(), "Linija 0");
    EXPECT_EQ(window->EditH[2]->text(), QString::fromUtf8("KaĐŽĆČŠđžćčš"));
    EXPECT_EQ(window->EditH[9]->text(), "Linija 9");

    // Ticking changes nothing until the next reading, which then uses cp1251.
    window->CBCir->click();
    EXPECT_EQ(window->EditH[2]->text(), QString::fromUtf8("KaĐŽĆČŠđžćčš"));
    QTest::mouseClick(window->ButtonFromFP, Qt::LeftButton);
    EXPECT_EQ(window->EditH[2]->text(), QString::fromUtf8("KaЪЫЬЭЮъыьэю"));
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(Zaglavlja, WritesTheLinesInTheirCodePage)
{
    Open();
    for (int i = 0; i < 10; ++i)
        window->EditH[i]->clear();
    window->EditH[6]->insert(QString::fromUtf8("ŠIFRA"));
    window->EditH[0]->setText(QString::fromUtf8("Ђak Žuč 日"));  // Cyrillic and CJK have no cp1250 byte
    Write();
    const auto latin = LineWrites();
    ASSERT_EQ(latin.size(), 10u);
    EXPECT_EQ(latin[6], "6\xDE" "IFRA");  // 36 DE 49 46 52 41
    EXPECT_EQ(latin[0], "0?ak \xDBu\xFD ?");
    EXPECT_EQ(latin[7], "7");  // an empty line is the bare digit
    EXPECT_EQ(Printer().HeaderLine(6), "\xDE" "IFRA");

    ClearSent();
    window->CBCir->click();
    window->EditH[6]->setText(QString::fromUtf8("ХВАЛА"));
    window->EditH[0]->setText(QString::fromUtf8("Ђak Žuč"));
    Write();
    const auto cyrillic = LineWrites();
    ASSERT_EQ(cyrillic.size(), 10u);
    EXPECT_EQ(cyrillic[6], "6\xD5\xC2\xC0\xCB\xC0");  // 36 D5 C2 C0 CB C0
    EXPECT_EQ(cyrillic[0], "0\x80" "ak ?u?");       // no letter table in Cyrillic
    // Each write first asked about line 1, whose letters its code page
    // lacks (answered OK here); good writes otherwise stay silent.
    ASSERT_EQ(dialogs.boxes.size(), 2u);
    for (const auto& box : dialogs.boxes) {
        EXPECT_EQ(box.kind, Dialogs::Kind::Confirmation);
        EXPECT_TRUE(box.cancelIsDefault);
        EXPECT_TRUE(box.text.startsWith("Linije 1 ")) << box.text.toStdString();
    }
}

TEST_F(Zaglavlja, LinesAreThirtyCharactersAtMost)
{
    Open();
    window->EditH[1]->clear();
    QTest::keyClicks(window->EditH[1], QString(40, QLatin1Char('x')));
    EXPECT_EQ(window->EditH[1]->text(), QString(30, QLatin1Char('x')));
}

TEST_F(Zaglavlja, MemBringsBackWhatWasLastWritten)
{
    Open();
    QTest::mouseClick(window->ButtonMem, Qt::LeftButton);  // nothing written yet in this run
    for (int i = 0; i < 10; ++i)
        EXPECT_TRUE(window->EditH[i]->text().isEmpty()) << i;
    for (int i = 0; i < 10; ++i)
        window->EditH[i]->setText(QString::fromUtf8("Red %1 č").arg(i));
    Write();
    for (int i = 0; i < 10; ++i)
        window->EditH[i]->setText(QStringLiteral("drugo"));
    window->hide();
    Open();  // the memory outlives the showing
    QTest::mouseClick(window->ButtonMem, Qt::LeftButton);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(window->EditH[i]->text(), QString::fromUtf8("Red %1 č").arg(i));
    EXPECT_TRUE(Sent().empty());  // Mem sends nothing
}

TEST_F(Zaglavlja, Fp600PrintsASampleAfterTheWrite)
{
    for (int model : {FP550, 1, FP600, 3, 4}) {
        UseModel(model);
        Open();
        Write();
        const auto sent = Sent();
        ASSERT_EQ(sent.size(), model == FP600 ? 11u : 10u) << model;
        EXPECT_EQ(sent.back(), model == FP600 ? "41" : "43 9") << model;
    }
}

// A refused line must not go unnoticed until somebody reads the lines again.
TEST_F(Zaglavlja, RefusedLinesAreNamedInAWarning)
{
    Open();
    // Lines 4 and 8 (counted from 1) are refused: not written.
    Faults().AddFor(43, fpsim::Fault::None(), 3);
    Faults().AddFor(43, fpsim::Fault::Refuse());
    Faults().AddFor(43, fpsim::Fault::None(), 3);
    Faults().AddFor(43, fpsim::Fault::Refuse());
    for (int i = 0; i < 10; ++i)
        window->EditH[i]->setText(QStringLiteral("L%1").arg(i));
    Write();
    EXPECT_EQ(Printer().HeaderLine(2), "L2");
    EXPECT_NE(Printer().HeaderLine(3), "L3");
    EXPECT_EQ(Printer().HeaderLine(4), "L4");
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].first, Dialogs::Kind::Warning);
    EXPECT_TRUE(Boxes()[0].second.startsWith("FP nije upisao linije: 4, 8 (od 10)!\n\nGreska 100!"))
        << Boxes()[0].second.toStdString();
    // What was typed is still remembered.
    QTest::mouseClick(window->ButtonMem, Qt::LeftButton);
    EXPECT_EQ(window->EditH[3]->text(), "L3");
}

// Lines a failed read left empty must not wipe the printer's header when
// the form is written back.
TEST_F(Zaglavlja, UnreadLinesAreShownAsSuchAndWrittenOnlyAfterTheUserConfirms)
{
    using Kind = Dialogs::Kind;
    const QString ask =
        QStringLiteral("Neke linije nisu procitane iz FP!\n\nDa li zelite da upisete u FP ono sto je u prozoru?");
    for (int i = 0; i < 10; ++i)
        Printer().SetHeaderLine(i, "Linija " + std::to_string(i));
    Faults().AddFor(43, fpsim::Fault::None(), 2);
    Faults().AddFor(43, fpsim::Fault::Refuse(), 2);  // "I2" and "I3"
    window->show();
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].first, Kind::Error);
    EXPECT_TRUE(Boxes()[0].second.startsWith("Komanda 43\nFP nije procitao linije: 3, 4 (od 10)!\n\nGreska 100!"))
        << Boxes()[0].second.toStdString();
    EXPECT_EQ(window->EditH[1]->text(), "Linija 1");
    for (int i : {2, 3}) {
        EXPECT_TRUE(window->EditH[i]->text().isEmpty());
        EXPECT_EQ(window->EditH[i]->placeholderText(), "nije procitano");
    }
    EXPECT_TRUE(window->EditH[4]->placeholderText().isEmpty());

    const struct {
        bool confirmed;
        std::size_t writes;
    } answers[] = {{false, 0}, {true, 10}};
    for (const auto& a : answers) {
        SCOPED_TRACE(a.confirmed);
        dialogs.boxes.clear();
        dialogs.confirmAnswers = {a.confirmed};
        ClearSent();
        Write();
        ASSERT_FALSE(Boxes().empty());
        EXPECT_EQ(Boxes()[0], std::make_pair(Kind::Confirmation, ask));
        EXPECT_TRUE(dialogs.boxes[0].cancelIsDefault);
        EXPECT_EQ(LineWrites().size(), a.writes);
    }

    // Read again in full: written without a question.
    QTest::mouseClick(window->ButtonFromFP, Qt::LeftButton);
    dialogs.boxes.clear();
    ClearSent();
    Write();
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(LineWrites().size(), 10u);
}

// A printer that stops answering is lost for every line after it too: the
// window stops at the first lost exchange instead of waiting out ten
// time-outs, says so in the alert, and the run ends as for any lost printer.
TEST_F(Zaglavlja, ALostPrinterEndsTheRunAfterOneTimeOut)
{
    const struct {
        const char* what;
        bool write;
        int answered;  // lines the printer answers before it is lost
        fpsim::Fault fault;
        const char* alert;
    } cases[] = {
        {"silent while opening", false, 2, fpsim::Fault::Silence(), "Stampac se ne javlja"},
        {"silent while writing", true, 4, fpsim::Fault::Silence(), "Stampac se ne javlja"},
        {"NAK after NAK while writing", true, 0, fpsim::Fault::Nak(), "Stampac javlja greske u komunikaciji"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        dialogs.terminated = false;
        dialogs.boxes.clear();
        dialogs.shownWindows.clear();
        Faults().Clear();
        window = std::make_unique<TFormZaglavlja>(*layer, dialogs);
        if (c.write) {
            Open();
            for (int i = 0; i < 10; ++i)
                window->EditH[i]->setText(QStringLiteral("Nova %1").arg(i));
        }
        ClearSent();
        Faults().AddFor(43, fpsim::Fault::None(), c.answered);
        Faults().AddFor(43, c.fault, 1000);
        const std::int64_t start = Sim().NowMs();
        if (c.write)
            Write();
        else
            window->show();

        EXPECT_EQ(Sent().size(), static_cast<std::size_t>(c.answered)) << "nothing after the lost line";
        EXPECT_LT(Sim().NowMs() - start, 10000) << "one exchange's attempts, not one per line";
        EXPECT_TRUE(dialogs.terminated);
        EXPECT_EQ(dialogs.shownWindows, std::vector<QString>{"FormYellowMsg"});
        const QString alert = yellow->LabelMsg->text();
        EXPECT_TRUE(alert.startsWith(QStringLiteral("Komanda 43\n") + c.alert)) << alert.toStdString();
        EXPECT_TRUE(alert.endsWith("\n\nProgram se sada zatvara.")) << alert.toStdString();
        EXPECT_TRUE(Boxes().empty()) << "the alert says it once";
        if (c.write) {
            // Nothing counts as written: Mem brings back the last good write, none.
            QTest::mouseClick(window->ButtonMem, Qt::LeftButton);
            EXPECT_TRUE(window->EditH[0]->text().isEmpty());
        }
    }
}

TEST_F(Zaglavlja, EscCloses)
{
    Open();
    QTest::keyClick(window->EditH[0], Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
}

}  // namespace
