// The frame codec on its own, without a line: request frames pinned with
// byte vectors worked out from the frame layout, and a table of reply frames
// that the checks must take or refuse.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ScriptedPort.h"
#include "WireFrame.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Builds a request in a stack buffer of MaxData + 10 bytes, the size of the longest frame (204
// data bytes plus ten fixed bytes, the 214 that LongestDataGivesLength0xF0 checks). It returns
// only the bytes that EncodeRequest reports as written.
Bytes Encode(int seq, int cmd, const std::string& data)
{
    unsigned char out[WireFrame::MaxData + 10];
    const int size = WireFrame::EncodeRequest(out, seq, cmd, data.data(), static_cast<int>(data.size()));
    return Bytes(out, out + size);
}

// Takes the frame by value, so each call yields a damaged copy and shared frames such as goodReply
// stay intact.
Bytes Changed(Bytes f, std::size_t at, std::uint8_t value)
{
    f[at] = value;
    return f;
}

// One row of the request table: the arguments to encode and the exact frame expected, which must
// also parse back to the same seq, cmd and data.
struct RequestCase {
    const char* name;
    int seq;
    int cmd;
    std::string data;
    Bytes frame;
};

class Requests : public ::testing::TestWithParam<RequestCase> {};

TEST_P(Requests, EncodeToTheFrameLayout)
{
    const RequestCase& k = GetParam();
    EXPECT_EQ(Encode(k.seq, k.cmd, k.data), k.frame);
    // RequestSize works from the length byte alone. Length minus 0x20 counts the length byte, seq,
    // cmd, the data and 0x05, and six more bytes (start, four checksum characters, 0x03) give the
    // whole size; e.g. 0x24 gives 4 + 6 = 10.
    EXPECT_EQ(WireFrame::RequestSize(k.frame[1]), static_cast<int>(k.frame.size()));
    WireFrame::Request r;
    ASSERT_TRUE(WireFrame::ParseRequest(k.frame.data(), static_cast<int>(k.frame.size()), r));
    EXPECT_EQ(r.seq, k.seq);
    EXPECT_EQ(r.cmd, k.cmd);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(r.data), r.dataLen), k.data);
}

TEST(WireFrame, ParseRequestRefusesWhatIsNotOneWholeFrame)
{
    // The data "1" makes an 11-byte frame with length byte 0x25.
    const Bytes f = Encode(0x20, 90, "1");
    WireFrame::Request r;
    EXPECT_FALSE(WireFrame::ParseRequest(f.data(), static_cast<int>(f.size()) - 1, r));  // cut short
    // Length 0x26 claims two data bytes, so the frame would need 12 bytes while only 11 are given.
    const Bytes longer = Changed(f, 1, 0x26);
    EXPECT_FALSE(WireFrame::ParseRequest(longer.data(), static_cast<int>(longer.size()), r));
    // Index 0 must be the 0x01 start byte.
    const Bytes noStart = Changed(f, 0, 0x02);
    EXPECT_FALSE(WireFrame::ParseRequest(noStart.data(), static_cast<int>(noStart.size()), r));
    // Nine bytes cannot hold even the ten-byte frame of empty data.
    EXPECT_FALSE(WireFrame::ParseRequest(f.data(), 9, r));
}

// Each expected checksum is the sum S of the length byte through 0x05, with data bytes counted as
// unsigned. It is written as four characters, each 0x30 plus one nibble, high nibble first; e.g. S
// = 0x134 gives 0x30 0x31 0x33 0x34.
INSTANTIATE_TEST_SUITE_P(
    Table, Requests,
    ::testing::Values(
        // S = 0x24 + 0x20 + 0x3E + 0x05 = 0x87
        RequestCase{"Command62", 0x20, 62, "", {0x01, 0x24, 0x20, 0x3E, 0x05, 0x30, 0x30, 0x38, 0x37, 0x03}},
        // S = 0x25 + 0x7F + 0x5A + 0x31 + 0x05 = 0x134
        RequestCase{
            "Command90Probe", 0x7F, 90, "1", {0x01, 0x25, 0x7F, 0x5A, 0x31, 0x05, 0x30, 0x31, 0x33, 0x34, 0x03}},
        // Data bytes count unsigned: S = 0x26 + 0x21 + 0x2B + 0xC8 + 0xE8 + 0x05 = 0x227
        RequestCase{"Cp1250DataCountsUnsigned",
                    0x21,
                    43,
                    "\xC8\xE8",
                    {0x01, 0x26, 0x21, 0x2B, 0xC8, 0xE8, 0x05, 0x30, 0x32, 0x32, 0x37, 0x03}}),
    [](const auto& info) { return std::string(info.param.name); });

// Length byte 0xF0 = 0x24 + 0xCC, so the longest data is 0xCC = 204 bytes and the frame is 204 +
// 10 = 214 bytes.
TEST(WireFrame, LongestDataGivesLength0xF0)
{
    const Bytes f = Encode(0x20, 107, std::string(WireFrame::MaxData, 'A'));
    EXPECT_EQ(f.size(), 214u);
    EXPECT_EQ(f[1], WireFrame::MaxRequestLen);
    EXPECT_EQ(f.back(), WireFrame::ETX);
}

// GetBcc reads four bytes and keeps only the low nibble of each, so 0xF0 0x43 0x79 0xB2 reads as
// 0, 3, 9, 2 = 0x392, like the plain digits. PutBcc writes 0x30 plus each nibble, so 0xA1F3
// becomes 0x3A 0x31 0x3F 0x33; nibbles above 9 land on 0x3A to 0x3F, not on hex letters.
TEST(WireFrame, ChecksumReadsLowNibblesOnly)
{
    const unsigned char plain[] = {0x30, 0x33, 0x39, 0x32};
    const unsigned char high[] = {0xF0, 0x43, 0x79, 0xB2};
    EXPECT_EQ(WireFrame::GetBcc(plain), 0x392);
    EXPECT_EQ(WireFrame::GetBcc(high), 0x392);
    unsigned char out[4];
    WireFrame::PutBcc(out, 0xA1F3);
    EXPECT_EQ(Bytes(out, out + 4), (Bytes{0x3A, 0x31, 0x3F, 0x33}));
}

// Reply frames are built by the test's own ReplyFrame, not by the codec.
const Bytes goodReply = ReplyFrame(0x20, 62, "a,b", {0x80, 0x80, 0x88, 0x80, 0xA4, 0xBF});

// One reply row: the whole frame and the outcome CheckReplyBody must give for sequence 0x20 and
// command 62.
struct DecodeCase {
    const char* name;
    Bytes frame;  // 0x01 through 0x03
    WireFrame::Check check;
};

class Replies : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(Replies, CheckInOrder)
{
    const DecodeCase& k = GetParam();
    WireFrame::Reply r;
    // CheckReplyBody gets the length byte and a pointer just past it. The layout the rows damage
    // is 0x01, length, seq, cmd, data, the 0x04 byte after the data (index 7 for three data
    // bytes), six status bytes, 0x05 at size - 6, four checksum characters, then 0x03.
    EXPECT_EQ(WireFrame::CheckReplyBody(k.frame[1], k.frame.data() + 2, 0x20, 62, r), k.check);
    // Expects r.seq filled from the frame in every row, failed checks included.
    EXPECT_EQ(r.seq, k.frame[2]);
}

// Near the end of the table, flipping bit 0 of the checksum character at size - 2 changes its
// nibble and fails. OR-ing 0xC0 into the first checksum character at size - 5 touches only high
// bits that GetBcc drops, so that reply still checks Good.
INSTANTIATE_TEST_SUITE_P(
    Table, Replies,
    ::testing::Values(DecodeCase{"Good", goodReply, WireFrame::Check::Good},
                      DecodeCase{"OtherSeq", ReplyFrame(0x21, 62, "a,b"), WireFrame::Check::BadSeq},
                      DecodeCase{"OtherCmd", ReplyFrame(0x20, 63, "a,b"), WireFrame::Check::BadCmd},
                      DecodeCase{"NoEtx", Changed(goodReply, goodReply.size() - 1, 0x02), WireFrame::Check::BadFrame},
                      DecodeCase{"NoPst", Changed(goodReply, goodReply.size() - 6, 0x06), WireFrame::Check::BadFrame},
                      DecodeCase{"NoPad", Changed(goodReply, 7, 0x03), WireFrame::Check::BadFrame},
                      // Length 0x25: too short for the markers; only its own bytes are read.
                      DecodeCase{"LengthTooShortForStatus",
                                {0x01, 0x25, 0x20, 0x3E, 0x04, 0x80, 0x05, 0x30, 0x30, 0x30, 0x03},
                                WireFrame::Check::BadFrame},
                      DecodeCase{"ChecksumOff", Changed(goodReply, goodReply.size() - 2, goodReply[goodReply.size() - 2] ^ 0x01),
                                WireFrame::Check::BadChecksum},
                      DecodeCase{"ChecksumHighNibblesIgnored",
                                Changed(goodReply, goodReply.size() - 5, goodReply[goodReply.size() - 5] | 0xC0), WireFrame::Check::Good}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WireFrame, GoodReplyPointsAtDataAndStatus)
{
    WireFrame::Reply r;
    // On Good, r.data with r.dataLen gives the reply data and r.status gives the six status bytes.
    ASSERT_EQ(WireFrame::CheckReplyBody(goodReply[1], goodReply.data() + 2, 0x20, 62, r), WireFrame::Check::Good);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(r.data), r.dataLen), "a,b");
    EXPECT_EQ(Bytes(r.status, r.status + 6), (Bytes{0x80, 0x80, 0x88, 0x80, 0xA4, 0xBF}));
    // ReplySize, like RequestSize, turns the length byte into the full frame size.
    EXPECT_EQ(WireFrame::ReplySize(goodReply[1]), static_cast<int>(goodReply.size()));
}

// A scan row: bytes as received and what FindReply must report for seq 0x20, command 62.
struct ScanCase {
    const char* name;
    Bytes in;
    WireFrame::Scan scan;
};

// Concatenates the parts in order, to put noise or a damaged frame ahead of a good one.
Bytes Join(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

class Scans : public ::testing::TestWithParam<ScanCase> {};

TEST_P(Scans, FindTheReplyInReceivedBytes)
{
    const ScanCase& k = GetParam();
    WireFrame::Reply r;
    const WireFrame::Scan scan = WireFrame::FindReply(k.in.data(), static_cast<int>(k.in.size()), 0x20, 62, r);
    EXPECT_EQ(scan, k.scan);
    if (scan == WireFrame::Scan::Frame) {
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(r.data), r.dataLen), "a,b");
    }
}

// FindReply skips bytes before a 0x01, and skips a start whose frame fails its checks to try the
// next start. Incomplete means a start was seen but the bytes end before its frame does. A whole
// frame for another sequence gives None, not Incomplete.
INSTANTIATE_TEST_SUITE_P(
    Table, Scans,
    ::testing::Values(ScanCase{"Nothing", {}, WireFrame::Scan::None},
                      ScanCase{"Noise", {0x16, 0x16, 0xFF}, WireFrame::Scan::None},
                      ScanCase{"StrayBytesFirst", Join({{0x16, 0x00, 0x16}, goodReply}), WireFrame::Scan::Frame},
                      ScanCase{"StartOnly", {0x16, 0x01}, WireFrame::Scan::Incomplete},
                      ScanCase{"HalfAFrame", Bytes(goodReply.begin(), goodReply.begin() + 9), WireFrame::Scan::Incomplete},
                      ScanCase{"BrokenFrameThenGood", Join({Changed(goodReply, goodReply.size() - 2, 0x3F), goodReply}),
                               WireFrame::Scan::Frame},
                      ScanCase{"OtherSeqOnly", ReplyFrame(0x21, 62, "a,b"), WireFrame::Scan::None},
                      // A 0x01 inside noise with a length byte too small for a reply is skipped.
                      ScanCase{"ShortLengthSkipped", Join({{0x01, 0x10}, goodReply}), WireFrame::Scan::Frame}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
