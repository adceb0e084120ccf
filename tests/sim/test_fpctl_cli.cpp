// fpctl as a technician runs it: the settings file the windows read, and
// Ctrl+C typed on a terminal while the printer sends busy bytes.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "FpsimProcess.h"

namespace {

std::string Slurp(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string();
}

void WriteFile(const QString& path, const QByteArray& text)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(text);
}

struct Result {
    int exit = -1;
    std::string out, err;
};

// fpctl in folder cwd with FP_SETTINGS=ini, through env(1) so that this
// process keeps its own folder and environment.
Result RunFpctl(const QString& cwd, const QString& ini, std::vector<std::string> args)
{
    std::vector<std::string> line = {"-C", cwd.toStdString(), "FP_SETTINGS=" + ini.toStdString(), fpsim::FindFpctl()};
    line.insert(line.end(), args.begin(), args.end());
    Result r;
    r.exit = fpsim::RunProgram("/usr/bin/env", line, r.out, r.err, 60000);
    return r;
}

class FpctlSettings : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (access(fpsim::FindFpctl().c_str(), X_OK) != 0)
            GTEST_SKIP() << "fpctl not built";
        ASSERT_TRUE(tmp.isValid());
        ASSERT_TRUE(QDir(tmp.path()).mkpath(QStringLiteral("work")));
        std::string error;
        ASSERT_TRUE(sim.Start(fpsim::FindFpsim(), {}, error)) << error;
    }
    QString Path(const char* name) const { return tmp.filePath(QString::fromLatin1(name)); }
    QStringList Files(const char* folder) const
    {
        return QDir(Path(folder)).entryList(QDir::Files, QDir::Name);
    }

    QTemporaryDir tmp;
    fpsim::FpsimProcess sim;
};

// The files directory, the trace and the port come from the settings, for
// every job: the dump, the journal and the record meet in one place, and
// the command line still wins.
TEST_F(FpctlSettings, EveryJobReadsTheWindowsSettingsAndTheCommandLineWins)
{
    const QString ini = Path("tivalo.ini");
    WriteFile(ini, QStringLiteral("[port]\ndefault=%1\n[files]\ndir=%2\n[log]\ntrace=%3\n")
                       .arg(QString::fromStdString(sim.Device()), Path("files"), Path("trace.txt"))
                       .toUtf8());
    const QString work = Path("work");

    const Result time = RunFpctl(work, ini, {"time", "set", "now"});
    EXPECT_EQ(time.exit, 0) << time.out << time.err;
    const Result dump = RunFpctl(work, ini, {"dump-fm"});
    ASSERT_EQ(dump.exit, 0) << dump.out << dump.err;
    EXPECT_NE(dump.out.find("file=" + Path("files").toStdString() + "/"), std::string::npos) << dump.out;
    EXPECT_TRUE(Files("work").isEmpty()) << Files("work").join(' ').toStdString();
    EXPECT_EQ(Files("files").filter(QStringLiteral("Poseta_")).size(), 1) << Files("files").join(' ').toStdString();
    EXPECT_NE(Slurp(Path("trace.txt")).find("TX"), std::string::npos);

    // The record finds the journal the jobs kept: both actions are on it.
    const Result record = RunFpctl(work, ini, {"--json", "record"});
    ASSERT_EQ(record.exit, 0) << record.out << record.err;
    const QJsonObject r = QJsonDocument::fromJson(QByteArray::fromStdString(record.out)).object();
    EXPECT_EQ(r.value("actions").toInt(), 2) << record.out;
    EXPECT_TRUE(r.value("file").toString().startsWith(Path("files") + '/')) << record.out;
    EXPECT_TRUE(Files("work").isEmpty());

    // --trace and --port win over the settings.
    const std::size_t traced = Slurp(Path("trace.txt")).size();
    const Result raw = RunFpctl(work, ini, {"--trace", Path("mine.txt").toStdString(), "raw", "62"});
    EXPECT_EQ(raw.exit, 0) << raw.err;
    EXPECT_NE(Slurp(Path("mine.txt")).find("TX"), std::string::npos);
    EXPECT_EQ(Slurp(Path("trace.txt")).size(), traced);
    EXPECT_EQ(RunFpctl(work, ini, {"--port", "/dev/ttyNoSuchFp", "raw", "62"}).exit, 3);
}

// A settings file without a port gives no port: the usage error says where
// one could come from, in one line.
TEST_F(FpctlSettings, NoPortAnywhereIsAUsageErrorOfOneLine)
{
    const QString ini = Path("empty.ini");
    WriteFile(ini, "");
    const Result r = RunFpctl(Path("work"), ini, {"raw", "62"});
    EXPECT_EQ(r.exit, 2);
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
    EXPECT_NE(r.err.find("[port] default"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("pogledajte fpctl --help"), std::string::npos) << r.err;
}

// A journal that cannot be written is fpctl's warning, under its own name.
TEST_F(FpctlSettings, TheJournalWarningSpeaksAsFpctl)
{
    WriteFile(Path("notadir"), "x");
    const QString ini = Path("tivalo.ini");
    WriteFile(ini, QStringLiteral("[files]\ndir=%1\n").arg(Path("notadir")).toUtf8());
    const Result r = RunFpctl(Path("work"), ini, {"--port", sim.Device(), "time", "set", "now"});
    EXPECT_NE(r.err.find("fpctl: the visit journal"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("tivalo:"), std::string::npos) << r.err;
}

// fpctl on a real terminal: Ctrl+C is typed into it (the terminal sends
// SIGINT), while the printer behind a second pseudo-terminal keeps sending
// busy bytes for half a minute.
class CtrlCWhileBusy : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (access(fpsim::FindFpctl().c_str(), X_OK) != 0)
            GTEST_SKIP() << "fpctl not built";
        ASSERT_TRUE(tmp.isValid());
        WriteFile(tmp.filePath(QStringLiteral("empty.ini")), "");
        std::string error;
        ASSERT_TRUE(sim.Start(fpsim::FindFpsim(), {"--faults", "busy=30000"}, error)) << error;
    }

    // Runs fpctl on a terminal, types Ctrl+C once the trace shows busy
    // bytes, and returns what the terminal showed.
    Result TypeCtrlCWhileBusy(std::vector<std::string> job)
    {
        const std::string trace = tmp.filePath(QStringLiteral("trace.txt")).toStdString();
        std::vector<std::string> args = {"fpctl", "--port", sim.Device(), "--trace", trace};
        args.insert(args.end(), job.begin(), job.end());
        Result r;
        int master = -1;
        const pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
        if (pid < 0) {
            ADD_FAILURE() << "forkpty";
            return r;
        }
        if (pid == 0) {
            if (chdir(tmp.path().toLocal8Bit().constData()) != 0)
                _exit(127);
            setenv("FP_SETTINGS", tmp.filePath(QStringLiteral("empty.ini")).toLocal8Bit().constData(), 1);
            std::vector<char*> argv;
            for (std::string& a : args)
                argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(fpsim::FindFpctl().c_str(), argv.data());
            _exit(127);
        }
        // The terminal is read all along, so fpctl never blocks on it.
        std::string screen;
        const auto drain = [&](int ms) {
            pollfd p{master, POLLIN, 0};
            char buf[512];
            while (poll(&p, 1, ms) > 0) {
                const ssize_t n = read(master, buf, sizeof buf);
                if (n <= 0)
                    return false;
                screen.append(buf, static_cast<std::size_t>(n));
            }
            return true;
        };
        bool busy = false;
        for (int i = 0; i < 1000 && !busy; ++i) {
            drain(20);
            busy = Slurp(QString::fromStdString(trace)).find("zalutali bajtovi") != std::string::npos;
        }
        EXPECT_TRUE(busy) << "no busy bytes traced";
        const char ctrlC = 0x03;
        EXPECT_EQ(write(master, &ctrlC, 1), 1);
        while (drain(1000)) {
        }
        int status = 0;
        waitpid(pid, &status, 0);
        close(master);
        r.exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        r.out = screen;
        r.err = Slurp(QString::fromStdString(trace));
        return r;
    }

    QTemporaryDir tmp;
    fpsim::FpsimProcess sim;
};

TEST_F(CtrlCWhileBusy, StopsARawCommandAndNamesItWithoutAFile)
{
    const Result r = TypeCtrlCWhileBusy({"raw", "62"});
    EXPECT_EQ(r.exit, 130) << r.out;
    EXPECT_NE(r.out.find("error=-1"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("message=Prekinuto (Ctrl+C): komanda 62"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("mozda ipak izvrsi"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("fajl"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("reply="), std::string::npos) << r.out;
    // The wait ended before the printer's reply came.
    EXPECT_EQ(r.err.find("RX odgovor"), std::string::npos) << r.err;
}

TEST_F(CtrlCWhileBusy, StopsAJobThatWritesAFileAndWritesNone)
{
    const QString file = tmp.filePath(QStringLiteral("radnja.json"));
    const Result r = TypeCtrlCWhileBusy({"profile", "save", file.toStdString()});
    EXPECT_EQ(r.exit, 130) << r.out;
    EXPECT_NE(r.out.find("message=Prekinuto (Ctrl+C): cuvanje profila; fajl nije upisan"), std::string::npos)
        << r.out;
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_EQ(r.err.find("RX odgovor"), std::string::npos) << r.err;
}

}  // namespace

namespace {

// The sequence byte of the first frame in a trace ("... TX ... | 01 LEN SEQ ...").
int FirstSequenceByte(const std::string& trace)
{
    for (std::size_t at = 0, nl; (nl = trace.find('\n', at)) != std::string::npos; at = nl + 1) {
        const std::string line = trace.substr(at, nl - at);
        const std::size_t bar = line.find(" | 01 ");
        if (line.find(" TX ") == std::string::npos || bar == std::string::npos || line.size() < bar + 12)
            continue;
        return std::stoi(line.substr(bar + 9, 2), nullptr, 16);
    }
    return -1;
}

// A printer takes a frame with the sequence byte, command and data of the
// last one for a repeat whose reply was lost, and answers it without
// carrying it out. The same one-command run, three times in a row on one
// printer, must reach it three times: each run starts its sequence afresh,
// so it must not start at the same byte every time.
TEST(FpctlRuns, ARepeatedOneCommandRunIsCarriedOutEachTime)
{
    if (access(fpsim::FindFpctl().c_str(), X_OK) != 0)
        GTEST_SKIP() << "fpctl not built";
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString ini = tmp.filePath(QStringLiteral("fpctl.ini"));
    WriteFile(ini, "[files]\ndir=" + tmp.path().toUtf8() + "\n");
    // The printer notes each command it carries out, in a file of its own.
    const QString record = tmp.filePath(QStringLiteral("record"));
    ASSERT_TRUE(QDir().mkpath(record));
    struct Saved {
        const char* name;
        std::string value;
        bool set = false;
    } saved[] = {{"FP_SIM_RECORD", {}, false}, {"FP_SIM_RECORD_NAME", {}, false}};
    for (Saved& v : saved)
        if (const char* e = std::getenv(v.name)) {
            v.value = e;
            v.set = true;
        }
    setenv("FP_SIM_RECORD", record.toLocal8Bit().constData(), 1);
    setenv("FP_SIM_RECORD_NAME", "repeat", 1);
    fpsim::FpsimProcess sim;
    std::string error;
    const bool started = sim.Start(fpsim::FindFpsim(), {}, error);
    for (const Saved& v : saved)
        v.set ? setenv(v.name, v.value.c_str(), 1) : unsetenv(v.name);
    ASSERT_TRUE(started) << error;

    constexpr int Runs = 3;
    int seq[Runs];
    for (int i = 0; i < Runs; ++i) {
        const QString trace = tmp.filePath(QStringLiteral("trace%1.txt").arg(i));
        const Result r = RunFpctl(tmp.path(), ini,
                                  {"--port", sim.Device(), "--trace", trace.toStdString(), "raw", "44", "1,1"});
        ASSERT_EQ(r.exit, 0) << r.out << r.err;
        seq[i] = FirstSequenceByte(Slurp(trace));
        ASSERT_GE(seq[i], 0x20) << Slurp(trace);
    }
    const std::string carried = Slurp(record + QStringLiteral("/repeat.fpsim.log"));
    int feeds = 0;
    for (std::size_t at = 0; (at = carried.find(" 44 ok 1,1\n", at)) != std::string::npos; ++at)
        ++feeds;
    // A run that happens to start where the last one did is the printer's
    // repeat, one chance in the cycle's length; that all do is the fault.
    int fresh = 1;
    for (int i = 1; i < Runs; ++i)
        fresh += seq[i] != seq[i - 1];
    EXPECT_FALSE(seq[0] == seq[1] && seq[1] == seq[2]) << "every run starts at " << seq[0];
    EXPECT_EQ(feeds, fresh) << carried;
}

}  // namespace
