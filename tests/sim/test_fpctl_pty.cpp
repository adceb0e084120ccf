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
#include <sys/wait.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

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
            fcntl(slave_, F_SETFD, FD_CLOEXEC);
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
            if (n <= 0)
                continue;
            in.insert(in.end(), buf, buf + n);
            while (!in.empty() && in[0] != 0x01)
                in.erase(in.begin());
            if (in.size() < 2 || in.size() < std::size_t(in[1] - 0x24 + 10))
                continue;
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

std::string Fpctl()
{
    return fpsim::BuildDir() + "/tools/fpctl";
}

TEST(FpctlOnPty, PrinterCannotShapeTheOutput)
{
    if (access(Fpctl().c_str(), X_OK) != 0)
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
        const int exit = fpsim::RunProgram(Fpctl(), {"--port", printer.path, "raw", "62"}, out, err, 20000);
        EXPECT_EQ(exit, k.exit) << err;
        EXPECT_EQ(out, k.out);
    }
    // A line lost in the exchange: still one error key, and no printer value.
    PtyPrinter gone("", true);
    ASSERT_FALSE(gone.path.empty());
    std::string out, err;
    EXPECT_EQ(fpsim::RunProgram(Fpctl(), {"--port", gone.path, "raw", "62"}, out, err, 20000), 1) << err;
    EXPECT_EQ(out.substr(0, 9), "error=-1\n");
    EXPECT_EQ(out.find("reply="), std::string::npos);
}

TEST(FpctlOnPty, OutputThatCannotBeWrittenFails)
{
    if (access(Fpctl().c_str(), X_OK) != 0 || access("/dev/full", W_OK) != 0)
        GTEST_SKIP() << "fpctl not built or no /dev/full";
    PtyPrinter printer("05-03-15 14:07:09", false);
    ASSERT_FALSE(printer.path.empty());
    const std::string command = Fpctl() + " --port " + printer.path + " raw 62 >/dev/full 2>/dev/null";
    const int rc = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(rc));
    EXPECT_NE(WEXITSTATUS(rc), 0);
}

// A reader that has closed the pipe: output not written, exit 4, not death
// by SIGPIPE.
TEST(FpctlOnPty, ClosedPipeIsOutputNotWritten)
{
    if (access(Fpctl().c_str(), X_OK) != 0)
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
        execl(Fpctl().c_str(), "fpctl", "--port", printer.path.c_str(), "raw", "62", static_cast<char*>(nullptr));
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
    if (access(Fpctl().c_str(), X_OK) != 0)
        GTEST_SKIP() << "fpctl not built";
    std::string out, err;
    EXPECT_EQ(fpsim::RunProgram(Fpctl(), {"--port", "/dev/ttyNoSuchFp", "raw", "62"}, out, err), 3);
    EXPECT_NE(err.find("takav uredjaj ne postoji"), std::string::npos) << err;
    EXPECT_NE(err.find("fpctl ports"), std::string::npos) << err;
    EXPECT_EQ(err.find("tasterom 1"), std::string::npos) << err;
    EXPECT_EQ(fpsim::RunProgram(Fpctl(), {"raw", "62", "--json", "--port", "/etc/hostname"}, out, err), 3);
    EXPECT_EQ(out.rfind("{\"error\":-1,\"message\":", 0), 0u) << out;
    EXPECT_NE(out.find("nije serijski port"), std::string::npos) << out;
}

// Ctrl+C in a long job: the exchange under way ends, nothing is written,
// exit 130.
TEST(FpctlOnPty, InterruptedDumpWritesNothingAndExits130)
{
    if (access(Fpctl().c_str(), X_OK) != 0)
        GTEST_SKIP() << "fpctl not built";
    fpsim::FpsimProcess sim;
    std::string error;
    ASSERT_TRUE(sim.Start(fpsim::FindFpsim(), {"--pace", "--fiscalized"}, error)) << error;
    char dir[] = "/tmp/fpctl-int-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string file = std::string(dir) + "/dump.txt";
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        // Its visit journal goes into the temporary folder too.
        if (chdir(dir) != 0)
            _exit(127);
        execl(Fpctl().c_str(), "fpctl", "--port", sim.Device().c_str(), "dump-fm", file.c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    usleep(700 * 1000);  // well into the 2048 paced reads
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
        EXPECT_EQ(out, p.name + " " TIVALO_VERSION "\n");
    }
    for (const Saved& v : saved)
        if (v.set)
            setenv(v.name, v.value.c_str(), 1);
}

}  // namespace
