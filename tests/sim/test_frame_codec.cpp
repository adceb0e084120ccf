// The printer's own framing, pinned with byte vectors worked out from the
// frame layout, and its decoder under malformed and random input.
#include <gtest/gtest.h>

#include <random>

#include "FrameCodec.h"
#include "VirtualPrinter.h"

using namespace fpsim;

namespace {

// The checksum sums LEN through 0x05: 0x24 + 0x20 + 0x3E + 0x05 = 0x87, sent as four nibbles each
// plus 0x30, giving 0x30 0x30 0x38 0x37. LEN 0x24 is the no-data length.
Bytes Frame62 = {0x01, 0x24, 0x20, 0x3E, 0x05, 0x30, 0x30, 0x38, 0x37, 0x03};

// Feeds the bytes one by one at the same time t, keeping every event except None; frames is
// appended to, not cleared, across calls.
std::vector<RequestDecoder::Event> FeedAll(RequestDecoder& d, const Bytes& bytes, std::vector<Request>& frames,
                                           std::int64_t t = 0)
{
    std::vector<RequestDecoder::Event> events;
    for (std::uint8_t b : bytes) {
        Request r;
        auto e = d.Feed(b, t, r);
        if (e != RequestDecoder::Event::None)
            events.push_back(e);
        if (e == RequestDecoder::Event::Frame)
            frames.push_back(r);
    }
    return events;
}

}  // namespace

TEST(FrameCodec, RequestOfCommand62MatchesTheFrameTable)
{
    EXPECT_EQ(FrameCodec::EncodeRequest(0x20, 62, ""), Frame62);
}

TEST(FrameCodec, RequestWithDataCountsDataInLengthAndChecksum)
{
    // LEN 0x25, S = 0x25 + 0x21 + 0x5A ("Z" = 90) + 0x31 ("1") + 0x05 = 0xD6
    const Bytes expected = {0x01, 0x25, 0x21, 0x5A, 0x31, 0x05, 0x30, 0x30, 0x3D, 0x36, 0x03};
    // Each checksum nibble is sent plus 0x30, so 0xD becomes 0x3D rather than the ASCII letter.
    EXPECT_EQ(FrameCodec::EncodeRequest(0x21, 90, "1"), expected);
}

TEST(FrameCodec, ReplyWithoutDataIsSeventeenBytes)
{
    // S = 0x2B + 0x20 + 0x3E + 0x04 + 6 x 0x80 + 0x05 = 0x392
    const Bytes expected = {0x01, 0x2B, 0x20, 0x3E, 0x04, 0x80, 0x80, 0x80, 0x80,
                            0x80, 0x80, 0x05, 0x30, 0x33, 0x39, 0x32, 0x03};
    StatusBytes st;
    // Six status bytes of 0x80 add the 6 x 0x80 counted in the sum above.
    st.fill(0x80);
    EXPECT_EQ(FrameCodec::EncodeReply(0x20, 62, "", st), expected);
}

TEST(FrameCodec, ReplyChecksumCoversLengthAndSeqThroughEnq)
{
    StatusBytes st = {0x80, 0x80, 0x88, 0x80, 0x80, 0x88};
    const Bytes f = FrameCodec::EncodeReply(0x7F, 99, "123456789", st);
    // Data sits between the command byte and 0x04, so every later field moves right by the nine
    // data bytes.
    ASSERT_EQ(f.size(), 17u + 9);
    EXPECT_EQ(f[1], 0x2B + 9);
    EXPECT_EQ(f[4 + 9], 0x04);
    EXPECT_EQ(f[11 + 9], 0x05);
    unsigned sum = 0;
    for (std::size_t i = 1; i <= 11 + 9; ++i)
        sum += f[i];
    // GetChecksum reads the four checksum characters that follow 0x05 at index 21.
    EXPECT_EQ(FrameCodec::GetChecksum(&f[12 + 9]), sum);
    EXPECT_EQ(f.back(), 0x03);
}

TEST(FrameCodec, ReplyDataIsCutToWhatTheLengthByteCanCount)
{
    StatusBytes st{};
    const Bytes f = FrameCodec::EncodeReply(0x20, 116, std::string(400, 'A'), st);
    // With LEN = 0x2B plus data length, a length byte of 0xFF leaves room for 0xFF - 0x2B = 212
    // data bytes, so the 400 bytes are cut to MaxReplyData.
    EXPECT_EQ(f[1], 0xFF);
    EXPECT_EQ(f.size(), static_cast<std::size_t>(MaxReplyData) + 17);
}

TEST(RequestDecoder, DecodesTheFrameAfterNoise)
{
    RequestDecoder d;
    std::vector<Request> frames;
    // The noise, including a stray 0x03, produces no events; the decoder only starts at the SOH of
    // Frame62.
    Bytes in = {0x16, 0x00, 0xFF, 0x03};
    in.insert(in.end(), Frame62.begin(), Frame62.end());
    // The literal is split after \xC0 because a hex escape would otherwise also consume the
    // following 2 and 5.
    const Bytes second = FrameCodec::EncodeRequest(0x21, 107, "P\xC0" "25,1.00,25 Test artikal 25");
    in.insert(in.end(), second.begin(), second.end());
    auto events = FeedAll(d, in, frames);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(events.size(), 2u);
    EXPECT_EQ(frames[0].seq, 0x20);
    EXPECT_EQ(frames[0].cmd, 62);
    EXPECT_EQ(frames[0].data, "");
    EXPECT_EQ(frames[1].data, "P\xC0" "25,1.00,25 Test artikal 25");
}

TEST(RequestDecoder, RejectsFramesThatBreakTheirLayout)
{
    struct Case {
        const char* what;
        Bytes frame;
    };
    Bytes badBcc = Frame62;
    // Frame62[8] is 0x37, so this changes the last checksum character to 0x38.
    badBcc[8] = 0x38;
    Bytes noEnq = Frame62;
    noEnq[4] = 0x06;
    Bytes noEtx = Frame62;
    noEtx[9] = 0x04;
    Bytes bccOutOfRange = Frame62;
    bccOutOfRange[5] = 0x40;  // low nibble still 0, but not a checksum character
    const Case cases[] = {
        {"checksum", badBcc},
        {"missing 0x05", noEnq},
        {"missing 0x03", noEtx},
        {"checksum character", bccOutOfRange},
        {"length below 0x24", {0x01, 0x23}},
        {"length above 204 data bytes", {0x01, 0xF1}},
    };
    for (const Case& c : cases) {
        RequestDecoder d;
        std::vector<Request> frames;
        auto events = FeedAll(d, c.frame, frames);
        ASSERT_EQ(events.size(), 1u) << c.what;
        EXPECT_EQ(events[0], RequestDecoder::Event::Bad) << c.what;
        // The decoder is ready for the next good frame at once.
        events = FeedAll(d, Frame62, frames);
        ASSERT_EQ(frames.size(), 1u) << c.what;
    }
}

TEST(RequestDecoder, ForgetsAPartialFrameAfterTheLineWentQuiet)
{
    RequestDecoder d;
    std::vector<Request> frames;
    // Only SOH through the first data byte arrive, leaving the decoder in the middle of a frame.
    FeedAll(d, Bytes(Frame62.begin(), Frame62.begin() + 5), frames, 0);
    EXPECT_TRUE(d.InFrame());
    // The full frame comes more than InterByteTimeoutMs after those bytes, so the partial frame is
    // dropped and the new SOH starts afresh.
    FeedAll(d, Frame62, frames, RequestDecoder::InterByteTimeoutMs + 1);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].cmd, 62);
}

TEST(RequestDecoder, LongestFrameIsAccepted)
{
    RequestDecoder d;
    std::vector<Request> frames;
    const std::string data(MaxRequestData, 'x');
    const Bytes f = FrameCodec::EncodeRequest(0x30, 43, data);
    // 0xF0 is 0x24 + 204, the largest length the decoder takes.
    EXPECT_EQ(f[1], 0xF0);
    FeedAll(d, f, frames);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].data, data);
}

TEST(VirtualPrinterInput, RandomBytesNeverCrashAndBadFramesGetNak)
{
    // A fixed seed makes the random bytes the same on every run.
    std::mt19937 rng(12345);
    std::uniform_int_distribution<int> byte(0, 255);
    VirtualPrinter p;
    std::int64_t t = 0;
    for (int round = 0; round < 2000; ++round) {
        Bytes junk(1 + rng() % 64);
        for (auto& b : junk)
            b = static_cast<std::uint8_t>(byte(rng));
        // Frames that start right: SOH and a length in range.
        if (round % 3 == 0 && junk.size() > 2) {
            junk[0] = 0x01;
            // Lengths 0x24 to 0x63 keep these chunks past the length check, so they reach the data
            // and checksum handling.
            junk[1] = static_cast<std::uint8_t>(0x24 + rng() % 40);
        }
        p.Receive(junk.data(), junk.size(), t);
        t += 1000 * (1 + rng() % 700);
        std::uint8_t out[4096];
        // All pending output is drained each round, so nothing from earlier rounds is left over at
        // the end.
        while (p.TakeDue(INT64_MAX, out, sizeof out) > 0) {
        }
    }
    EXPECT_GT(p.BadFrames(), 0);
    // Still a printer afterwards.
    t += 1'000'000;
    p.Receive(Frame62.data(), Frame62.size(), t);
    std::uint8_t out[64];
    const std::size_t n = p.TakeDue(INT64_MAX, out, sizeof out);
    // The reply is 17 framing and status bytes plus the 17-character clock.
    ASSERT_EQ(n, 17u + 17);
    EXPECT_EQ(out[0], 0x01);
    EXPECT_EQ(out[3], 62);
}

TEST(VirtualPrinterInput, BadChecksumIsAnsweredWithNak)
{
    VirtualPrinter p;
    Bytes f = Frame62;
    f[8] ^= 0x01;
    p.Receive(f.data(), f.size(), 0);
    std::uint8_t out[8];
    // A single 0x15 byte is due at once, and the rejected frame never shows up in the printer's
    // commands.
    ASSERT_EQ(p.TakeDue(0, out, sizeof out), 1u);
    EXPECT_EQ(out[0], 0x15);
    EXPECT_TRUE(p.Commands().empty());
}
