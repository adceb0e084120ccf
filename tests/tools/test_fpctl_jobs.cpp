// fpctl's named jobs against the virtual printer, in both output forms: the
// commands they send, the values they print, their exit status.
#include <gtest/gtest.h>

#include <QDir>
#include <algorithm>
#include <iterator>
#include <QFileInfo>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "Clock.h"
#include <QFile>
#include "P00_FP.h"
#include "ShellFixture.h"
#include "VisitJournal.h"
#include "WriteFaults.h"
#include "fpctl_args.h"
#include "fpctl_jobs.h"
#include "fpctl_record.h"

namespace {

class FpctlJobs : public ShellTest {
protected:
    FixedClock clock;  // 05.03.2015 14:07:09
    ConsoleEvents console;
    CommandLayer consoleLayer{console};

    void SetUp() override
    {
        ShellTest::SetUp();
        consoleLayer.Link().Attach(&port);
        SetAppClock(&clock);
        Printer().SetNow({2015, 3, 5, 14, 10, 9});  // three minutes ahead of the PC
        Printer().MakeFiscalized("123456", "123456789");
        port.Printer().ClearCommands();
    }
    void TearDown() override
    {
        SetAppClock(nullptr);
        ShellTest::TearDown();
    }

    struct Run {
        int status = -1;
        std::string lines;  // key=value form
        QJsonObject json;
    };

    // Runs the job twice on a fresh record, once per output form; the
    // printer's commands are those of the first run.
    Run Job(std::vector<std::string> words)
    {
        std::vector<std::string> args = {"--port", "sim"};
        args.insert(args.end(), words.begin(), words.end());
        FpctlArgs a;
        std::string error;
        EXPECT_TRUE(ParseFpctlArgs(args, a, error)) << error;
        Run r;
        JobOutput out;
        r.status = RunFpctlJob(a, consoleLayer, console, out);
        r.lines = out.Render(false);
        const QByteArray json = QByteArray::fromStdString(out.Render(true));
        QJsonParseError parse{};
        r.json = QJsonDocument::fromJson(json, &parse).object();
        EXPECT_EQ(parse.error, QJsonParseError::NoError) << json.toStdString();
        EXPECT_TRUE(json.endsWith("}\n"));
        return r;
    }
};

TEST_F(FpctlJobs, IdentifyGathersWhatTheIdentificationDoes)
{
    const Run r = Job({"identify"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(Received(), (std::vector<std::string>{"62", "62", "62", "90 1", "90 1", "99"}));
    EXPECT_EQ(r.lines,
              "model=FP-550 (AG)\n"
              "firmware=1.22SR 09NOV03 1230,BB78\n"
              "firmware_supported=1\n"
              "ibfm=\\xC0\\xC3123456\n"
              "identity=AG123456\n"
              "pib=123456789\n"
              "printer_time=2015-03-05 14:10:09\n"
              "pc_time=2015-03-05 14:07:09\n"
              "difference=00:03:00\n"
              "difference_seconds=180\n"
              "fiscalized=1\n"
              "display_connected=1\n"
              "error=0\n");
    // JSON: the IBFM's letters are Cyrillic (code page 1251), flags are booleans.
    EXPECT_EQ(r.json.value("ibfm").toString(), QStringLiteral(u"АГ123456"));
    EXPECT_EQ(r.json.value("firmware_supported").toBool(), true);
    EXPECT_EQ(r.json.value("difference_seconds").toInt(), 180);
    EXPECT_EQ(r.json.value("display_connected").toBool(), true);
    EXPECT_EQ(r.json.keys().size(), 13);
}

// What identify read goes into the visit journal, as the windows'
// identification does: a record made later names this printer.
TEST_F(FpctlJobs, IdentifyKeepsThePrinterInTheVisitJournal)
{
    AppJournal().Restart();
    FpctlArgs a;
    std::string error;
    ASSERT_TRUE(ParseFpctlArgs({"--port", "sim", "identify"}, a, error)) << error;
    JobOutput out;
    ASSERT_EQ(RunFpctlJob(a, consoleLayer, console, out), 0);
    RecordFpctlVisit(a, 0, out);
    VisitLog log;
    QString reason;
    ASSERT_TRUE(ReadVisitJournal(AppJournal().Path(), log, reason)) << reason.toStdString();
    ASSERT_TRUE(log.facts.has_value());
    EXPECT_EQ(log.facts->ibfm, "AG123456");
    EXPECT_EQ(log.facts->pib, "123456789");
    EXPECT_EQ(log.facts->fiscalized, 1);
    EXPECT_EQ(log.facts->firmware, "1.22SR 09NOV03 1230,BB78");
    EXPECT_FALSE(log.facts->clockDifference.isEmpty());
    EXPECT_TRUE(log.actions.empty());
    AppJournal().Restart();
}

TEST_F(FpctlJobs, IdentifyOfAnUnknownFirmwareWithTheDisplayOff)
{
    Printer().SetFirmware("1.10SR 19DEC14 1000", "F8DA");
    Printer().SetDisplayConnected(false);
    Printer().SetPib("000000000");
    struct Case { std::string model; bool supported; } cases[] = {{"AG", false}, {"OTHER", true}};
    for (auto& k : cases) {
        const Run r = Job({"--model", k.model, "--json", "identify"});
        EXPECT_EQ(r.status, 0) << k.model;
        EXPECT_EQ(r.json.value("firmware").toString(), "1.10SR 19DEC14 1000,F8DA");
        EXPECT_EQ(r.json.value("firmware_supported").toBool(), k.supported) << k.model;
        EXPECT_EQ(r.json.value("display_connected").toBool(), false);
        EXPECT_EQ(r.json.value("pib").toString(), "000000000");
    }
}

TEST_F(FpctlJobs, StatusListsEverySetFlagByItsCaption)
{
    Printer().SetDisplayConnected(false);
    const Run r = Job({"status"});
    EXPECT_EQ(Received(), (std::vector<std::string>{"74"}));
    EXPECT_EQ(r.status, 0);
    // Every bit set in the six bytes shown, by the status window's caption, in byte and bit order.
    const std::string hex = r.json.value("status").toString().toStdString();
    ASSERT_EQ(hex.size(), 12u);
    std::string lines = "status=" + hex + "\n";
    QJsonArray captions;
    for (int byte = 0; byte < 6; ++byte)
        for (int bit = 0; bit < 6; ++bit)
            if ((std::stoi(hex.substr(2 * byte, 2), nullptr, 16) >> bit) & 1) {
                lines += std::string("flag=") + StatusFlagCaption(byte, bit) + "\n";
                captions.append(QString::fromLatin1(StatusFlagCaption(byte, bit)));
            }
    EXPECT_EQ(r.lines, lines + "reply=\nerror=0\n");
    EXPECT_EQ(r.json.value("flag").toArray(), captions);
    EXPECT_TRUE(captions.contains("Display Not Conn"));
    EXPECT_TRUE(captions.contains("IsFiscalized"));
    EXPECT_FALSE(captions.contains("GeneralError#"));
}

TEST_F(FpctlJobs, TimeGetAndSet)
{
    Run r = Job({"time", "get"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.lines,
              "printer_time=2015-03-05 14:10:09\npc_time=2015-03-05 14:07:09\n"
              "difference=00:03:00\ndifference_seconds=180\nerror=0\n");

    // The PC clock moves past the printer's last fiscal memory record, which
    // a fiscalized printer does not let its clock go behind.
    clock.now = clock.now.addSecs(600);
    port.Printer().ClearCommands();
    r = Job({"time", "set", "now"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(Received(), (std::vector<std::string>{"61 05-03-15 14:17:09", "62"}));
    EXPECT_EQ(r.json.value("set").toString(), "05-03-15 14:17:09");
    EXPECT_EQ(r.json.value("set_error").toInt(), 0);
    EXPECT_EQ(r.json.value("difference_seconds").toInt(), 0);

    port.Printer().ClearCommands();
    r = Job({"--json", "time", "set", "31-12-24 23:59:58"});
    EXPECT_EQ(Received(), (std::vector<std::string>{"61 31-12-24 23:59:58", "62"}));
    EXPECT_EQ(r.json.value("printer_time").toString(), "2024-12-31 23:59:58");

    // Outside service mode the printer refuses: reported, and the clock read back unchanged.
    Printer().SetServiceMode(false);
    port.Printer().ClearCommands();
    r = Job({"time", "set", "01-01-25 00:00:00"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.json.value("set_error").toInt(), 0);
    EXPECT_FALSE(r.json.value("set_message").toString().isEmpty());
    // The job's own outcome is the write's, not the read-back's.
    EXPECT_EQ(r.json.value("error").toInt(), r.json.value("set_error").toInt());
    EXPECT_EQ(r.json.value("message").toString(), r.json.value("set_message").toString());
    EXPECT_EQ(r.json.value("printer_time").toString(), "2024-12-31 23:59:58");
}

// time set's write is classed by its exchange: the printer's refusal, a
// frame never taken, or a reply that did not come or came broken (the clock
// may be set), in its keys and in the visit journal.
TEST_F(FpctlJobs, TimeSetReportsAndJournalsTheWritesOwnOutcome)
{
    const struct {
        WriteOutcome outcome;
        const char* key;
        VisitOutcome journaled;
    } expected[] = {
        {WriteOutcome::Refused, "refused", VisitOutcome::Refused},
        {WriteOutcome::NotSent, "not_sent", VisitOutcome::Failed},
        {WriteOutcome::NotAnswered, "not_answered", VisitOutcome::NotAnswered},
    };
    clock.now = clock.now.addSecs(600);  // past the printer's last fiscal record
    for (const WriteFault& w : WriteFaults()) {
        SCOPED_TRACE(w.name);
        const auto e = std::find_if(std::begin(expected), std::end(expected),
                                    [&w](const auto& x) { return x.outcome == w.outcome; });
        ASSERT_NE(e, std::end(expected));
        PlayOnWrite(port.Faults(), Cmd::SetDateTime, w);
        FpctlArgs a;
        std::string error;
        ASSERT_TRUE(ParseFpctlArgs({"--port", "sim", "time", "set", "now"}, a, error)) << error;
        JobOutput out;
        const int status = RunFpctlJob(a, consoleLayer, console, out);
        port.Faults().Clear();
        RecordFpctlVisit(a, status, out);
        EXPECT_EQ(status, 1);
        EXPECT_EQ(out.Value("set_error"), std::to_string(w.code));
        EXPECT_EQ(out.Value("set_outcome"), e->key);
        EXPECT_EQ(out.Value("error"), std::to_string(w.code));
        EXPECT_EQ(out.Unicode("message").startsWith(QStringLiteral("FP nije odgovorio na upis")),
                  w.outcome == WriteOutcome::NotAnswered)
            << out.Unicode("message").toStdString();
        VisitLog log;
        QString reason;
        ASSERT_TRUE(ReadVisitJournal(AppJournal().Path(), log, reason)) << reason.toStdString();
        ASSERT_FALSE(log.actions.empty());
        EXPECT_EQ(log.actions.back().outcome, e->journaled);
    }
}

TEST_F(FpctlJobs, PrinterFailuresExitOneAndNeverWaitForAPerson)
{
    // Silent printer: the error and its text, no further command.
    port.Faults().AddScript("silence*4");
    Run r = Job({"status"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.json.value("error").toInt(), 3);
    EXPECT_TRUE(r.json.value("message").toString().startsWith("Stampac se ne javlja"));

    port.Faults().AddScript("silence*4");
    port.Printer().ClearCommands();
    r = Job({"identify"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.json.value("error").toInt(), 3);
    EXPECT_TRUE(Received().empty());

    // Out of paper: the prompt goes to stderr once and the job ends instead
    // of waiting for new paper; with nobody to change the roll the command
    // is not sent again.
    Printer().SetPaper(false, true);
    port.Printer().ClearCommands();
    r = Job({"time", "get"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(Received().size(), 1u);
    EXPECT_TRUE(r.json.value("printer_time").isNull());
}

TEST_F(FpctlJobs, LongJobsWriteTheWindowsFilesOrTheOneNamed)
{
    // The dump: 2048 reads, then the IBFM for the name the window uses.
    Run r = Job({"dump-fm"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.json.value("blocks").toInt(), 2048);
    EXPECT_EQ(r.json.value("failed_blocks").toInt(), 0);
    // The path as its user reads it: with backslashes on Windows.
    EXPECT_EQ(r.json.value("file").toString(),
              QDir::toNativeSeparators(QDir::current().filePath("AG123456_FMDump.txt")));
    QFile dump(QStringLiteral("AG123456_FMDump.txt"));
    ASSERT_TRUE(dump.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = dump.readAll().split('\n');
    EXPECT_EQ(lines.size(), 2049);  // CR LF after every line
    EXPECT_TRUE(lines[0].startsWith("00000 : "));
    EXPECT_TRUE(lines[2047].startsWith("1FFC0 : "));
    EXPECT_EQ(Received().size(), 2049u);

    // The article table into a file named on the command line.
    fpsim::Article a;
    a.tax = 0;
    a.price = 150;
    a.name = "Hleb beli";
    Printer().PutArticle(7, a);
    port.Printer().ClearCommands();
    r = Job({"save-plu", "tabela.txt"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.json.value("articles").toInt(), 1);
    QFile table(QStringLiteral("tabela.txt"));
    ASSERT_TRUE(table.open(QIODevice::ReadOnly));
    const QByteArray text = table.readAll();
    EXPECT_TRUE(text.startsWith("7,")) << text.toStdString();
    EXPECT_TRUE(text.contains("\"Hleb beli\"")) << text.toStdString();
    EXPECT_TRUE(text.endsWith("\r\n"));
}

TEST_F(FpctlJobs, AFileThatCannotBeWrittenExitsFourAndALostPrinterWritesNothing)
{
    // A directory in the file's place: the message names the full path.
    ASSERT_TRUE(QDir().mkdir(QStringLiteral("zauzeto.txt")));
    Run r = Job({"save-plu", "zauzeto.txt"});
    EXPECT_EQ(r.status, 4);
    EXPECT_TRUE(r.json.value("message").toString().contains(QDir::toNativeSeparators(QDir::current().filePath("zauzeto.txt"))))
        << r.lines;
#ifdef Q_OS_UNIX  // links as POSIX has them
    // A link in the file's place is neither followed nor replaced.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/null"), QStringLiteral("null.txt")));
    r = Job({"save-plu", "null.txt"});
    EXPECT_EQ(r.status, 4);
    EXPECT_TRUE(r.json.value("message").toString().contains(QStringLiteral("simbolicki link"))) << r.lines;
    EXPECT_EQ(QFileInfo(QStringLiteral("null.txt")).symLinkTarget(), QStringLiteral("/dev/null"));
#endif

    // A printer that falls silent in the middle of the dump: one lost
    // exchange, no file, exit 1.
    port.Printer().ClearCommands();
    port.Faults().Add(fpsim::Fault::None(), 10);
    port.Faults().Add(fpsim::Fault::Silence(), 100000);
    r = Job({"dump-fm"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(Received().size(), 10u);
    EXPECT_TRUE(IsLinkLost(r.json.value("error").toInt())) << r.lines;
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("AG123456_FMDump.txt")));
}

}  // namespace
