// fpctl against a printer played by the test on a pseudo-terminal: what a
// printer sends must not shape fpctl's output, and its exit status says
// what went wrong.
#include <gtest/gtest.h>

#include <atomic>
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
        {"plain reply", "05-03-15 14:07:09", false, 0, "error=0\nreply=05-03-15 14:07:09\nstatus=000000000000\n"},
        {"forged keys and escapes", "12\nerror=0\r\nstatus=FFFFFFFFFFFF\x1b[2J\x07\\x41\xC0\xC3", false, 0,
         "error=0\nreply=12\\nerror=0\\r\\nstatus=FFFFFFFFFFFF\\x1B[2J\\x07\\\\x41\\xC0\\xC3\nstatus=000000000000\n"},
        {"line lost in the exchange", "", true, 1, ""},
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

}  // namespace
