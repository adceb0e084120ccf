// The printer search over real pseudo-terminals: printers, silent, echoing,
// noisy, held and missing ports, side by side, with what each device received.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QSerialPort>
#include <QTemporaryDir>
#include <atomic>
#include <fcntl.h>
#include <memory>
#include <poll.h>
#include <mutex>
#include <pty.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

#include "FpsimProcess.h"
#include "PortDiagnosis.h"
#include "PrinterSearch.h"
#include "RawPtyDevice.h"
#include "SimPtyDevice.h"

namespace {

// Command 90 with "1", from the frame rules by hand: the 19200 probe at
// sequence 0x7F (S = 0x25 + 0x7F + 0x5A + 0x31 + 0x05 = 0x134), the 57600
// probe at 0x7E (S = 0x133), so a late answer tells which it answers.
const std::string Probe90("\x01\x25\x7F\x5A\x31\x05\x30\x31\x33\x34\x03", 11);
const std::string Probe90At57600("\x01\x25\x7E\x5A\x31\x05\x30\x31\x33\x33\x03", 11);

// Held: another program's port as serial programs hold one: QSerialPort in
// this process (a lock file and TIOCEXCL), an open descriptor in another
// process, a flock, a lock file of another living process.
enum class Kind { Printer, Silent, Echo, Noise, Held, HeldOpen, HeldFlock, HeldLockFile, Missing };

struct DeviceSpec {
    Kind kind;
    const char* model = "";  // Printer: the virtual printer's model
    int lineBaud = 0;        // Printer: hears only this speed (0: any)
    int delayMs = 0;         // Printer: answers this late
};

struct Expect {
    PortProbe::Outcome outcome;
    const char* model = "";
    int baud = 0;
    int probes = 0;          // command-90 frames the device received (-1: not counted)
    const char* holder = "";  // Busy: a holder's name, as reported
};

struct SearchCase {
    const char* name;
    std::vector<DeviceSpec> devices;
    std::vector<Expect> expect;
};

using O = PortProbe::Outcome;

const SearchCase searchCases[] = {
    {"TwoPrintersAtTheirSpeedsAmongPortsThatAreNone",
     {{Kind::Printer, "FP-550 (AG)", 19200}, {Kind::Printer, "FP-600 (SG)", 57600}, {Kind::Silent}, {Kind::Echo},
      {Kind::Noise}, {Kind::Held}, {Kind::Missing}},
     {{O::Found, "FP-550 (AG)", 19200, 1}, {O::Found, "FP-600 (SG)", 57600, 1}, {O::Silent, "", 0, 2},
      {O::Garbage, "", 0, 2}, {O::Garbage, "", 0, 2}, {O::Busy, "", 0, 0}, {O::Missing, "", 0, 0}}},
    // A model the tool does not fiscalize is named all the same.
    {"PrinterNotFiscalizedHereIsNamedToo",
     {{Kind::Printer, "GP-550 (AJ)", 0}, {Kind::Printer, "FP-550+ (SJ)", 0}},
     {{O::Found, "GP-550 (AJ)", 19200, 1}, {O::Found, "FP-550+ (SJ)", 19200, 1}}},
    {"NoPrinterAnywhere",
     {{Kind::Silent}, {Kind::Missing}, {Kind::Held}},
     {{O::Silent, "", 0, 2}, {O::Missing, "", 0, 0}, {O::Busy, "", 0, 0}}},
    // The late answer to the 19200 probe comes while the 57600 probe is
    // awaited: it is the 19200 probe's (its sequence byte), so 19200.
    {"SlowPrinterIsReportedAtTheSpeedItAnswered",
     {{Kind::Printer, "FP-550 (AG)", 19200, 270}, {Kind::Printer, "FP-550 (AG)", 0, 270},
      {Kind::Printer, "FP-600 (SG)", 57600, 0}},
     {{O::Found, "FP-550 (AG)", 19200, 1}, {O::Found, "FP-550 (AG)", 19200, -1}, {O::Found, "FP-600 (SG)", 57600, 1}}},
    {"PortsHeldByOtherProgramsGetNothing",
     {{Kind::HeldOpen}, {Kind::HeldFlock}, {Kind::HeldLockFile}, {Kind::Silent}},
     {{O::Busy, "", 0, 0, "sleep (pid "}, {O::Busy, "", 0, 0, "test_platform (pid "},
      {O::Busy, "", 0, 0, "sleep (pid "}, {O::Silent, "", 0, 2}}},
};

// A process that only exists to hold something: the port as its input, or
// nothing (its number goes into a lock file).
std::unique_ptr<QProcess> StartHolder(const std::string& inputPath)
{
    auto p = std::make_unique<QProcess>();
    if (!inputPath.empty())
        p->setStandardInputFile(QString::fromStdString(inputPath));
    p->start(QStringLiteral("sleep"), {QStringLiteral("60")});
    if (!p->waitForStarted())
        return nullptr;
    return p;
}

// A lock file as minicom writes it; removed at the end.
struct LockFile {
    QString path;
    LockFile(const std::string& device, qint64 pid)
    {
        QString name = QString::fromStdString(device).mid(5);  // after "/dev/"
        name.replace(QLatin1Char('/'), QLatin1Char('_'));
        path = QStringLiteral("/run/lock/LCK..") + name;
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            path.clear();
            return;
        }
        f.write(QString::asprintf("%10lld minicom root\n", pid).toLatin1());
    }
    ~LockFile()
    {
        if (!path.isEmpty())
            QFile::remove(path);
    }
};

// The probes received, in their order (19200's, then 57600's).
int CountProbes(const std::string& received, bool& onlyProbes)
{
    int n = 0;
    std::size_t at = 0;
    for (const std::string* probe : {&Probe90, &Probe90At57600}) {
        if (at < received.size() && received.compare(at, probe->size(), *probe) == 0) {
            ++n;
            at += probe->size();
        }
    }
    onlyProbes = at == received.size();
    return n;
}

class PrinterSearchTable : public ::testing::TestWithParam<SearchCase> {};

TEST_P(PrinterSearchTable, FindsWhatIsThereAndSendsNothingButTheProbe)
{
    const SearchCase& c = GetParam();
    std::vector<std::unique_ptr<SimDevice>> sims;
    std::vector<std::unique_ptr<RawDevice>> raws;
    std::vector<std::unique_ptr<QSerialPort>> holders;
    std::vector<std::unique_ptr<QProcess>> processes;
    std::vector<std::unique_ptr<LockFile>> lockFiles;
    std::vector<int> flocked;
    QStringList candidates;
    std::vector<SimDevice*> simOf;
    std::vector<RawDevice*> rawOf;
    for (const DeviceSpec& d : c.devices) {
        simOf.push_back(nullptr);
        rawOf.push_back(nullptr);
        if (d.kind == Kind::Printer) {
            sims.push_back(std::make_unique<SimDevice>(d.model, d.lineBaud, d.delayMs));
            simOf.back() = sims.back().get();
            candidates << QString::fromStdString(sims.back()->host.SlavePath());
        } else if (d.kind == Kind::Missing) {
            candidates << QStringLiteral("/dev/pts/no-such-port");
        } else {
            raws.push_back(std::make_unique<RawDevice>(d.kind == Kind::Echo    ? RawDevice::Kind::Echo
                                                       : d.kind == Kind::Noise ? RawDevice::Kind::Noise
                                                                               : RawDevice::Kind::Silent));
            ASSERT_FALSE(raws.back()->path.empty());
            rawOf.back() = raws.back().get();
            candidates << QString::fromStdString(raws.back()->path);
            if (d.kind == Kind::Held) {
                // Another program's port, locked as serial programs lock it.
                holders.push_back(std::make_unique<QSerialPort>(QString::fromStdString(raws.back()->path)));
                ASSERT_TRUE(holders.back()->open(QIODevice::ReadWrite));
            } else if (d.kind == Kind::HeldOpen) {
                processes.push_back(StartHolder(raws.back()->path));
                ASSERT_TRUE(processes.back());
            } else if (d.kind == Kind::HeldFlock) {
                const int fd = ::open(raws.back()->path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
                ASSERT_GE(fd, 0);
                flocked.push_back(fd);
                ASSERT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);
            } else if (d.kind == Kind::HeldLockFile) {
                processes.push_back(StartHolder(""));
                ASSERT_TRUE(processes.back());
                lockFiles.push_back(std::make_unique<LockFile>(raws.back()->path, processes.back()->processId()));
                if (lockFiles.back()->path.isEmpty())
                    GTEST_SKIP() << "/run/lock is not writable here";
            }
        }
    }
    const auto cleanUp = qScopeGuard([&] {
        for (int fd : flocked)
            ::close(fd);
        for (auto& p : processes) {
            p->kill();
            p->waitForFinished();
        }
    });

    const std::vector<PortProbe> found = SearchPrinters(candidates);

    ASSERT_EQ(found.size(), c.expect.size());
    for (std::size_t i = 0; i < found.size(); ++i) {
        SCOPED_TRACE(i);
        const Expect& e = c.expect[i];
        EXPECT_EQ(found[i].port, candidates[static_cast<qsizetype>(i)]);
        EXPECT_EQ(found[i].outcome, e.outcome) << DescribeProbe(found[i]).toStdString();
        EXPECT_EQ(found[i].model, QString::fromLatin1(e.model));
        EXPECT_EQ(found[i].baud, e.baud);
        if (e.outcome == O::Busy && *e.holder) {
            EXPECT_TRUE(found[i].holders.join(QStringLiteral(", ")).contains(QString::fromLatin1(e.holder)))
                << DescribeProbe(found[i]).toStdString();
        }
        if (SimDevice* s = simOf[i]) {
            const auto journal = s->printer.Commands();
            if (e.probes >= 0) {
                ASSERT_EQ(static_cast<int>(journal.size()), e.probes);
            }
            for (const auto& j : journal) {
                EXPECT_EQ(j.cmd, 90);
                EXPECT_EQ(j.data, "1");
            }
            EXPECT_EQ(s->printer.BadFrames(), 0);
            const fpsim::ModelRow& row = s->printer.Model().Row();
            EXPECT_EQ(found[i].firmware.toStdString(), std::string(row.firmware) + "," + row.checksum);
            EXPECT_EQ(found[i].ibfm.left(2), QByteArray(reinterpret_cast<const char*>(row.prefix), 2));
        }
        if (RawDevice* r = rawOf[i]; r && e.probes >= 0) {
            bool onlyProbes = false;
            EXPECT_EQ(CountProbes(r->Received(), onlyProbes), e.probes);
            EXPECT_TRUE(onlyProbes) << "received bytes other than the probe";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Sets, PrinterSearchTable, ::testing::ValuesIn(searchCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Stops at the first look: nothing more goes out.
class StopAtOnce : public JobProgress {
public:
    void Report(int, int, const char*) override {}
    bool StopRequested() override { return true; }
};

TEST(PrinterSearch, StopSendsNothingMore)
{
    RawDevice a(RawDevice::Kind::Silent), b(RawDevice::Kind::Echo);
    ASSERT_FALSE(a.path.empty());
    StopAtOnce stop;
    const auto found = SearchPrinters({QString::fromStdString(a.path), QString::fromStdString(b.path)}, &stop);
    ASSERT_EQ(found.size(), 2u);
    for (RawDevice* d : {&a, &b}) {
        bool onlyProbes = false;
        EXPECT_LE(CountProbes(d->Received(), onlyProbes), 1);
        EXPECT_TRUE(onlyProbes);
    }
    for (const PortProbe& p : found)
        EXPECT_NE(p.outcome, O::Found);
}

// The virtual printer serving a pseudo-terminal from its own process does
// not hold the line's end: the search finds it instead of calling it busy.
TEST(PrinterSearch, VirtualPrinterIsNoHolderOfItsOwnPort)
{
    fpsim::FpsimProcess sim;
    std::string error;
    if (!QFileInfo::exists(QString::fromStdString(fpsim::FindFpsim())))
        GTEST_SKIP() << "fpsim not built";
    ASSERT_TRUE(sim.Start(fpsim::FindFpsim(), {}, error)) << error;
    const QString device = QString::fromStdString(sim.Device());
    EXPECT_TRUE(PortHolders(device).isEmpty()) << PortHolders(device).join(QStringLiteral(", ")).toStdString();
    const auto found = SearchPrinters({device});
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].outcome, O::Found) << DescribeProbe(found[0]).toStdString();
    EXPECT_EQ(found[0].baud, 19200);
    // And again: the line survives the search's close.
    EXPECT_EQ(SearchPrinters({device})[0].outcome, O::Found);
}

// A flock taken through another open of the device keeps the port from use.
TEST(PrinterSearch, AnotherOpensLockKeepsThePortFromUse)
{
    RawDevice d(RawDevice::Kind::Silent);
    ASSERT_FALSE(d.path.empty());
    const int other = ::open(d.path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(other, 0);
    ASSERT_EQ(flock(other, LOCK_EX | LOCK_NB), 0);
    QSerialPort port(QString::fromStdString(d.path));
    ASSERT_TRUE(port.open(QIODevice::ReadWrite));
    EXPECT_FALSE(LockOpenedPort(port));
    ::close(other);
    EXPECT_TRUE(LockOpenedPort(port));
}

TEST(PrinterSearch, ModelComesFromTheIbfmLettersOnly)
{
    EXPECT_EQ(ModelFromIbfm(QByteArray("\xC0\xC3" "123456")), "FP-550 (AG)");
    EXPECT_EQ(ModelFromIbfm(QByteArray("\xD1\xA3" "123456")), "FP-550+ (SJ)");
    EXPECT_EQ(ModelFromIbfm(QByteArray("\xD1\xC3")), "FP-600 (SG)");
    // The same letters in Latin, a single byte, none.
    EXPECT_EQ(ModelFromIbfm(QByteArray("SG123456")), "");
    // A model the tool does not fiscalize is still named.
    EXPECT_EQ(ModelFromIbfm(QByteArray("\xC0\xA3" "123456")), "GP-550 (AJ)");
    EXPECT_EQ(ModelFromIbfm(QByteArray("\xD1")), "");
    EXPECT_EQ(ModelFromIbfm(QByteArray()), "");
}

TEST(PrinterSearch, CandidatesLeaveOutSimAndAutoAndKeepTheConfiguredPortLast)
{
    for (const char* name : {"sim", "auto"})
        EXPECT_FALSE(PrinterSearchCandidates(QString::fromLatin1(name)).contains(QString::fromLatin1(name)));
    RawDevice d(RawDevice::Kind::Silent);
    ASSERT_FALSE(d.path.empty());
    const QStringList c = PrinterSearchCandidates(QString::fromStdString(d.path));
    ASSERT_FALSE(c.isEmpty());
    EXPECT_EQ(c.last(), QString::fromStdString(d.path));
    EXPECT_EQ(c.count(QString::fromStdString(d.path)), 1);
}

// Stopped after the first speed's probe: the port is silent at that speed,
// and the other speed was never tried, which its line must not hide.
TEST(PrinterSearch, StopAfterTheFirstProbeClaimsNoSpeedNotTried)
{
    RawDevice d(RawDevice::Kind::Silent);
    ASSERT_FALSE(d.path.empty());
    struct StopOnceProbed : JobProgress {
        RawDevice& device;
        explicit StopOnceProbed(RawDevice& d) : device(d) {}
        void Report(int, int, const char*) override {}
        bool StopRequested() override { return device.Received().find(Probe90) != std::string::npos; }
    } stop(d);
    const auto found = SearchPrinters({QString::fromStdString(d.path)}, &stop);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].outcome, O::Silent);
    EXPECT_EQ(found[0].tried, QList<int>{19200});
    const QString text = DescribeProbe(found[0]);
    EXPECT_FALSE(text.contains(QLatin1String("ni na 57600"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QLatin1String("pretraga je prekinuta"))) << text.toStdString();
    bool onlyProbes = false;
    EXPECT_EQ(CountProbes(d.Received(), onlyProbes), 1);
}

// A device named twice (a link to it, as /dev/serial/by-id gives, and the
// device itself) is one candidate, under the name given first.
TEST(PrinterSearch, OneDeviceUnderTwoNamesIsOneCandidate)
{
    RawDevice d(RawDevice::Kind::Silent);
    ASSERT_FALSE(d.path.empty());
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString device = QString::fromStdString(d.path);
    const QString link = dir.filePath(QStringLiteral("usb-FTDI_printer-if00-port0"));
    ASSERT_TRUE(QFile::link(device, link));
    EXPECT_EQ(DistinctPorts({link, device, link}), QStringList{link});
    EXPECT_EQ(DistinctPorts({device, link}), QStringList{device});
    EXPECT_EQ(DistinctPorts({device, QStringLiteral("/dev/ttyNoSuchFp1"), QStringLiteral("/dev/ttyNoSuchFp1")}),
              (QStringList{device, QStringLiteral("/dev/ttyNoSuchFp1")}));
}

// A process chooses its own name: a holder's name carries no control byte
// to a terminal or a window.
TEST(PrinterSearch, HoldersNameIsEscaped)
{
    RawDevice d(RawDevice::Kind::Silent);
    ASSERT_FALSE(d.path.empty());
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t holder = fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        prctl(PR_SET_NAME, "x\x1b[2J\ny\\", 0, 0, 0);
        const int fd = ::open(d.path.c_str(), O_RDWR | O_NOCTTY);
        (void)!write(ready[1], fd >= 0 ? "1" : "0", 1);
        pause();
        _exit(0);
    }
    ::close(ready[1]);
    char opened = 0;
    EXPECT_EQ(read(ready[0], &opened, 1), 1);
    ::close(ready[0]);
    const QStringList holders = PortHolders(QString::fromStdString(d.path));
    kill(holder, SIGTERM);
    waitpid(holder, nullptr, 0);
    ASSERT_EQ(opened, '1');
    EXPECT_EQ(holders, QStringList{QStringLiteral("x\\x1B[2J\\x0Ay\\\\ (pid %1)").arg(holder)});
}

}  // namespace
