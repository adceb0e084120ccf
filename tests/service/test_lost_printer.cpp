// No long job outlives its printer (the logo upload: tests/fiscal/test_logo.cpp): each job ends at the first exchange that
// shows a lost link, and a stop request ends even an exchange that waits for
// a printer that only sends busy bytes.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>

#include "ArticleJobs.h"
#include "Clock.h"
#include "Exception.h"
#include "FMDump.h"
#include "GprsJobs.h"
#include "ShellFixture.h"
#include "test_articles_fixture.h"

namespace {

using fpsim::Fault;

// Asks to stop once the line's clock passes a mark; remembers when.
class StopAt : public JobProgress {
public:
    StopAt(SerialPort& port, std::int64_t atMs) : port_(port), at_(atMs) {}
    void Report(int, int, const char*) override {}
    bool StopRequested() override { return port_.NowMs() >= at_; }
    std::int64_t At() const { return at_; }

private:
    SerialPort& port_;
    std::int64_t at_;
};

// What a job left behind, as the tests compare it.
struct Outcome {
    bool linkLost = false;  // the job said the printer stopped answering
    bool stopped = false;   // the job said it was stopped
    bool wroteSomething = false;
    std::string message;
};

using Job = std::function<Outcome(CommandLayer&, JobProgress&)>;

Outcome Dump(CommandLayer& fp, JobProgress& p)
{
    const FMDumpResult r = FMDump(fp, p);
    return {r.linkLost, !r.complete && !r.linkLost, r.complete, ""};
}

Outcome Signal(CommandLayer& fp, JobProgress& p)
{
    FixedClock clock{QDateTime(QDate(2015, 3, 5), QTime(14, 7, 9))};
    const SignalCheckResult r = CheckSignalJob(fp, p, clock);
    return {r.linkLost, r.stopped, !r.stopped && !r.linkLost, ""};
}

Outcome SaveTable(CommandLayer& fp, JobProgress& p)
{
    const Articles::ArticleTable t = Articles::ReadArticleTable(fp, p);
    using End = Articles::ArticleTable::End;
    return {t.end == End::Failed && IsLinkLost(fp.Error()), t.end == End::Stopped,
            t.end == End::Complete || !t.lines.empty(), t.error};
}

Outcome Delete(CommandLayer& fp, JobProgress& p)
{
    try {
        Articles::DeleteAllArticles(fp, p, true, 0);
    } catch (const Exception& e) {
        const std::string m = e.what();
        return {m == Articles::MsgDeletePrinterLost, m.rfind(Articles::MsgDeleteStopped, 0) == 0, false, m};
    }
    return {false, false, true, ""};
}

class LostPrinter : public ShellTest {
protected:
    // A fresh printer for each job: one left busy for half an hour would
    // keep sending its busy bytes into the next.
    fpsim::SimPort& Fresh()
    {
        sim = std::make_unique<fpsim::SimPort>(fpsim::SimPort::Timing::Instant);
        UsePort(*sim);
        sim->Model().MakeFiscalized("123456", "123456789");
        SilentProgress quiet;
        Articles::FillArticles(*layer, quiet, 1, 30);
        return *sim;
    }
    void TearDown() override
    {
        UsePort(port);
        sim.reset();
        ShellTest::TearDown();
    }
    std::unique_ptr<fpsim::SimPort> sim;
};

struct Row {
    const char* what;
    Job job;
    int answered;  // exchanges the printer answers before it falls silent or busy
};
const Row rows[] = {
    {"fiscal memory dump", Dump, 5},
    {"signal check", Signal, 2},
    {"article table", SaveTable, 5},
    {"article deletion", Delete, 5},
};

TEST_F(LostPrinter, EveryLongJobEndsAtTheFirstLostExchangeAndWritesNothing)
{
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        fpsim::SimPort& p = Fresh();
        p.Faults().Add(Fault::None(), r.answered);
        p.Faults().Add(Fault::Silence(), 1000000);
        const std::size_t before = p.Printer().Commands().size();
        const std::int64_t start = p.NowMs();
        SilentProgress progress;
        const Outcome o = r.job(*layer, progress);
        EXPECT_TRUE(o.linkLost) << o.message;
        EXPECT_FALSE(o.wroteSomething);
        EXPECT_EQ(p.Printer().Commands().size(), before + static_cast<std::size_t>(r.answered));
        // One exchange's attempts (about 6 s), not one per remaining step.
        EXPECT_LT(p.NowMs() - start, 10000);
    }
}

TEST_F(LostPrinter, AStopIsTakenWithinASecondWhileThePrinterOnlySendsBusyBytes)
{
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        fpsim::SimPort& p = Fresh();
        p.Faults().Add(Fault::None(), r.answered);
        p.Faults().Add(Fault::Busy(30 * 60 * 1000), 1000000);
        StopAt progress(p, p.NowMs() + 3000);
        const Outcome o = r.job(*layer, progress);
        EXPECT_TRUE(o.stopped) << o.message;
        EXPECT_FALSE(o.linkLost);
        EXPECT_FALSE(o.wroteSomething);
        // Printed: the figure the report quotes.
        std::printf("%s: stopped %lld ms after the request\n", r.what,
                    static_cast<long long>(p.NowMs() - progress.At()));
        EXPECT_LT(p.NowMs() - progress.At(), 1000);
        EXPECT_TRUE(IsStopped(layer->Error()));
        EXPECT_NE(std::string(layer->ErrorText()).find("mozda ipak izvrsi poslednju komandu"),
                  std::string::npos);
    }
}

TEST_F(LostPrinter, AWalkHandedTheSameArticleTwiceEndsAtOnce)
{
    // Every "F" and "N" hands out article 7.
    RulePort same([](int cmd, const std::string& data) -> std::string {
        if (cmd == Cmd::Articles && data == "I")
            return "I,0,5,81000";
        if (cmd == Cmd::Articles && (data == "F" || data == "N"))
            return "P,7,1.00,Ime,0";
        if (cmd == Cmd::ReceiptStatus)
            return "0,0,0.00,0.00";
        return "";
    });
    UsePort(same);
    same.open = true;

    SilentProgress progress;
    const Articles::ArticleTable t = Articles::ReadArticleTable(*layer, progress);
    EXPECT_EQ(t.end, Articles::ArticleTable::End::Failed);
    EXPECT_NE(t.error.find("ponavlja"), std::string::npos) << t.error;
    EXPECT_TRUE(t.lines.empty());
    EXPECT_LT(same.requests.size(), 5u);

    same.requests.clear();
    const Outcome o = Delete(*layer, progress);
    EXPECT_EQ(o.message, Articles::MsgArticleRepeated);
    EXPECT_LT(same.requests.size(), 10u);
    UsePort(port);
}

TEST_F(LostPrinter, ArticleNamesWithLineBreaksStayOnTheirLine)
{
    Printer().PutArticle(40, fpsim::Article{0, 100, "Dva\r\nreda", 0, 0});
    SilentProgress progress;
    const Articles::ArticleTable t = Articles::ReadArticleTable(*layer, progress);
    ASSERT_EQ(t.end, Articles::ArticleTable::End::Complete);
    bool found = false;
    for (const AnsiString& line : t.lines) {
        EXPECT_EQ(line.find_first_of("\r\n"), AnsiString::npos) << line;
        found = found || line.find("Dva  reda") != AnsiString::npos;
    }
    EXPECT_TRUE(found);
}

}  // namespace
