// Test article loading and the deletion of all articles with its per-model sweep.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <algorithm>

#include "ArticleJobs.h"
#include "Codepage.h"
#include "Panel.h"
#include "test_articles_fixture.h"

namespace {

using Kind = Dialogs::Kind;

// The letter comes from the position of the first '1' in the flags, and later '1's do not count:
// "011111111" gives the same 0xC3 as "010000000". Any '1' past the ninth place gives 0x45. All
// zeros, "0" and the empty string give -1, which means no active group.
TEST(ArticleData, TaxLetterByFirstActiveGroup)
{
    const std::pair<const char*, int> cases[] = {
        {"100000000", 0xC0}, {"010000000", 0xC3}, {"011111111", 0xC3}, {"001000000", 0xC4},
        {"000100000", 0x80}, {"000010000", 0xC5}, {"000001000", 0xC6}, {"000000100", 0xC8},
        {"000000010", 0xA3}, {"000000001", 0xCA}, {"0000000001", 0x45}, {"000000000000001", 0x45},
        {"000000000", -1},   {"", -1},            {"0", -1},
    };
    for (const auto& [flags, letter] : cases)
        EXPECT_EQ(Articles::TaxLetter(flags), letter) << flags;
}

// Each data string is "P", the tax letter, the number, ",1.00," and then the name. A test article
// is named "<n> Test artikal <n>". The placeholder always sits at number 1, and a temporary
// article is always named "Temp".
TEST(ArticleData, TheThreeKindsOfArticle)
{
    EXPECT_EQ(Articles::TestArticleData(char(0xC0), 25), "P\xC0" "25,1.00,25 Test artikal 25");
    EXPECT_EQ(Articles::PlaceholderData(char(0xC3)), "P\xC3" "1,1.00,Nevazeci PLU zbog reseta");
    EXPECT_EQ(Articles::TempArticleData('E', 7), "PE7,1.00,Temp");
}

// ---- the virtual printer's table ----

TEST(ArticleTableSim, NamesStayUniqueWhateverRoadAnArticleCameBy)
{
    fpsim::PrinterModel p;
    // An answer counts as accepted when its status lacks GeneralError; the reply data is not
    // looked at.
    auto ok = [&p](const std::string& d) {
        const auto r = p.Execute(107, d);
        return !fpsim::PrinterModel::Has(r.status, fpsim::PrinterModel::GeneralError);
    };
    EXPECT_TRUE(ok("P\xC3" "1,1.00,Hleb"));
    // A second number cannot take a name that another number already holds.
    EXPECT_FALSE(ok("P\xC3" "2,1.00,Hleb"));
    EXPECT_TRUE(ok("P\xC3" "1,1.00,Mleko"));  // renamed: the old name is free again
    // Number 1 was renamed, so "Hleb" is no longer held and number 2 may take it.
    EXPECT_TRUE(ok("P\xC3" "2,1.00,Hleb"));
    EXPECT_TRUE(ok("D2"));
    // Deleting number 2 freed its name for number 3.
    EXPECT_TRUE(ok("P\xC3" "3,1.00,Hleb"));
    fpsim::Article put;
    put.tax = 1;
    put.price = 100;
    put.name = "Sir";
    // PutArticle goes round Execute, yet the name it stores still blocks other numbers.
    p.PutArticle(9, put);
    EXPECT_FALSE(ok("P\xC3" "4,1.00,Sir"));
    // Re-programming the number that already holds the name is not a duplicate.
    EXPECT_TRUE(ok("P\xC3" "9,2.00,Sir"));
}

TEST(ArticleTableSim, RangePerModelAndArticlesLostFromTheWalk)
{
    // These are the last valid number for each model index; 0 and last + 1 must be refused.
    const std::pair<int, int> ranges[] = {{0, 65023}, {1, 65023}, {2, 81000}};
    for (const auto& [model, last] : ranges) {
        fpsim::PrinterModel p(fpsim::Models()[model]);
        auto refused = [&p](int plu) {
            // Each number gets its own name, so a refusal here can only come from the range check.
            const auto r = p.Execute(107, "P\xC3" + std::to_string(plu) + ",1.00,A" + std::to_string(plu));
            return fpsim::PrinterModel::Has(r.status, fpsim::PrinterModel::GeneralError);
        };
        EXPECT_FALSE(refused(last)) << model;
        EXPECT_TRUE(refused(last + 1)) << model;
        EXPECT_TRUE(refused(0)) << model;
    }
    fpsim::PrinterModel p;
    for (int plu : {1, 5, 9}) {
        fpsim::Article a;
        a.tax = 1;
        a.price = 100;
        a.name = "A" + std::to_string(plu);
        p.PutArticle(plu, a);
    }
    // Number 5 stays in the table, but the F/N walk no longer visits it.
    p.LoseFromWalk(5);
    EXPECT_EQ(p.Execute(107, "F").data.substr(0, 4), "P,1,");
    EXPECT_EQ(p.Execute(107, "N").data.substr(0, 4), "P,9,");
    // After 9 comes the end-of-list answer "F", with 5 skipped.
    EXPECT_EQ(p.Execute(107, "N").data, "F");
    EXPECT_EQ(p.Execute(107, "F2").data.substr(0, 4), "P,5,");  // a search from a number finds it
    EXPECT_EQ(p.Execute(107, "R5").data.substr(0, 4), "P,5,");
    // The count answer still shows 3, so it includes the article the walk misses.
    EXPECT_EQ(p.Execute(107, "I").data, "I,65023,3,32");
}

// ---- loading ----

class FillWindow : public ArticlesTest {
protected:
    // Types into both fields and presses BitBtn1, then leaves only the fill's own traffic in
    // Sent() and Boxes().
    void Fill(const QString& from, const QString& count)
    {
        // Hiding and showing again empties both fields (see the edits test), so text from an
        // earlier Fill cannot join the new text.
        art->hide();
        art->show();
        QTest::keyClicks(art->LEOd, from);
        QTest::keyClicks(art->LEKoliko, count);
        // The clear comes after show() because showing the window also sends a count, which must
        // not be in Sent().
        Forget();
        dialogs.boxes.clear();
        QTest::mouseClick(art->BitBtn1, Qt::LeftButton);
    }
};

TEST_F(FillWindow, TenThousandAreLoadedWithTheFirstActiveGroupsLetter)
{
    Fill("1", "10000");
    EXPECT_EQ(P().Articles().size(), 10000u);
    const auto sent = Sent();
    // 1 tax-group read + 10000 articles + 1 final count = 10002 frames.
    ASSERT_EQ(sent.size(), 10002u);  // tax groups, the articles, the count
    EXPECT_EQ(sent[0], "83");
    // The fixture's tax groups have their first '1' in second place, and the table above gives
    // 0xC3 for that.
    EXPECT_EQ(sent[1], "107 P\xC3" "1,1.00,1 Test artikal 1");  // first "1" at position 2
    EXPECT_EQ(sent[10000], "107 P\xC3" "10000,1.00,10000 Test artikal 10000");
    EXPECT_EQ(sent.back(), "107 I");
    EXPECT_EQ(Boxes(), (std::vector<std::pair<Kind, QString>>{{Kind::Information, "Zavrseno punjenje !"}}));
    EXPECT_EQ(art->PanelMsg->text(), "Artikala: 10000");
    ASSERT_EQ(dialogs.jobs.size(), 1u);
    // The job has one step per article; the two frames around the articles are not steps.
    EXPECT_EQ(dialogs.jobs[0].steps.size(), 10000u);
}

// 10000 is the largest count that is accepted. Going over it, or leaving "from" empty, is refused
// before any frame goes out.
TEST_F(FillWindow, MoreThanTenThousandOrAnEmptyFieldSendsNothing)
{
    Fill("1", "10001");
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(Boxes(), (std::vector<std::pair<Kind, QString>>{
                           {Kind::Warning, "Moze se ubaciti najvise 10000 artikala !"}}));

    Fill("", "5");
    EXPECT_TRUE(Sent().empty());
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].kind, Kind::Exception);
}

// A count of 0 still reads the tax groups and the final count, and it reports success.
TEST_F(FillWindow, CountZeroStillReadsTheTaxGroups)
{
    Fill("5", "0");
    EXPECT_EQ(Sent(), (std::vector<std::string>{"83", "107 I"}));
    EXPECT_EQ(Boxes(), (std::vector<std::pair<Kind, QString>>{{Kind::Information, "Zavrseno punjenje !"}}));
}

TEST_F(FillWindow, EditsTakeOnlyDigitsAndShowAfreshEachTime)
{
    art->show();
    // Only digits are taken and the field is cut at five characters, so "1a2-3 456" becomes
    // "12345".
    QTest::keyClicks(art->LEOd, "1a2-3 456");
    QTest::keyClicks(art->LEKoliko, "x99y");
    EXPECT_EQ(art->LEOd->text(), "12345");  // five characters at most
    EXPECT_EQ(art->LEKoliko->text(), "99");
    QTest::keyClick(art->LEKoliko, Qt::Key_Backspace);
    EXPECT_EQ(art->LEKoliko->text(), "9");
    Forget();
    QTest::keyClick(art->LEKoliko, Qt::Key_Return);  // no default button behind Enter
    EXPECT_TRUE(Sent().empty());
    art->hide();
    // The articles are added while the window is hidden, so the panel's "2" can only come from the
    // count read on showing.
    PutArticles({3, 4});
    art->show();
    EXPECT_TRUE(art->LEOd->text().isEmpty());
    EXPECT_TRUE(art->LEKoliko->text().isEmpty());
    EXPECT_EQ(art->PanelMsg->text(), "Artikala: 2");
}

TEST_F(FillWindow, NoActiveGroupRefusesTheFill)
{
    // With no active group the fill stops after the 83 read, before any 107 frame.
    P().SetTaxGroups("000000000", {});
    Fill("1", "5");
    EXPECT_EQ(Sent(), (std::vector<std::string>{"83"}));
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].kind, Kind::Exception);
    EXPECT_EQ(dialogs.boxes[0].text, "Nije aktivna nijedna poreska grupa");
}

TEST_F(FillWindow, RefusedArticlesAreSkipped)
{
    PutArticles({3});
    fpsim::Article sold;
    sold.tax = 1;
    sold.price = 100;
    sold.name = "Prodat";
    // A non-zero turnover makes the printer refuse to re-program number 4, so its name survives.
    sold.turnover = 100;  // sold today: the printer keeps it
    P().PutArticle(4, sold);
    Fill("1", "6");
    // All six are sent; the refused one is skipped, not retried. The panel's 6 is the printer's
    // own count of numbers 1..6.
    EXPECT_EQ(CountSent("107 P"), 6);
    EXPECT_EQ(P().Articles().at(4).name, "Prodat");
    EXPECT_EQ(P().Articles().at(6).name, "6 Test artikal 6");
    EXPECT_EQ(art->PanelMsg->text(), "Artikala: 6");
}

// "Zavrseno punjenje !" only when the printer took every article; a count
// that could not be read is no count.
TEST_F(FillWindow, RefusedArticlesAreCountedWithThePrintersFirstReason)
{
    // Faults let the first 107 frame through (the count on showing), then refuse the next
    // `refused` frames. With 3 articles, a value of 3 refuses them all (0 loaded). A value of 1
    // refuses only the first (2 loaded). A value of 4 also refuses the final count, so the panel
    // says that the count was not read.
    const struct {
        const char* what;
        int refused;  // frames of 107 the printer declines after the count on showing
        std::vector<std::pair<Kind, QString>> boxes;
        QString panel;
    } cases[] = {
        {"every article", 3,
         {{Kind::Warning, "Punjenje nije potpuno !\nUbaceno artikala: 0\nOdbijeno artikala: 3\n\nGreska 100!"}},
         "Artikala: 0"},
        {"the first article", 1,
         {{Kind::Warning, "Punjenje nije potpuno !\nUbaceno artikala: 2\nOdbijeno artikala: 1\n\nGreska 100!"}},
         "Artikala: 2"},
        {"the articles and the count", 4,
         {{Kind::Warning, "Punjenje nije potpuno !\nUbaceno artikala: 0\nOdbijeno artikala: 3\n\nGreska 100!"}},
         "Broj artikala nije procitan!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Faults stay on the port from one case to the next, so each case clears them before it
        // adds its own.
        active->Faults().Clear();
        active->Faults().AddFor(107, fpsim::Fault::None(), 1);
        active->Faults().AddFor(107, fpsim::Fault::Refuse(), c.refused);
        Fill("1", "3");
        // The printer's error text ends in its status bytes: the texts are compared up to there.
        const auto boxes = Boxes();
        ASSERT_EQ(boxes.size(), c.boxes.size());
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            EXPECT_EQ(boxes[i].first, c.boxes[i].first);
            EXPECT_TRUE(boxes[i].second.startsWith(c.boxes[i].second)) << boxes[i].second.toStdString();
        }
        EXPECT_EQ(art->PanelMsg->text(), c.panel);
        // A refusal is reported but does not end the program, unlike silence.
        EXPECT_FALSE(dialogs.terminated);
    }
}

TEST_F(FillWindow, StoppedFillKeepsWhatWasLoaded)
{
    // With the stop at step 4, articles 100..102 go out and the warning reports 3 loaded.
    dialogs.stopAtStep = 4;  // the fourth article is not sent
    Fill("100", "50");
    EXPECT_EQ(CountSent("107 P"), 3);
    EXPECT_EQ(P().Articles().size(), 3u);
    EXPECT_EQ(Boxes(), (std::vector<std::pair<Kind, QString>>{
                           {Kind::Warning, "Punjenje je prekinuto !\nUbaceno artikala: 3"}}));
    EXPECT_EQ(art->PanelMsg->text(), "Artikala: 3");
}

TEST_F(FillWindow, PrinterThatStopsAnsweringEndsTheFillWithItsError)
{
    // Frames 1..3 pass (the count on showing and two articles); from the fourth on the printer is
    // silent.
    SilentFrom(107, 4);  // the count on showing, two articles
    Fill("1", "10000");
    EXPECT_EQ(CountSent("107 P"), 2);
    ASSERT_FALSE(dialogs.boxes.empty());
    EXPECT_EQ(dialogs.boxes[0].kind, Kind::Exception);
    EXPECT_TRUE(dialogs.boxes[0].text.startsWith("Komanda 107 - Dupli naziv\nStampac se ne javlja"))
        << dialogs.boxes[0].text.toStdString();
    // Silence is fatal: the error box is followed by termination.
    EXPECT_TRUE(dialogs.terminated);
    // One lost article, not ten thousand time-outs.
    ASSERT_EQ(dialogs.jobs.size(), 1u);
    // Three steps are two articles loaded plus the one that met silence; the job does not go on to
    // the remaining numbers.
    EXPECT_EQ(dialogs.jobs[0].steps.size(), 3u);
}

TEST_F(FillWindow, SilentPrinterAtTheTaxGroupsIsReportedAsSuch)
{
    // The first 83 frame meets silence, so the box names command 83 and no 107 follows it. The
    // count on showing came before Forget().
    SilentFrom(83, 1);
    Fill("1", "5");
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_TRUE(dialogs.boxes[0].text.startsWith("Komanda 83\nStampac se ne javlja")) << dialogs.boxes[0].text.toStdString();
    EXPECT_EQ(CountSent("107"), 0);
}

// ---- deletion ----

class Deletion : public ArticlesTest {
protected:
    // Item 2 of the menu (normal mode), confirmed.
    void DeleteNormal()
    {
        menu->show();
        Forget();
        dialogs.boxes.clear();
        // With no confirmAnswers set, the question box is taken as confirmed.
        QTest::keyClick(menu, '2');
    }
    // Gives a default-built pair (default Kind, empty text) when no box was shown, so that
    // comparisons still work.
    std::pair<Kind, QString> LastBox() const
    {
        return dialogs.boxes.empty() ? std::pair<Kind, QString>{} : std::pair{dialogs.boxes.back().kind,
                                                                              dialogs.boxes.back().text};
    }
    // Checks the end state of a full deletion: a single article, at number 1, holding the
    // placeholder name.
    void ExpectOnlyPlaceholder()
    {
        ASSERT_EQ(P().Articles().size(), 1u);
        ASSERT_EQ(P().Articles().begin()->first, 1);
        EXPECT_EQ(P().Articles().begin()->second.name, "Nevazeci PLU zbog reseta");
    }
};

TEST_F(Deletion, EmptyTableReturnsAtOnceWithoutAPlaceholder)
{
    DeleteNormal();
    // When the count is zero it returns straight away: no walk, no tax-group read and no
    // placeholder.
    EXPECT_EQ(Sent(), (std::vector<std::string>{"107 I"}));
    EXPECT_EQ(BoxTexts(), (std::vector<QString>{"Da li zelite da obrisete artikle?", "Brisanje uspesno!"}));
    EXPECT_TRUE(P().Articles().empty());
}

TEST_F(Deletion, CancelAtTheQuestionSendsNothing)
{
    PutArticles({1, 2});
    // Refusing the question stops everything before the first frame.
    dialogs.confirmAnswers = {false};
    DeleteNormal();
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(P().Articles().size(), 2u);
}

TEST_F(Deletion, FirstArticleAtOneIsSwappedThroughATemporaryArticle)
{
    PutArticles({1, 2, 5});
    DeleteNormal();
    // The walk keeps the first article (1) and deletes every later one (2, 5). R1 shows 1 taken
    // and R2 finds 2 free. A "Temp" article goes to 2, which lets 1 be deleted and rewritten as
    // the placeholder. Deleting 2 then removes Temp.
    EXPECT_EQ(Sent(), (std::vector<std::string>{
                          "107 I", "76 T", "107 F", "107 N", "107 D2", "107 N", "107 D5", "107 N",
                          "107 R1", "107 R2", "83",
                          "107 P\xC3" "2,1.00,Temp", "107 D1", "107 P\xC3" "1,1.00,Nevazeci PLU zbog reseta",
                          "107 D2", "107 I"}));
    ExpectOnlyPlaceholder();
    EXPECT_EQ(LastBox(), std::pair(Kind::Information, QString("Brisanje uspesno!")));
}

TEST_F(Deletion, FreeFirstNumberGetsThePlaceholderAndLosesTheFirstArticle)
{
    PutArticles({4, 9, 12});
    DeleteNormal();
    // Here R1 finds 1 free, so the placeholder goes straight to 1. A fresh walk then meets 1 first
    // and 4 second, and 4 is deleted.
    EXPECT_EQ(Sent(), (std::vector<std::string>{
                          "107 I", "76 T", "107 F", "107 N", "107 D9", "107 N", "107 D12", "107 N",
                          "107 R1", "83", "107 P\xC3" "1,1.00,Nevazeci PLU zbog reseta", "107 F", "107 N",
                          "107 D4", "107 I"}));
    ExpectOnlyPlaceholder();
    EXPECT_EQ(LastBox(), std::pair(Kind::Information, QString("Brisanje uspesno!")));
}

TEST_F(Deletion, OpenDayOrNoTaxGroupIsRefusedWithItsMessage)
{
    PutArticles({1, 2});
    // These commands go to the model directly and leave the day not closed. The tool stops after
    // "107 I" and "76 T".
    P().Execute(48, "1;0582,1");
    P().Execute(52, "S1");
    P().Execute(53, "");
    P().Execute(56, "");
    DeleteNormal();
    EXPECT_EQ(LastBox(), std::pair(Kind::Warning, QString("Dan nije zatvoren!")));
    EXPECT_EQ(Sent(), (std::vector<std::string>{"107 I", "76 T"}));

    P().Execute(69, "0A");  // the day is closed
    // With the day closed, the check for an active tax group is the one that refuses.
    P().SetTaxGroups("000000000", {});
    DeleteNormal();
    EXPECT_EQ(LastBox(), std::pair(Kind::Warning, QString("Nije aktivna nijedna poreska grupa")));
}

TEST_F(Deletion, StoppedDeletionSaysTheTableMayBePartlyDeleted)
{
    PutArticles({1, 2, 3, 4, 5, 6});
    // Step 3 is stopped, so only D2 and D3 went out; 6 - 2 = 4 articles remain.
    dialogs.stopAtStep = 3;
    DeleteNormal();
    EXPECT_EQ(CountSent("107 D"), 2);
    EXPECT_EQ(P().Articles().size(), 4u);
    EXPECT_EQ(LastBox(), std::pair(Kind::Warning, QString("Brisanje artikala je prekinuto!\n\n"
                                                          "Artikli su mozda samo delimicno obrisani.")));
}

// Where the printer falls silent, and how many frames of 107 pass first.
TEST_F(Deletion, PrinterThatStopsAnsweringEndsEveryStepWithTheFailureMessage)
{
    // The 107 frames with {1,2,3} are counted from 1: I, F, N, D2, N, D3, N, then R1 as frame 8.
    // The value is the first frame that meets silence.
    const std::pair<const char*, int> cases[] = {
        {"at the start of the walk", 2}, {"in the walk", 3},      {"at a deletion", 4},
        {"looking for a free number", 8}, {"at the placeholder", 10},
    };
    for (const auto& [where, frames] : cases) {
        SCOPED_TRACE(where);
        // Each case needs a fresh printer, because the previous case's silence fault would
        // otherwise still apply.
        UseModel(0);
        dialogs.terminated = false;
        PutArticles({1, 2, 3});
        SilentFrom(107, frames);
        DeleteNormal();
        EXPECT_EQ(LastBox(), std::pair(Kind::Warning, QString(Articles::MsgDeletePrinterLost)));
        // The first silent exchange is the last one tried.
        EXPECT_EQ(CountSent("107"), frames - 1);
    }
}

TEST_F(Deletion, PrinterThatNeverEndsTheTableEndsAfterTheBound)
{
    // The walk keeps handing out new articles; the search for a free number finds none.
    int next = 0;
    const std::pair<const char*, std::function<std::string(const std::string&)>> cases[] = {
        {"walk",
         [&next](const std::string& d) -> std::string {
             // The "walk" rule never ends: each N gives a new number, and each D gets an empty
             // reply.
             return d == "I" ? "I,65023,3,32" : d[0] == 'D' ? "" : "P," + std::to_string(++next) + ",B,1.00,0,X";
         }},
        {"free number",
         [](const std::string& d) {
             // The "free number" rule ends every walk at once, but each R finds an article, so no
             // free number turns up.
             return d == "I" ? "I,65023,3,32" : d == "N" ? "F" : d[0] == 'R' ? "P,1,B,1.00,0,X" : "";
         }},
    };
    for (const auto& [which, rule107] : cases) {
        SCOPED_TRACE(which);
        int frames107 = 0;
        // Only 107 frames are counted. 76 gets a fixed answer; every other command gets an empty
        // one.
        RulePort stuck([&, rule = rule107](int cmd, const std::string& d) -> std::string {
            if (cmd == 76)
                return "0,0,0,0";
            if (cmd != 107)
                return "";
            ++frames107;
            return rule(d);
        });
        UsePort(stuck);
        dialogs.boxes.clear();
        menu->show();
        QTest::keyClick(menu, '2');
        EXPECT_EQ(LastBox(), std::pair(Kind::Warning, QString("Nije uspelo brisanje svih artikala iz stampaca!\n\n"
                                                              "Verovatno je potreban reset!")));
        EXPECT_GE(frames107, Articles::MaxWalkSteps);
        // Both searches stop at MaxWalkSteps. Together they may use at most twice the bound, plus
        // a few frames around them.
        EXPECT_LE(frames107, 2 * Articles::MaxWalkSteps + 3);
        // The fixture's own port goes back in, so later cases and tests do not use the rule port.
        UsePort(port);
    }
}

// ---- the special deletion, one row per model ----

class SpecialDeletion : public Deletion {
protected:
    void DeleteSpecial()
    {
        menu->show();
        // Clicking the hidden label arms the special deletion, and the action then runs it.
        // Forget() comes after the click.
        QTest::mouseClick(menu->LabelSpecDelete, Qt::LeftButton, Qt::KeyboardModifiers(), QPoint(8, 8));
        Forget();
        dialogs.boxes.clear();
        menu->ActionSpecDeleteArts->trigger();
    }
};

TEST_F(SpecialDeletion, SweepPerModel)
{
    struct Row {
        int fpType;
        std::vector<int> lost;  // articles the walk misses
        bool cleared;
        int deletionsInSweep;
        int halvingRounds;
    };
    // deletionsInSweep of -1 means that row's number of deletions is not checked. halvingRounds
    // counts the F2 searches.
    const Row rows[] = {
        {0, {250}, true, 299, 0},           // D2..D300: the count is 1 at the check after 300
        {1, {250, 399}, true, 399, 0},      // FP-550+ sweeps as the FP-550
        {2, {5000, 70000}, true, -1, 3},    // two rounds find one each; the third finds none
        {3, {250}, false, 0, 0},            // no sweep
        {4, {250}, false, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.fpType);
        // Each row needs a fresh printer of its model, so articles from an earlier row do not
        // remain.
        UseModel(row.fpType);
        PutArticles({1, 2, 3});
        for (int plu : row.lost) {
            PutArticles({plu});
            P().LoseFromWalk(plu);
        }
        DeleteSpecial();
        const std::vector<std::string> sent = Sent();
        // The normal pass first: the walk deletes 2 and 3.
        EXPECT_EQ(sent[5], "107 N");
        EXPECT_EQ(Count("107 F2"), row.halvingRounds);
        if (row.cleared) {
            ExpectOnlyPlaceholder();
            EXPECT_EQ(LastBox(), std::pair(Kind::Information, QString("Brisanje uspesno!")));
        } else {
            EXPECT_EQ(P().Articles().size(), 1u + row.lost.size());
            EXPECT_EQ(LastBox().second, "Nije uspelo brisanje svih artikala iz stampaca!\n\nVerovatno je potreban reset!");
        }
        // D2 and D3 in the walk, D1 and D2 around the placeholder, then the sweep's.
        if (row.deletionsInSweep >= 0) {
            // The normal pass always sends four deletions (D2, D3, D1, D2); the rest come from the
            // sweep.
            EXPECT_EQ(CountSent("107 D"), 4 + row.deletionsInSweep);
        }
        if (row.fpType == 2) {
            // Each round deletes the range around the highest article it found.
            EXPECT_EQ(Count("107 D70000"), 1);
            EXPECT_EQ(Count("107 D5000"), 1);
            // At most twelve deletions for each of the two rounds that found something.
            EXPECT_LE(CountSent("107 D"), 4 + 2 * 12);
        }
    }
}

TEST_F(SpecialDeletion, SweepChecksTheCountEveryHundredNumbers)
{
    UseModel(0);
    PutArticles({1, 2, 3, 250});
    P().LoseFromWalk(250);
    DeleteSpecial();
    const auto sent = Sent();
    auto at = std::find(sent.begin(), sent.end(), "107 D100");
    ASSERT_NE(at, sent.end());
    // After every hundredth number the sweep reads the count before it goes on.
    EXPECT_EQ(*(at + 1), "107 I");
    EXPECT_EQ(*(at + 2), "107 D101");
    EXPECT_EQ(sent.back(), "107 I");
    // The sweep ends at D300 and its count; the final count of the deletion comes after.
    EXPECT_EQ(*(sent.end() - 2), "107 I");  // after D300, and the last count
    EXPECT_EQ(*(sent.end() - 3), "107 D300");
}

TEST_F(SpecialDeletion, SweepsStopWhenThePrinterStopsAnswering)
{
    // Both frame numbers lie after the normal pass, so the silence hits the sweep itself.
    const std::pair<int, int> cases[] = {{0, 20}, {2, 16}};  // model, 107 frames before silence
    for (const auto& [fpType, frames] : cases) {
        SCOPED_TRACE(fpType);
        UseModel(fpType);
        dialogs.terminated = false;
        PutArticles({1, 2, 3, 40000});
        P().LoseFromWalk(40000);
        SilentFrom(107, frames);
        DeleteSpecial();
        EXPECT_EQ(LastBox(), std::pair(Kind::Warning, QString(Articles::MsgDeletePrinterLost)));
        EXPECT_EQ(CountSent("107"), frames - 1);
    }
}

TEST_F(SpecialDeletion, StoppedSweepSaysTheTableMayBePartlyDeleted)
{
    UseModel(0);
    PutArticles({1, 2, 60000});
    P().LoseFromWalk(60000);
    // The stop falls inside the sweep, so fewer than 50 deletions go out in all.
    dialogs.stopAtStep = 50;
    DeleteSpecial();
    EXPECT_EQ(LastBox().first, Kind::Warning);
    EXPECT_TRUE(LastBox().second.startsWith("Brisanje artikala je prekinuto!"));
    EXPECT_LT(CountSent("107 D"), 50);
}

}  // namespace
