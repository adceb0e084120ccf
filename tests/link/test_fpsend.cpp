// The frame exchange against a scripted line.
#include <gtest/gtest.h>

#include "JobProgress.h"
#include "LinkContext.h"
#include "P00_fpcommand.h"
#include "ScriptedPort.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

class FrameExchange : public ::testing::Test {
protected:
    ScriptedPort port;
    LinkContext link;
    FPCommand00 c{link};
    void SetUp() override
    {
        link.Attach(&port);
        port.open = true;
        link.seq = 0x1F;
    }
};

TEST_F(FrameExchange, Command62IsTheTenByteFrame)
{
    port.replies.push_back(ScriptedPort::Bytes(ReplyFrame(0x20, 62, "05-03-15 14:07:09")));
    c.Execute(62, "");
    ASSERT_EQ(port.written.size(), 1u);
    EXPECT_EQ(port.written[0], (Bytes{0x01, 0x24, 0x20, 0x3E, 0x05, 0x30, 0x30, 0x38, 0x37, 0x03}));
    EXPECT_EQ(c.GetError(), 0);
    EXPECT_STREQ(c.GetReply(), "05-03-15 14:07:09");
}

TEST_F(FrameExchange, SequenceCyclesThrough0x20To0x7F)
{
    struct Case { std::int32_t before; int expected; } cases[] = {
        {0x1F, 0x20}, {0x7E, 0x7F}, {0x7F, 0x20}, {5, 0x20}, {-3, 0x20}, {0x40, 0x41}};
    for (auto k : cases) {
        link.seq = k.before;
        port.written.clear();
        c.Execute(62, "");
        ASSERT_FALSE(port.written.empty());
        EXPECT_EQ(port.written[0][2], k.expected) << "after " << k.before;
        EXPECT_EQ(link.seq, k.expected);
    }
}

TEST_F(FrameExchange, EveryAttemptCarriesTheSameFrame)
{
    c.Execute(45, "1,2");
    EXPECT_EQ(c.GetError(), 3);
    ASSERT_EQ(port.written.size(), 4u);
    for (auto& w : port.written)
        EXPECT_EQ(w, port.written[0]);
    EXPECT_EQ(port.clears, 4);
    // A silent printer costs seven 200 ms reads per attempt.
    EXPECT_EQ(port.now, 4 * 7 * 200);
}

TEST_F(FrameExchange, DataLengthLimit)
{
    std::string d204(204, 'A'), d205(205, 'A');
    port.replies.push_back(ScriptedPort::Bytes(ReplyFrame(0x20, 43, "")));
    c.Execute(43, d204.c_str());
    EXPECT_EQ(c.GetError(), 0);
    ASSERT_EQ(port.written.size(), 1u);
    EXPECT_EQ(port.written[0].size(), 214u);
    EXPECT_EQ(port.written[0][1], 0xF0);

    c.Execute(43, d205.c_str());
    EXPECT_EQ(c.GetError(), 2);
    EXPECT_EQ(port.written.size(), 1u) << "nothing is sent";
    EXPECT_EQ(link.seq, 0x21) << "the sequence advanced all the same";
    EXPECT_STREQ(c.GetErrorText(), "Zadato previse podataka!\n\nStatus: 000000000000");
}

TEST_F(FrameExchange, ChecksumCountsDataBytesUnsigned)
{
    // 0xC0 0xC3 (cp1251 model letters) must add 0x183, not a negative number.
    port.replies.push_back(ScriptedPort::Bytes(ReplyFrame(0x20, 91, "")));
    c.Execute(91, "\xC0\xC3");
    const int sum = 0x26 + 0x20 + 91 + 0xC0 + 0xC3 + 5;
    ASSERT_EQ(port.written.size(), 1u);
    const Bytes& f = port.written[0];
    ASSERT_EQ(f.size(), 12u);
    EXPECT_EQ(f[7], 0x30 + ((sum >> 12) & 15));
    EXPECT_EQ(f[8], 0x30 + ((sum >> 8) & 15));
    EXPECT_EQ(f[9], 0x30 + ((sum >> 4) & 15));
    EXPECT_EQ(f[10], 0x30 + (sum & 15));
    EXPECT_EQ(c.GetError(), 0);
}

Bytes WithStatus(std::uint8_t seq, std::uint8_t cmd, const std::string& d, Bytes status)
{
    return ReplyFrame(seq, cmd, d, status);
}

Bytes Nak() { return {0x15}; }

Bytes BadChecksum(Bytes f)
{
    f[f.size() - 2] ^= 0x01;
    return f;
}

struct ReplyCase {
    const char* name;
    std::vector<ScriptedPort::Reply> script;
    int error;
    const char* reply;
    size_t writes;
};

ScriptedPort::Reply R(const Bytes& b, int delayMs = 0) { return ScriptedPort::Bytes(b, delayMs); }

ScriptedPort::Reply Concat(std::initializer_list<ScriptedPort::Reply> parts)
{
    ScriptedPort::Reply r;
    for (auto& p : parts)
        r.insert(r.end(), p.begin(), p.end());
    return r;
}

ScriptedPort::Reply Busy(int ms)
{
    // A printer at work sends 0x16 about every 60 ms.
    ScriptedPort::Reply r;
    for (int t = 0; t < ms; t += 60)
        r.push_back({0x16, 60});
    return r;
}

class ReplyShapes : public FrameExchange, public ::testing::WithParamInterface<ReplyCase> {};

TEST_P(ReplyShapes, EndWithTheirCode)
{
    const ReplyCase& k = GetParam();
    for (auto& r : k.script)
        port.replies.push_back(r);
    c.Execute(62, "");
    EXPECT_EQ(c.GetError(), k.error);
    EXPECT_STREQ(c.GetReply(), k.reply);
    EXPECT_EQ(port.written.size(), k.writes);
    if (k.error != 0) {
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(c.GetStatus(i), 0);
    }
}

const Bytes good = ReplyFrame(0x20, 62, "a,b");
const Bytes otherSeq = ReplyFrame(0x7F, 62, "late");
const Bytes otherCmd = ReplyFrame(0x20, 63, "a,b");
// Length byte 0x25: nine body bytes, too few for the markers and the status.
const Bytes shortLen = {0x01, 0x25, 0x20, 0x3E, 0x04, 0x80, 0x05, 0x30, 0x30, 0x30, 0x03};

INSTANTIATE_TEST_SUITE_P(
    Table, ReplyShapes,
    ::testing::Values(
        ReplyCase{"Good", {R(good)}, 0, "a,b", 1},
        ReplyCase{"StrayBytesFirst", {Concat({R({0x16, 0x00, 0xFF, 0x16}), R(good)})}, 0, "a,b", 1},
        ReplyCase{"FourNaks", {R(Nak()), R(Nak()), R(Nak()), R(Nak())}, 4, "", 4},
        ReplyCase{"ThreeNaksThenBadChecksum", {R(Nak()), R(Nak()), R(Nak()), R(BadChecksum(good))}, 8, "", 4},
        ReplyCase{"ThreeNaksThenGood", {R(Nak()), R(Nak()), R(Nak()), R(good)}, 0, "a,b", 4},
        ReplyCase{"LateReplyThenGood", {R(otherSeq), R(good)}, 0, "a,b", 2},
        ReplyCase{"WrongCmdEveryTime", {R(otherCmd), R(otherCmd), R(otherCmd), R(otherCmd)}, 8, "", 4},
        ReplyCase{"LengthByte1F", {R({0x01, 0x1F, 0x20, 0x3E}), R(good)}, 6, "", 1},
        ReplyCase{"Silent", {}, 3, "", 4},
        ReplyCase{"SilentAfterStart", {R({0x01}), R({0x01}), R({0x01}), R({0x01})}, 5, "", 4},
        ReplyCase{"SilentThenGood", {R({}), R(good)}, 0, "a,b", 2},
        ReplyCase{"BodyCutShort", {R(Bytes(good.begin(), good.end() - 3)), R(Bytes(good.begin(), good.end() - 3)),
                                   R(Bytes(good.begin(), good.end() - 3)), R(Bytes(good.begin(), good.end() - 3))},
                  7, "", 4},
        ReplyCase{"CutThenInconsistent", {R(Bytes(good.begin(), good.end() - 3)), R(otherCmd), R(otherCmd), R(otherCmd)},
                  7, "", 4},
        ReplyCase{"ShortLengthBytesThenCut", {R({0x01, 0x25, 0x20, 0x3E, 0x04, 0x80, 0x05, 0x30, 0x30, 0x30, 0x30}),
                                                R({0x01, 0x20, 0x20, 0x3E, 0x03, 0x03}), R({0x01, 0x2A, 0x20, 0x3E}),
                                                R({0x01, 0x21, 0x20, 0x3E, 0x05})},
                  7, "", 4},
        ReplyCase{"ShortLengthByteIsAFailedCheck", {R(shortLen), R(shortLen), R(shortLen), R(shortLen)}, 8, "", 4},
        ReplyCase{"BusyTenSecondsThenGood", {Concat({Busy(10000), R(good)})}, 0, "a,b", 1},
        ReplyCase{"BusyForeverIsBounded", {Busy(6 * 60 * 1000)}, 3, "", 4}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FrameExchange, ReplyWithoutDataDecodesStatus)
{
    port.replies.push_back(R(WithStatus(0x20, 62, "", {0x80, 0x80, 0x88, 0x80, 0xA4, 0xBF})));
    c.Execute(62, "");
    ASSERT_EQ(c.GetError(), 0);
    EXPECT_STREQ(c.GetReply(), "");
    EXPECT_EQ(c.Len, 0x2B);
    EXPECT_EQ(c.GetStatus(2), 0x08);
    EXPECT_EQ(c.GetStatusBit(2, 3), 1);
    EXPECT_EQ(c.GetStatus(4), 0x24);
    EXPECT_EQ(c.GetStatusBit(4, 2), 1);
    EXPECT_EQ(c.GetStatusBit(4, 5), 1);
    EXPECT_EQ(c.GetStatusBit(4, 0), 0);
    EXPECT_EQ(c.GetStatus(5), 0x3F);
}

TEST_F(FrameExchange, ChecksumComparedOnLowNibblesOnly)
{
    Bytes f = good;
    for (size_t i = f.size() - 5; i < f.size() - 1; ++i)
        f[i] = static_cast<std::uint8_t>((f[i] & 0x0F) | 0x70);
    port.replies.push_back(R(f));
    c.Execute(62, "");
    EXPECT_EQ(c.GetError(), 0);
}

TEST_F(FrameExchange, FailedExchangeClearsThePreviousReply)
{
    port.replies.push_back(R(WithStatus(0x20, 62, "x,y", {0x81, 0x82, 0x84, 0x88, 0x90, 0xA0})));
    c.Execute(62, "");
    ASSERT_EQ(c.GetError(), 0);
    c.Execute(62, "");
    EXPECT_EQ(c.GetError(), 3);
    EXPECT_STREQ(c.GetReply(), "");
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 6; ++j)
            EXPECT_EQ(c.GetStatusBit(i, j), 0);
}

TEST_F(FrameExchange, ShortWrites)
{
    port.shortWrites = 1;
    port.replies.push_back(R(good));
    c.Execute(62, "");
    EXPECT_EQ(c.GetError(), 0) << "the attempt after a short write writes the frame again";

    // A port that never writes the whole frame ends like a silent printer.
    port.shortWrites = 1000;
    c.Execute(62, "");
    EXPECT_EQ(c.GetError(), 3);
}

// The printer holds the line with XOFF, then releases it with XON. The port
// keeps what it could not send queued: a frame written again would go out
// behind the first, and the printer would carry the command out twice. The
// frame of command 62 takes at most 2 s to write.
TEST_F(FrameExchange, LineHeldByXoffGetsOneFramePerAttempt)
{
    struct Case {
        std::int64_t xoffMs;
        int error;
        std::size_t frames;  // whole frames the printer received
        int writes;          // attempts that wrote the frame
    } cases[] = {
        {500, 0, 1, 1},    // released while the first write waits
        {1999, 0, 1, 1},
        {3000, 0, 1, 2},   // first write times out; its bytes are dropped
        {5500, 0, 1, 3},
        {60000, 3, 0, 4},  // never released within the exchange
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.xoffMs);
        ScriptedPort held;
        held.open = true;
        held.xoffUntil = k.xoffMs;
        for (int i = 0; i < 4; ++i)
            held.replies.push_back(R(ReplyFrame(0x20, 62, "05-03-15 14:07:09")));
        link.Attach(&held);
        link.seq = 0x1F;
        c.Execute(62, "");

        EXPECT_EQ(c.GetError(), k.error);
        EXPECT_EQ(static_cast<int>(held.written.size()), k.writes);
        EXPECT_EQ(held.printerFrames.size(), k.frames);
        for (int burst : held.bursts)
            EXPECT_EQ(burst, 1) << "frames sent back to back";
        EXPECT_EQ(held.Queued(), 0u) << "a frame left to go out after the exchange";
    }
}

}  // namespace

namespace {

// A length byte that promises more than comes (0xF0: a body of 212 bytes,
// of which ten arrive): the body is cut off at the first silence of the
// line, not after a read time-out of 100 ms per missing byte, several
// times over, per attempt.
TEST_F(FrameExchange, BodyThatStopsComingIsCutOffAtTheFirstSilence)
{
    const Bytes promise = {0x01, 0xF0, 0x20, 0x3E, 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j'};
    for (int i = 0; i < 4; ++i)
        port.replies.push_back(R(promise));
    c.Execute(62, "");
    EXPECT_EQ(c.GetError(), LinkError::CutOff);
    EXPECT_EQ(port.written.size(), 4u);
    // Each attempt ends with one empty one-byte read: 200 ms of silence.
    EXPECT_EQ(port.now, 4 * SerialPort::ReadTotalMs(1));
}

// The same fault with a stop request (Ctrl+C, a progress window's Cancel):
// while the body trickles in or stops, the wait ends within the stop
// check's interval, and no further attempt is written.
TEST_F(FrameExchange, StopRequestEndsTheWaitForABody)
{
    struct StopAt : JobProgress {
        const ScriptedPort& port;
        std::int64_t at;
        StopAt(const ScriptedPort& p, std::int64_t t) : port(p), at(t) {}
        void Report(int, int, const char*) override {}
        bool StopRequested() override { return port.now >= at; }
    };
    struct Case {
        const char* what;
        ScriptedPort::Reply reply;
    } cases[] = {
        // A byte every 150 ms: never the silence that cuts it off, for 30 s.
        {"trickle", Concat({R({0x01, 0xF0}), R(Bytes(211, 0x30), 150)})},
        {"silent after the length byte", R({0x01, 0xF0})},
        {"silent after the start", R({0x01})},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        port.now = 0;
        port.written.clear();
        port.replies.clear();
        for (int i = 0; i < 4; ++i)
            port.replies.push_back(k.reply);
        constexpr std::int64_t at = 100;
        StopAt stop(port, at);
        ExchangeStopScope scope(link, stop);
        c.Execute(62, "");
        EXPECT_EQ(c.GetError(), LinkError::Stopped);
        EXPECT_LE(port.now, at + FPStopCheckMs + SerialPort::ReadTotalMs(1));
        EXPECT_EQ(port.written.size(), 1u);
    }
}

}  // namespace
