// The production port on a real pseudo-terminal: it must honour the line
// time-outs the frame exchange counts on.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

#include "CommTrace.h"
#include "Exception.h"
#include "LinkContext.h"
#include "P00_fpcommand.h"
#include "QtSerialPort.h"
#include "ScriptedPort.h"
#include "WireFrame.h"

namespace {

struct Pty {
    int master = -1, slave = -1;
    std::string path;
    Pty()
    {
        char name[256];
        termios tio{};
        cfmakeraw(&tio);
        if (openpty(&master, &slave, name, &tio, nullptr) == 0)
            path = name;
    }
    ~Pty()
    {
        if (master >= 0)
            close(master);
        if (slave >= 0)
            close(slave);
    }
};

double Seconds(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

TEST(PtyPort, SilentPeerTimesOutAndAnsweringPeerReplies)
{
    Pty pty;
    ASSERT_FALSE(pty.path.empty());
    QtSerialPort port(pty.path, 19200);
    LinkContext link;
    link.Attach(&port);
    link.seq = 0x1F;
    FPCommand00 c{link};

    auto t0 = std::chrono::steady_clock::now();
    c.Execute(62, "");
    const double silent = Seconds(t0);
    EXPECT_EQ(c.GetError(), 3);
    // Four attempts of seven 200 ms reads: about 5.6 s.
    EXPECT_GT(silent, 5.0);
    EXPECT_LT(silent, 8.0);

    std::atomic<bool> stop{false};
    std::thread peer([&] {
        unsigned char buf[256];
        std::vector<unsigned char> in;
        while (!stop) {
            const ssize_t n = read(pty.master, buf, sizeof buf);
            if (n <= 0)
                break;
            in.insert(in.end(), buf, buf + n);
            if (in.size() >= 10 && in.back() == 0x03) {
                auto reply = ReplyFrame(in[2], in[3], "05-03-15 14:07:09");
                (void)!write(pty.master, reply.data(), reply.size());
                in.clear();
            }
        }
    });
    t0 = std::chrono::steady_clock::now();
    c.Execute(62, "");
    EXPECT_EQ(c.GetError(), 0);
    EXPECT_STREQ(c.GetReply(), "05-03-15 14:07:09");
    EXPECT_LT(Seconds(t0), 1.0);
    stop = true;
    port.Close();
    close(pty.slave);
    pty.slave = -1;
    (void)!write(pty.master, "x", 1);
    close(pty.master);  // wakes the peer's read
    pty.master = -1;
    peer.join();
}

// A printer that holds the line with XOFF longer than a write may take, then
// releases it: it must receive the frame once, never a burst of copies that
// it would carry out one after another.
TEST(PtyPort, LineHeldByXoffDeliversOneFrame)
{
    Pty pty;
    ASSERT_FALSE(pty.path.empty());
    QtSerialPort port(pty.path, 19200);
    LinkContext link;
    link.Attach(&port);
    link.seq = 0x1F;
    // A real serial line knows its XON and XOFF characters; this pty was made raw.
    termios tio{};
    ASSERT_EQ(tcgetattr(pty.slave, &tio), 0);
    tio.c_cc[VSTART] = 0x11;
    tio.c_cc[VSTOP] = 0x13;
    ASSERT_EQ(tcsetattr(pty.slave, TCSANOW, &tio), 0);
    port.Open();
    const unsigned char xoff = 0x13, xon = 0x11;
    ASSERT_EQ(write(pty.master, &xoff, 1), 1);

    // After the exchange a marker frame goes out behind anything still
    // queued; the peer ends when it arrives, so every copy has come by then.
    constexpr unsigned char markerSeq = 0x7E;
    std::atomic<bool> stop{false};
    std::vector<std::vector<unsigned char>> frames;
    std::thread peer([&] {
        const auto t0 = std::chrono::steady_clock::now();
        bool released = false;
        std::vector<unsigned char> in;
        // A bound only: a marker that never comes fails the count below.
        while (!stop && Seconds(t0) < 30.0) {
            if (!released && Seconds(t0) >= 3.0) {
                (void)!write(pty.master, &xon, 1);
                released = true;
            }
            pollfd p{pty.master, POLLIN, 0};
            if (poll(&p, 1, 20) <= 0)
                continue;
            unsigned char buf[256];
            const ssize_t n = read(pty.master, buf, sizeof buf);
            if (n <= 0)
                break;
            in.insert(in.end(), buf, buf + n);
            // Every whole frame is answered, as a printer would.
            while (in.size() >= 2 && in[0] == WireFrame::SOH &&
                   in.size() >= std::size_t(WireFrame::RequestSize(in[1]))) {
                const std::size_t size = WireFrame::RequestSize(in[1]);
                if (in[2] == markerSeq) {
                    stop = true;
                    break;
                }
                frames.emplace_back(in.begin(), in.begin() + size);
                auto reply = ReplyFrame(in[2], in[3], "05-03-15 14:07:09");
                (void)!write(pty.master, reply.data(), reply.size());
                in.erase(in.begin(), in.begin() + size);
            }
            while (!in.empty() && in[0] != WireFrame::SOH)
                in.erase(in.begin());
        }
    });
    FPCommand00 c{link};
    c.Execute(62, "");
    unsigned char marker[16];
    const int markerSize = WireFrame::EncodeRequest(marker, markerSeq, 62, "", 0);
    EXPECT_EQ(port.Write(marker, markerSize), markerSize);  // the peer must be joined either way
    peer.join();
    port.Close();

    EXPECT_EQ(c.GetError(), 0);
    EXPECT_EQ(frames.size(), 1u) << "copies of the frame reached the printer";
}

TEST(PtyPort, PeerThatGoesAwayIsALostPort)
{
    // As when the virtual printer is killed or the USB adapter pulled: the
    // device fails under the exchange.
    Pty pty;
    ASSERT_FALSE(pty.path.empty());
    QtSerialPort port(pty.path, 19200);
    LinkContext link;
    link.Attach(&port);
    port.Open();
    close(pty.master);
    pty.master = -1;
    FPCommand00 c{link};
    try {
        c.Execute(62, "");
        FAIL() << "a dead port went unnoticed, error " << c.GetError();
    } catch (const EPortLost& e) {
        EXPECT_EQ(e.TextKind(), Exception::Text::Utf8);
        EXPECT_EQ(std::string(e.what()).rfind("Port " + pty.path + " je nestao", 0), 0u) << e.what();
        EXPECT_NE(std::string(e.what()).find("proverite kabl i USB adapter!\n\n("), std::string::npos) << e.what();
    }
    // Closed, so that the next command opens it afresh.
    EXPECT_FALSE(port.Connected());
}

TEST(PtyPort, OpenFailureCarriesTheMessage)
{
    QtSerialPort port("/dev/does-not-exist-fp", 19200);
    try {
        port.Open();
        FAIL() << "opened a missing device";
    } catch (const EPortError& e) {
        EXPECT_NE(std::string(e.what()).find("/dev/does-not-exist-fp"), std::string::npos);
    }
    EXPECT_EQ(QtSerialPort::DevicePath("ttyUSB0"), "/dev/ttyUSB0");
    EXPECT_EQ(QtSerialPort::DevicePath("/dev/serial/by-id/x"), "/dev/serial/by-id/x");
}

}  // namespace

namespace {

// Low-latency mode is asked for at every open; a pseudo-terminal refuses it
// quietly (the open still succeeds) and the trace says it was not granted.
TEST(PtyPort, LowLatencyRefusedQuietlyAndTraced)
{
    struct Remarks : FrameTrace {
        std::vector<std::string> lines;
        void Sent(const FPCommand00&, const unsigned char*, int, int, bool) override {}
        void Received(const unsigned char*, int, Note) override {}
        void Reply(unsigned char, const unsigned char*, int, Note) override {}
        void Remark(const std::string& text) override { lines.push_back(text); }
    } trace;
    Pty pty;
    ASSERT_FALSE(pty.path.empty());
    QtSerialPort port(pty.path, 19200);
    LinkContext link;
    link.Attach(&port, &trace);
    EXPECT_NO_THROW(port.Open());
    EXPECT_TRUE(port.Connected());
    ASSERT_EQ(trace.lines.size(), 1u);
    EXPECT_NE(trace.lines[0].find(pty.path), std::string::npos) << trace.lines[0];
    EXPECT_NE(trace.lines[0].find("niska latencija: ne"), std::string::npos) << trace.lines[0];
}

}  // namespace
