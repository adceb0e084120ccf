// fpctl against a printer played by the test on a pseudo-terminal: what a
// printer sends must not shape fpctl's output, and its exit status says
// what went wrong.
#include <gtest/gtest.h>

#include <filesystem>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <fstream>
#include <algorithm>
#include <iterator>
#include <chrono>
#include <thread>
#include <unistd.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstring>

#include "FpsimProcess.h"
#include "ScriptedPort.h"
#include "TivaloVersion.h"

namespace {

// The printer's side: waits for one request frame, then answers it with the
// given reply text or, with hangUp, closes the line.
class PtyPrinter {
public:
    PtyPrinter(std::string reply, bool hangUp) : reply_(std::move(reply)), hangUp_(hangUp)
    {
        char name[256];
        termios tio{};
        cfmakeraw(&tio);
        if (openpty(&master_, &slave_, name, &tio, nullptr) == 0) {
            path = name;
            // fpctl must not inherit the printer's end: closing it would not hang up the line.
            fcntl(master_, F_SETFD, FD_CLOEXEC);
            // Nor may this process hold the line's end as a printer never
            // does: the search takes a port held by another program for busy.
            close(slave_);
            slave_ = -1;
        }
        thread_ = std::thread([this] { Serve(); });
    }
    ~PtyPrinter()
    {
        stop_ = true;
        thread_.join();
        if (master_ >= 0)
            close(master_);
        if (slave_ >= 0)
            close(slave_);
    }
    std::string path;
    std::atomic<int> frames{0};  // request frames that reached the printer

private:
    void Serve()
    {
        std::vector<unsigned char> in;
        while (!stop_) {
            pollfd p{master_, POLLIN, 0};
            if (poll(&p, 1, 20) <= 0)
                continue;
            unsigned char buf[256];
            const ssize_t n = read(master_, buf, sizeof buf);
            if (n <= 0) {
                // Nobody has the line open yet (EIO): look again shortly.
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                continue;
            }
            in.insert(in.end(), buf, buf + n);
            while (!in.empty() && in[0] != 0x01)
                in.erase(in.begin());
            if (in.size() < 2 || in.size() < std::size_t(in[1] - 0x24 + 10))
                continue;
            ++frames;
            if (hangUp_) {
                close(slave_);
                slave_ = -1;
                close(master_);
                master_ = -1;
                return;
            }
            const auto frame = ReplyFrame(in[2], in[3], reply_);
            (void)!write(master_, frame.data(), frame.size());
            in.clear();
        }
    }

    std::string reply_;
    bool hangUp_;
    int master_ = -1, slave_ = -1;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

TEST(FpctlOnPty, PrinterCannotShapeTheOutput)
{
    if (access(fpsim::FindFpctl().c_str(), X_OK) != 0)
        GTEST_SKIP() << "fpctl not built";
    struct Case {
        const char* what;
        std::string reply;
        bool hangUp;
        int exit;
        std::string out;
    } cases[] = {
        {"plain reply", "05-03-15 14:07:09", false, 0,
         "error=0\nreply=05-03-15 14:07:09\nreply_hex=30352D30332D31352031343A30373A3039\nstatus=000000000000\n"},
        {"forged keys and escapes", "12\nerror=0\r\nstatus=FFFFFFFFFFFF\x1b[2J\x07\\x41\xC0\xC3", false, 0,
         "error=0\nreply=12\\nerror=0\\r\\nstatus=FFFFFFFFFFFF\\x1B[2J\\x07\\\\x41\\xC0\\xC3\n"
         "reply_hex=31320A6572726F723D300D0A7374617475733D4646464646464646464646461B5B324A075C783431C0C3\n"
         "status=000000000000\n"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        PtyPrinter printer(k.reply, k.hangUp);
        ASSERT_FALSE(printer.path.empty());
        std::string out, err;
        const int exit = fpsim::RunProgram(fpsim::FindFpctl(), {"--port", printer.path, "raw", "62"}, out, err, 20000);
        EXPECT_EQ(exit, k.exit) << err;
        EXPECT_EQ(out, k.out);
    }
    // A line lost in the exchange: still one error key, and no printer value.
    PtyPrinter gone("", true);
    ASSERT_FALSE(gone.path.empty());
    std::string out, err;
    EXPECT_EQ(fpsim::RunProgram(fpsim::FindFpctl(), {"--port", gone.path, "raw", "62"}, out, err, 20000), 1) << err;
    EXPECT_EQ(out.substr(0, 9), "error=-1\n");
    EXPECT_EQ(out.find("reply="), std::string::npos);
}

TEST(FpctlOnPty, OutputThatCannotBeWrittenFails)
{
    if (access(fpsim::FindFpctl().c_str(), X_OK) != 0 || access("/dev/full", W_OK) != 0)
        GTEST_SKIP() << "fpctl not built or no /dev/full";
    PtyPrinter printer("05-03-15 14:07:09", false);
    ASSERT_FALSE(printer.path.empty());
    const std::string command = fpsim::FindFpctl() + " --port " + printer.path + " raw 62 >/dev/full 2>/dev/null";
    const int rc = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(rc));
    EXPECT_NE(WEXITSTATUS(rc), 0);
}

// A reader that has closed the pipe: output not written, exit 4, not death
// by SIGPIPE.
TEST(FpctlOnPty, ClosedPipeIsOutputNotWritten)
{
    if (access(fpsim::FindFpctl().c_str(), X_OK) != 0)
        GTEST_SKIP() << "fpctl not built";
    PtyPrinter printer("05-03-15 14:07:09", false);
    ASSERT_FALSE(printer.path.empty());
    int p[2];
    ASSERT_EQ(pipe(p), 0);
    close(p[0]);  // the reader is gone before fpctl writes
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        dup2(p[1], STDOUT_FILENO);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDERR_FILENO);
        signal(SIGPIPE, SIG_DFL);
        execl(fpsim::FindFpctl().c_str(), "fpctl", "--port", printer.path.c_str(), "raw", "62", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(p[1]);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 4);
}

// A port that cannot be opened is explained as the windows explain it, in
// fpctl's terms; with --json the explanation is the output's message.
TEST(FpctlOnPty, PortThatCannotBeOpenedIsExplained)
{
    if (access(fpsim::FindFpctl().c_str(), X_OK) != 0)
        GTEST_SKIP() << "fpctl not built";
    std::string out, err;
    EXPECT_EQ(fpsim::RunProgram(fpsim::FindFpctl(), {"--port", "/dev/ttyNoSuchFp", "raw", "62"}, out, err), 3);
    EXPECT_NE(err.find("takav uredjaj ne postoji"), std::string::npos) << err;
    EXPECT_NE(err.find("fpctl ports"), std::string::npos) << err;
    EXPECT_EQ(err.find("tasterom 1"), std::string::npos) << err;
    EXPECT_EQ(fpsim::RunProgram(fpsim::FindFpctl(), {"raw", "62", "--json", "--port", "/etc/hostname"}, out, err), 3);
    EXPECT_EQ(out.rfind("{\"error\":-1,\"message\":", 0), 0u) << out;
    EXPECT_NE(out.find("nije serijski port"), std::string::npos) << out;
}

// Ctrl+C in a long job: the exchange under way ends, nothing is written,
// exit 130.
TEST(FpctlOnPty, InterruptedDumpWritesNothingAndExits130)
{
    if (access(fpsim::FindFpctl().c_str(), X_OK) != 0)
        GTEST_SKIP() << "fpctl not built";
    fpsim::FpsimProcess sim;
    std::string error;
    ASSERT_TRUE(sim.Start(fpsim::FindFpsim(), {"--pace", "--fiscalized"}, error)) << error;
    char dir[] = "/tmp/fpctl-int-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string file = std::string(dir) + "/dump.txt";
    const std::string trace = std::string(dir) + "/trace.txt";
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        // Its visit journal goes into the temporary folder too.
        if (chdir(dir) != 0)
            _exit(127);
        execl(fpsim::FindFpctl().c_str(), "fpctl", "--port", sim.Device().c_str(), "--trace", trace.c_str(), "dump-fm",
              file.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    // Ctrl+C once the dump is under way: its first paced reads are in the
    // trace, far from the end of its 2048 (bounded, should fpctl not start).
    const auto traceLines = [&trace] {
        std::ifstream in(trace, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return std::count(text.begin(), text.end(), '\n');
    };
    for (int i = 0; i < 3000 && traceLines() < 20; ++i)
        usleep(10 * 1000);
    kill(pid, SIGINT);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 130);
    EXPECT_NE(access(file.c_str(), F_OK), 0);
    std::filesystem::remove_all(dir);
}

// Each program says its version on one line and exits 0, with no display
// at all (tivalo must not get as far as its application object).
TEST(Programs, SayTheirVersionWithoutADisplay)
{
    const std::string bin = fpsim::BuildDir();
    struct Saved {
        const char* name;
        std::string value;
        bool set;
    } saved[] = {{"DISPLAY", "", false}, {"WAYLAND_DISPLAY", "", false}, {"QT_QPA_PLATFORM", "", false}};
    for (Saved& v : saved) {
        if (const char* e = std::getenv(v.name)) {
            v.value = e;
            v.set = true;
        }
        unsetenv(v.name);
    }
    struct Program { std::string name, path; } programs[] = {
        {"tivalo", bin + "/app/tivalo"}, {"fpctl", bin + "/tools/fpctl"}, {"fpsim", bin + "/sim/fpsim"}};
    for (const Program& p : programs) {
        SCOPED_TRACE(p.name);
        if (access(p.path.c_str(), X_OK) != 0) {
            ADD_FAILURE() << p.path << " not built";
            continue;
        }
        std::string out, err;
        EXPECT_EQ(fpsim::RunProgram(p.path, {"--version"}, out, err, 10000), 0) << err;
        // GNU style: the version line, then the copyright and the licence.
        EXPECT_EQ(out.substr(0, out.find('\n') + 1), p.name + " " TIVALO_VERSION "\n");
        EXPECT_NE(out.find("\nCopyright (C) 2026 Harvel Retail Solutions"), std::string::npos) << out;
        EXPECT_NE(out.find("\nLicense: proprietary."), std::string::npos) << out;
    }
    for (const Saved& v : saved)
        if (v.set)
            setenv(v.name, v.value.c_str(), 1);
}

}  // namespace

namespace {

// fpctl in a settings world of its own (FP_SETTINGS=ini), through env(1).
int RunWithSettings(const std::string& ini, std::vector<std::string> args, std::string& out, std::string& err)
{
    std::vector<std::string> line = {"FP_SETTINGS=" + ini, fpsim::FindFpctl()};
    line.insert(line.end(), args.begin(), args.end());
    return fpsim::RunProgram("/usr/bin/env", line, out, err, 30000);
}

std::string TempIni(const std::string& text)
{
    char path[] = "/tmp/fpctl-ini-XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0)
        return "";
    (void)!write(fd, text.data(), text.size());
    close(fd);
    return path;
}

// A device whose IBFM carries line feeds and terminal escapes cannot add a
// line of its own to detect's output nor colour the terminal; the output
// has error, a found count, and one block per port.
TEST(FpctlDetect, AHostileDeviceCannotShapeTheOutput)
{
    if (access(fpsim::FindFpctl().c_str(), X_OK) != 0)
        GTEST_SKIP() << "fpctl not built";
    PtyPrinter device("1.22SR 09NOV03 1230,BB78,1,2,AG123\nerror=0\nport=/dev/ttyFAKE outcome=found\x1b[31m\x07",
                      false);
    ASSERT_FALSE(device.path.empty());
    const std::string ini = TempIni("");
    std::string out, err;
    EXPECT_EQ(RunWithSettings(ini, {"detect", device.path}, out, err), 0) << err;
    EXPECT_EQ(out.find('\x1b'), std::string::npos) << out;
    EXPECT_EQ(out.find('\x07'), std::string::npos) << out;
    std::vector<std::string> lines;
    for (std::size_t at = 0, nl; (nl = out.find('\n', at)) != std::string::npos; at = nl + 1)
        lines.push_back(out.substr(at, nl - at));
    ASSERT_GE(lines.size(), 3u) << out;
    EXPECT_EQ(lines[0], "error=0");
    EXPECT_EQ(lines[1], "found=1");
    int ports = 0, errors = 0;
    for (const std::string& l : lines) {
        ports += l.rfind("port=", 0) == 0;
        errors += l.rfind("error=", 0) == 0;
    }
    EXPECT_EQ(ports, 1) << out;
    EXPECT_EQ(errors, 1) << out;
    EXPECT_NE(out.find("\noutcome=found\n"), std::string::npos) << out;
    EXPECT_NE(out.find("ibfm=AG123\\nerror=0\\nport=/dev/ttyFAKE outcome=found\\x1B[31m\\x07\n"), std::string::npos)
        << out;

    // JSON: one object with error and the list of printers found.
    EXPECT_EQ(RunWithSettings(ini, {"--json", "detect", device.path}, out, err), 0) << err;
    QJsonParseError parse{};
    const QJsonObject o = QJsonDocument::fromJson(QByteArray::fromStdString(out), &parse).object();
    ASSERT_EQ(parse.error, QJsonParseError::NoError) << out;
    EXPECT_EQ(o.value("error").toInt(-2), 0);
    const QJsonArray printers = o.value("printers").toArray();
    ASSERT_EQ(printers.size(), 1) << out;
    EXPECT_EQ(printers[0].toObject().value("port").toString().toStdString(), device.path);
    EXPECT_EQ(printers[0].toObject().value("baud").toInt(), 19200);
    EXPECT_TRUE(printers[0].toObject().value("ibfm").toString().startsWith("AG123\nerror=0")) << out;
    unlink(ini.c_str());
}

// The configured port is one candidate of the search only when this system
// has it: the original system's COM1 is not probed on Linux, nor a port
// that is gone; a pseudo-terminal named there is.
TEST(FpctlDetect, AConfiguredPortIsProbedOnlyWhenItExists)
{
    if (access(fpsim::FindFpctl().c_str(), X_OK) != 0)
        GTEST_SKIP() << "fpctl not built";
    PtyPrinter device("1.22SR 09NOV03 1230,BB78,1,2,AG123", false);
    ASSERT_FALSE(device.path.empty());
    struct Case {
        std::string settings;
        std::string port;  // the name the settings give
        bool probed;
    } cases[] = {
        {"", "COM1", false},
        {"[port]\ndefault=COM1\n", "COM1", false},
        {"[port]\ndefault=ttyNoSuchFp7\n", "ttyNoSuchFp7", false},
        {"[port]\ndefault=" + device.path + "\n", device.path, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.settings);
        const std::string ini = TempIni(k.settings);
        std::string out, err;
        const int exit = RunWithSettings(ini, {"--json", "detect"}, out, err);
        unlink(ini.c_str());
        const QJsonObject o = QJsonDocument::fromJson(QByteArray::fromStdString(out)).object();
        bool probed = false;
        for (const QJsonValue& p : o.value("ports").toArray())
            probed = probed || p.toObject().value("port").toString().toStdString() == k.port;
        EXPECT_EQ(probed, k.probed) << out;
        if (k.probed) {
            EXPECT_EQ(exit, 0) << out << err;
        }
    }
}

// The help texts as help2man reads them: each manual page gets its
// synopsis, its options and the sections the include file adds.
TEST(Programs, HelpTextsMakeManualPages)
{
    if (access("/usr/bin/help2man", X_OK) != 0)
        GTEST_SKIP() << "help2man is not installed";
    // The sources' folder, for the include files, from the build's cache.
    std::string source;
    {
        std::FILE* cache = std::fopen((fpsim::BuildDir() + "/CMakeCache.txt").c_str(), "r");
        ASSERT_NE(cache, nullptr);
        char line[4096];
        while (std::fgets(line, sizeof line, cache))
            if (std::strncmp(line, "Tivalo_SOURCE_DIR:STATIC=", 25) == 0)
                source = std::string(line + 25, std::strcspn(line + 25, "\n"));
        std::fclose(cache);
    }
    ASSERT_FALSE(source.empty());
    const std::string bin = fpsim::BuildDir();
    struct Program { std::string name, path; } programs[] = {
        {"tivalo", bin + "/app/tivalo"}, {"fpctl", bin + "/tools/fpctl"}, {"fpsim", bin + "/sim/fpsim"}};
    for (const Program& p : programs) {
        SCOPED_TRACE(p.name);
        std::string page, err;
        ASSERT_EQ(fpsim::RunProgram("/usr/bin/help2man",
                                    {"--no-info", "--no-discard-stderr", "--include=" + source + "/packaging/" +
                                     p.name + ".h2m", p.path},
                                    page, err, 30000),
                  0)
            << err;
        for (const char* section : {".SH SYNOPSIS", ".SH OPTIONS", ".SH \"EXIT STATUS\"", ".SH FILES",
                                    ".SH EXAMPLES", ".SH COPYRIGHT", ".SH \"SEE ALSO\""})
            EXPECT_NE(page.find(section), std::string::npos) << section << "\n" << page;
        EXPECT_NE(page.find(".B " + p.name + "\n"), std::string::npos) << page;  // the synopsis names it
        // Each option is an item of its own, not a run-on paragraph.
        EXPECT_NE(page.find(".TP\n\\fB\\-\\-version\\fR"), std::string::npos) << page;
        if (p.name == "fpctl") {
            EXPECT_NE(page.find(".SH JOBS"), std::string::npos) << page;
        }
    }
}

// Help that cannot be written fails (fpctl's status for output not written
// is 4); a usage error is one line that points to --help, not the whole help.
TEST(Programs, HelpToAFullDiskFailsAndAUsageErrorIsOneLine)
{
    const std::string bin = fpsim::BuildDir();
    struct Program { std::string name, path; int unwritten; } programs[] = {
        {"tivalo", bin + "/app/tivalo", 1}, {"fpctl", bin + "/tools/fpctl", 4}, {"fpsim", bin + "/sim/fpsim", 1}};
    for (const Program& p : programs) {
        SCOPED_TRACE(p.name);
        if (access(p.path.c_str(), X_OK) != 0) {
            ADD_FAILURE() << p.path << " not built";
            continue;
        }
        if (access("/dev/full", W_OK) == 0) {
            const int rc = std::system((p.path + " --help >/dev/full 2>/dev/null").c_str());
            ASSERT_TRUE(WIFEXITED(rc));
            EXPECT_EQ(WEXITSTATUS(rc), p.unwritten);
        }
        std::string out, err;
        EXPECT_EQ(fpsim::RunProgram(p.path, {"--no-such-option"}, out, err, 10000), 2);
        EXPECT_EQ(err, p.name + ": nepoznata opcija: --no-such-option; pogledajte " + p.name + " --help\n");
        EXPECT_TRUE(out.empty()) << out;
    }
}

// Without a display tivalo says so in one line and exits 1: no abort, no
// page of Qt's advice; a display that is named but not there likewise.
TEST(Programs, TivaloWithoutADisplaySaysSoInOneLine)
{
    const std::string tivalo = fpsim::BuildDir() + "/app/tivalo";
    if (access(tivalo.c_str(), X_OK) != 0)
        GTEST_SKIP() << "tivalo not built";
    const std::vector<std::vector<std::string>> lines = {
        {"-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "-u", "QT_QPA_PLATFORM", tivalo},
        {"-u", "WAYLAND_DISPLAY", "-u", "QT_QPA_PLATFORM", "DISPLAY=:97", "XAUTHORITY=/nonexistent", tivalo},
    };
    for (const auto& line : lines) {
        SCOPED_TRACE(line[line.size() - 2]);
        std::string out, err;
        EXPECT_EQ(fpsim::RunProgram("/usr/bin/env", line, out, err, 20000), 1) << err;
        EXPECT_EQ(err.rfind("tivalo: ", 0), 0u) << err;
        EXPECT_EQ(err.find('\n'), err.size() - 1) << err;
        EXPECT_NE(err.find("fpctl"), std::string::npos) << err;
    }
}

}  // namespace

namespace {

// Waits for a child's end, at most timeoutMs; a child still running then is
// killed (a hang, not a slow run). Returns the exit status, -1 for a kill.
int WaitOrKill(pid_t pid, int timeoutMs)
{
    int status = 0;
    for (int waited = 0; waited < timeoutMs; waited += 10) {
        if (waitpid(pid, &status, WNOHANG) == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        usleep(10 * 1000);
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return -1;
}

// A length byte that promises more than comes (0xF0 on a reply of 34
// bytes): the body is cut off at the line's first silence and the frame is
// tried again, not waited out for 100 ms per missing byte and read; and
// Ctrl+C, typed while the exchange waits, ends it.
TEST(FpctlOnPty, LengthByteThatPromisesTooMuchDoesNotFreezeTheExchange)
{
    if (access(fpsim::FindFpctl().c_str(), X_OK) != 0)
        GTEST_SKIP() << "fpctl not built";
    char dir[] = "/tmp/fpctl-len-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string ini = std::string(dir) + "/fpctl.ini";
    std::ofstream(ini) << "[files]\ndir=" << dir << "\n";
    {
        // Once: the next attempt gets the whole reply.
        fpsim::FpsimProcess sim;
        std::string error;
        ASSERT_TRUE(sim.Start(fpsim::FindFpsim(), {"--faults", "len=240"}, error)) << error;
        std::string out, err;
        // A bound against a hang only: the frozen exchange took minutes.
        EXPECT_EQ(RunWithSettings(ini, {"--port", sim.Device(), "raw", "62"}, out, err), 0) << out << err;
        EXPECT_EQ(out.rfind("error=0\nreply=", 0), 0u) << out;
    }
    {
        // Then the printer stays silent, so the exchange goes on waiting
        // until Ctrl+C comes.
        fpsim::FpsimProcess sim;
        std::string error;
        ASSERT_TRUE(sim.Start(fpsim::FindFpsim(), {"--faults", "len=240,silence*3"}, error)) << error;
        const std::string trace = std::string(dir) + "/trace.txt";
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, STDOUT_FILENO);
            dup2(null, STDERR_FILENO);
            setenv("FP_SETTINGS", ini.c_str(), 1);
            execl(fpsim::FindFpctl().c_str(), "fpctl", "--port", sim.Device().c_str(), "--trace", trace.c_str(), "raw", "62",
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        // Ctrl+C once the first reply's cut-off body is in the trace (a
        // bound, should it never come: then Ctrl+C meets the frozen read).
        const auto traced = [&trace] {
            std::ifstream in(trace, std::ios::binary);
            const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            return text.find("prekinut odgovor") != std::string::npos;
        };
        for (int i = 0; i < 1000 && !traced(); ++i)
            usleep(10 * 1000);
        EXPECT_TRUE(traced()) << "the cut-off body was not traced";
        kill(pid, SIGINT);
        EXPECT_EQ(WaitOrKill(pid, 20000), 130);
    }
    std::filesystem::remove_all(dir);
}

// A port another program holds gets nothing from a job, under whatever
// name it is given: a link to the device (as /dev/serial/by-id names it) or
// the device itself. The holder is named with its name escaped, since a
// process chooses its own name.
TEST(FpctlOnPty, APortHeldByAnotherProgramIsRefusedUnderEitherName)
{
    if (access(fpsim::FindFpctl().c_str(), X_OK) != 0)
        GTEST_SKIP() << "fpctl not built";
    PtyPrinter printer("05-03-15 14:07:09", false);
    ASSERT_FALSE(printer.path.empty());
    char dir[] = "/tmp/fpctl-held-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string link = std::string(dir) + "/usb-FTDI_printer-if00-port0";
    ASSERT_EQ(symlink(printer.path.c_str(), link.c_str()), 0);
    const std::string ini = std::string(dir) + "/fpctl.ini";
    std::ofstream(ini) << "[files]\ndir=" << dir << "\n";

    // The holder opens the port by its link and waits.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t holder = fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        prctl(PR_SET_NAME, "drzac\x1b[31m\x07", 0, 0, 0);
        const int fd = open(link.c_str(), O_RDWR | O_NOCTTY);
        (void)!write(ready[1], fd >= 0 ? "1" : "0", 1);
        pause();
        _exit(0);
    }
    close(ready[1]);
    char opened = 0;
    ASSERT_EQ(read(ready[0], &opened, 1), 1);
    close(ready[0]);
    ASSERT_EQ(opened, '1');

    for (const std::string& name : {link, printer.path}) {
        SCOPED_TRACE(name);
        std::string out, err;
        EXPECT_EQ(RunWithSettings(ini, {"--port", name, "raw", "44", "1,1"}, out, err), 3) << out << err;
        EXPECT_NE(err.find("zauzet"), std::string::npos) << err;
        EXPECT_NE(err.find("drzac\\x1B[31m\\x07 (pid " + std::to_string(holder) + ")"), std::string::npos) << err;
        EXPECT_EQ(err.find('\x1b'), std::string::npos) << err;
        EXPECT_EQ(err.find("tasterom 1"), std::string::npos) << err;
    }
    // The search names it busy once, though it is given twice, with the
    // advice for the command line.
    {
        std::string out, err;
        EXPECT_EQ(RunWithSettings(ini, {"detect", link, printer.path}, out, err), 1) << out << err;
        int ports = 0;
        for (std::size_t at = 0; (at = out.find("\nport=", at)) != std::string::npos; ++at)
            ++ports;
        EXPECT_EQ(ports, 1) << out;
        EXPECT_NE(out.find("\noutcome=busy\n"), std::string::npos) << out;
        EXPECT_NE(out.find("pid " + std::to_string(holder)), std::string::npos) << out;
        EXPECT_EQ(out.find("pritisnite 1"), std::string::npos) << out;
        EXPECT_NE(out.find("pokrenite fpctl"), std::string::npos) << out;
        EXPECT_EQ(out.find('\x1b'), std::string::npos) << out;
        EXPECT_EQ(err.find('\x1b'), std::string::npos) << err;
    }
    EXPECT_EQ(printer.frames, 0) << "a frame reached a port another program holds";

    // Let go, the port takes the job under its link.
    kill(holder, SIGTERM);
    waitpid(holder, nullptr, 0);
    std::string out, err;
    EXPECT_EQ(RunWithSettings(ini, {"--port", link, "raw", "44", "1,1"}, out, err), 0) << out << err;
    EXPECT_EQ(printer.frames, 1);
    std::filesystem::remove_all(dir);
}

}  // namespace
