// The fiscal memory dump: the job over the command object, and item 9 of the
// test menu with its boxes, its cancel and the file it writes.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTest>
#include <cstdio>
#include <iterator>

#include "AnswerPort.h"
#include "Codepage.h"
#include "FMDump.h"
#include "MainTivalo.h"
#include "ModelFilePrefix.h"
#include "P10_ServMenuTest.h"
#include "ShellFixture.h"

namespace {

using fpsim::Fault;

std::string Address(int block)
{
    char text[16];
    std::snprintf(text, sizeof text, "%05X", block * 64);
    return text;
}

// The files a dump left, without the visit journal (which notes every dump).
QStringList DumpFiles()
{
    QStringList files = QDir().entryList(QDir::Files);
    files.removeIf([](const QString& f) { return f.startsWith(QLatin1String("Poseta_")); });
    return files;
}

class FMDumpTest : public MainWindowTest {
public:
    fpsim::PrinterModel& Model() { return Printer(); }
    fpsim::FaultPlan& Faults() { return port.Faults(); }

protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        menu = std::make_unique<TFormServMenuTest>(*layer, dialogs);
        Printer().MakeFiscalized("123456");
    }

    void TearDown() override
    {
        menu.reset();
        MainWindowTest::TearDown();
    }

    // Item 9, as the user types it.
    void Dump()
    {
        menu->show();
        QTest::keyClick(menu.get(), '9');
    }

    QByteArray File(const QString& name)
    {
        QFile f(name);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    // The reply the printer holds for a block: its 64 bytes in hex.
    std::string BlockHex(int block)
    {
        static const char hex[] = "0123456789ABCDEF";
        std::string out;
        for (int i = 0; i < 64; ++i) {
            const std::uint8_t b = Printer().FiscalMemory()[static_cast<std::size_t>(block * 64 + i)];
            out += hex[b >> 4];
            out += hex[b & 15];
        }
        return out;
    }

    static QList<QByteArray> Lines(const QByteArray& file)
    {
        QList<QByteArray> lines = file.split('\n');
        EXPECT_TRUE(lines.last().isEmpty()) << "the last line ends with CR LF too";
        lines.removeLast();
        for (QByteArray& line : lines) {
            EXPECT_TRUE(line.endsWith('\r'));
            line.chop(1);
        }
        return lines;
    }

    std::unique_ptr<TFormServMenuTest> menu;
};

// The full path: the files directory is the working directory here.
QString Success()
{
    return QStringLiteral("Operacija citanja je uspesno izvrsena.\nFile\n\t") +
           QDir::toNativeSeparators(QDir::current().filePath(QStringLiteral("AG123456_FMDump.txt")));
}

TEST_F(FMDumpTest, ReadsEveryBlockInOrderAndWritesOneLineEach)
{
    Printer().SetRemainingDailyReports(Printer().Row().dailyCapacity - 200);  // records that differ block by block
    Dump();

    const auto received = Received();
    ASSERT_EQ(received.size(), 2049u);
    for (int block = 0; block < 2048; ++block)
        ASSERT_EQ(received[block], "116 " + Address(block) + ",64");
    EXPECT_EQ(received.back(), "90 1");  // the IBFM for the name, once, after the reads

    const auto lines = Lines(File("AG123456_FMDump.txt"));
    ASSERT_EQ(lines.size(), 2048);
    EXPECT_TRUE(lines.first().startsWith("00000 : "));
    EXPECT_TRUE(lines.last().startsWith("1FFC0 : "));
    for (int block = 0; block < 2048; ++block)
        ASSERT_EQ(lines[block].toStdString(), Address(block) + " : " + BlockHex(block)) << block;

    EXPECT_EQ(Boxes(), (std::vector<std::pair<Dialogs::Kind, QString>>{
                           {Dialogs::Kind::Confirmation,
                            QStringLiteral("Operacija citanja traje oko 5 minuta.\nDa li zelite da nastavite?")},
                           {Dialogs::Kind::Information, Success()}}));
    ASSERT_EQ(dialogs.jobs.size(), 1u);
    ASSERT_EQ(dialogs.jobs[0].steps.size(), 2048u);
    EXPECT_EQ(dialogs.jobs[0].steps[512].text, "Blok 512 / 2048");
}

struct NameCase {
    int fpType;
    std::string ibfm;  // six characters; empty: the IBFM read is refused (a lost printer writes nothing)
    const char* name;
};
void PrintTo(const NameCase& c, std::ostream* os)
{
    *os << c.name;
}
class FMDumpName : public FMDumpTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(FMDumpName, FollowsTheModelAndTheIbfm)
{
    const NameCase& c = GetParam();
    main->FPType = c.fpType;
    if (c.ibfm.empty())
        port.Faults().AddFor(90, Fault::LengthByte(0x1F));
    else
        Printer().SetIbfm(c.ibfm);
    Dump();
    EXPECT_EQ(DumpFiles(), QStringList{c.name});
    EXPECT_EQ(Lines(File(c.name)).size(), 2048);
}

INSTANTIATE_TEST_SUITE_P(Cases, FMDumpName,
                         ::testing::Values(NameCase{0, "123456", "AG123456_FMDump.txt"},
                                           NameCase{2, "654321", "SG654321_FMDump.txt"},
                                           NameCase{4, "123456", "123456_FMDump.txt"},
                                           NameCase{4, "", "_FMDump.txt"},
                                           NameCase{1, "", "SJ_FMDump.txt"},
                                           // printer data never leaves the directory
                                           NameCase{0, "12/..\\", "AG12_____FMDump.txt"}));

TEST_F(FMDumpTest, CancelInTheFirstBoxSendsAndWritesNothing)
{
    dialogs.confirmAnswers = {false};
    Dump();
    EXPECT_TRUE(Received().empty());
    EXPECT_TRUE(dialogs.jobs.empty());
    EXPECT_TRUE(DumpFiles().isEmpty());
    EXPECT_EQ(Boxes().size(), 1u);
}

class FMDumpStop : public FMDumpTest, public ::testing::WithParamInterface<int> {};

TEST_P(FMDumpStop, LeavesTheOldFileAndSendsNothingMore)
{
    const int stopAt = GetParam();
    {
        QFile old("AG123456_FMDump.txt");
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old dump\r\n");
    }
    dialogs.stopAtStep = stopAt;
    Dump();

    // The stop is asked before the stopAt-th read, which is never sent.
    const auto received = Received();
    ASSERT_EQ(received.size(), static_cast<std::size_t>(stopAt - 1));
    if (stopAt > 1) {
        EXPECT_EQ(received.back(), "116 " + Address(stopAt - 2) + ",64");
    }
    EXPECT_EQ(File("AG123456_FMDump.txt"), "old dump\r\n");
    ASSERT_EQ(Boxes().size(), 2u);
    EXPECT_EQ(Boxes()[1], std::pair(Dialogs::Kind::Information,
                                    QStringLiteral("Operacija citanja je prekinuta.\nFile nije upisan.")));
}

INSTANTIATE_TEST_SUITE_P(AtStep, FMDumpStop, ::testing::Values(1, 300, 2048));

TEST_F(FMDumpTest, FailedBlocksAreCountedInAWarningAndTheFileIsStillWritten)
{
    for (int block : {0, 1000, 2047})
        Printer().SetFmBlockUnreadable(block);
    Dump();

    const auto lines = Lines(File("AG123456_FMDump.txt"));
    ASSERT_EQ(lines.size(), 2048);
    EXPECT_EQ(lines[0], "00000 : ");
    EXPECT_EQ(lines[1000], "0FA00 : ");
    EXPECT_EQ(lines[2047], "1FFC0 : ");
    EXPECT_EQ(lines[1].toStdString(), "00040 : " + BlockHex(1));
    ASSERT_EQ(Boxes().size(), 2u);
    EXPECT_EQ(Boxes()[1], std::pair(Dialogs::Kind::Warning,
                                    QStringLiteral("Operacija citanja nije uspela za 3 od 2048 blokova.\nFile\n\t") +
                                        QDir::toNativeSeparators(QDir::current().filePath(QStringLiteral("AG123456_FMDump.txt")))));
}

TEST_F(FMDumpTest, APrinterThatStopsAnsweringEndsTheDumpAtOnceAndWritesNothing)
{
    port.Faults().Add(Fault::None(), 100);
    port.Faults().Add(Fault::Silence(), 1000000);
    const std::int64_t start = port.NowMs();
    Dump();
    EXPECT_LT(port.NowMs() - start, 20000);  // one lost exchange, not 1948 of them
    EXPECT_EQ(Received().size(), 100u);
    EXPECT_TRUE(DumpFiles().isEmpty());
    ASSERT_FALSE(Boxes().empty());
    EXPECT_EQ(Boxes().back(), std::pair(Dialogs::Kind::Error,
                                        QStringLiteral("Stampac je prestao da se javlja - citanje je prekinuto.\n"
                                                       "File nije upisan.")));
}

TEST_F(FMDumpTest, APrinterLostAtTheIbfmReadForTheNameWritesNoFile)
{
    port.Faults().AddFor(90, Fault::Silence(), 20);
    Dump();
    EXPECT_TRUE(DumpFiles().isEmpty());
    EXPECT_EQ(Boxes().back(), std::pair(Dialogs::Kind::Error,
                                        QStringLiteral("Stampac je prestao da se javlja - file nije upisan.")));
}

TEST_F(FMDumpTest, AFileThatCannotBeWrittenGoesToTheErrorBoxWithoutSuccess)
{
    ASSERT_TRUE(QDir().mkdir("AG123456_FMDump.txt"));  // a directory in the way
    Dump();
    ASSERT_EQ(Boxes().size(), 2u);
    EXPECT_EQ(Boxes()[1].first, Dialogs::Kind::Exception);
    EXPECT_TRUE(Boxes()[1].second.contains("AG123456_FMDump.txt"));
}

// The job itself: what counts as a failed block.
struct JobCase {
    const char* what;
    std::function<void(FMDumpTest&)> arrange;
    int failed;
};
void PrintTo(const JobCase& c, std::ostream* os)
{
    *os << c.what;
}
class FMDumpJob : public FMDumpTest, public ::testing::WithParamInterface<JobCase> {};

TEST_P(FMDumpJob, CountsFailedReadsNotPaperOut)
{
    GetParam().arrange(*this);
    SilentProgress progress;
    const FMDumpResult r = FMDump(AppPrinter(), progress);
    EXPECT_TRUE(r.complete);
    EXPECT_EQ(r.lines.size(), 2048u);
    EXPECT_EQ(r.failedBlocks, GetParam().failed);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FMDumpJob,
    ::testing::Values(JobCase{"good", [](FMDumpTest&) {}, 0},
                      // The memory is read all the same; only the paper flags are up.
                      JobCase{"paperOut", [](FMDumpTest& t) { t.Model().SetPaper(false, true); }, 0},
                      JobCase{"refusedBlock",
                              [](FMDumpTest& t) { t.Model().SetFmBlockUnreadable(7); }, 1},
                      // Three lost frames that the fourth attempt makes up for; a
                      // whole lost exchange ends the dump (APrinterThatStopsAnswering...).
                      JobCase{"lostFramesRetried",
                              [](FMDumpTest& t) { t.Faults().AddFor(116, Fault::Silence(), 3); },
                              0}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(ModelFilePrefix, LettersAndIbfmCharactersThreeToEight)
{
    EXPECT_EQ(ModelFilePrefix(0, "\xC0\xC3" "123456"), "AG123456");
    EXPECT_EQ(ModelFilePrefix(3, "\xC0\xA3" "12345678"), "AJ123456");  // longer: six characters only
    EXPECT_EQ(ModelFilePrefix(2, "\xD1\xC3" "12"), "SG12");
    EXPECT_EQ(ModelFilePrefix(4, ""), "");
    EXPECT_EQ(ModelFilePrefix(1, "\xD1\xA3" "1:2*3\xC8"), "SJ1_2_3_");
}

}  // namespace

namespace {

// A printer's bytes never reach the dump's file raw: a reply that is not a
// block's hex (a CR LF that would start a forged row, an escape sequence,
// more than a block) is a failed block, its line empty after the address.
TEST_F(FMDumpTest, AReplyThatIsNotABlocksHexIsAFailedBlock)
{
    AnswerPort answers;
    UsePort(answers);
    const std::string good(128, 'A');
    const struct {
        const char* what;
        std::string reply;
        bool read;
    } cases[] = {
        {"a block's hex", good, true},
        {"a forged row", "00\r\n00040 : " + good, false},
        {"an escape sequence", "\x1B[31m" + good.substr(0, 120), false},
        {"fewer bytes of hex", "0a1B", true},
        {"more than a block", good + "00", false},
        {"not hex", "GG", false},
        {"nothing", "", false},
    };
    for (const auto& c : cases)
        answers.Say(c.reply);
    SilentProgress progress;
    const FMDumpResult r = FMDump(AppPrinter(), progress);
    UsePort(port);
    ASSERT_TRUE(r.complete);
    ASSERT_EQ(r.lines.size(), 2048u);
    // Every block past the script got an empty reply: failed as well.
    int read = 0;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].what);
        const std::string prefix = Address(static_cast<int>(i)) + " : ";
        EXPECT_EQ(r.lines[i], cases[i].read ? prefix + cases[i].reply : prefix);
        read += cases[i].read ? 1 : 0;
    }
    EXPECT_EQ(r.failedBlocks, 2048 - read);
    for (const AnsiString& line : r.lines)
        for (char ch : line)
            ASSERT_GE(static_cast<unsigned char>(ch), 0x20u) << line;
}

}  // namespace
