/*
 * Builds request and reply frames and takes request frames apart one byte at a time. Both encoders
 * lay out SOH, LEN, SEQ, CMD and the data, then hand the frame to Seal, which appends the checksum
 * and ETX. RequestDecoder moves through Hunt, Len and Body, collects everything after LEN in
 * body_, and checks the markers and the checksum only once the last byte is in. Every finished or
 * failed frame sends it back to Hunt.
 */
#include "FrameCodec.h"

#include <algorithm>

namespace fpsim {

void FrameCodec::PutChecksum(std::uint8_t out[4], unsigned sum)
{
    // Each nibble becomes a character from 0x30 to 0x3F, so only the low 16 bits of sum count;
    // 0x01A3 gives 0x30 0x31 0x3A 0x33.
    out[0] = static_cast<std::uint8_t>(0x30 + ((sum >> 12) & 0x0F));
    out[1] = static_cast<std::uint8_t>(0x30 + ((sum >> 8) & 0x0F));
    out[2] = static_cast<std::uint8_t>(0x30 + ((sum >> 4) & 0x0F));
    out[3] = static_cast<std::uint8_t>(0x30 + (sum & 0x0F));
}

unsigned FrameCodec::GetChecksum(const std::uint8_t in[4])
{
    // Only the low nibble of each character is read, so the caller must check the high nibbles
    // itself.
    return ((in[0] & 0x0Fu) << 12) | ((in[1] & 0x0Fu) << 8) | ((in[2] & 0x0Fu) << 4) | (in[3] & 0x0Fu);
}

// Both frames end alike: the checksum over everything after the 0x01, then 0x03.
void FrameCodec::Seal(Bytes& f)
{
    unsigned sum = 0;
    // Starting at 1 skips SOH, so the sum runs from LEN through the 0x05 already pushed. Seal must
    // therefore come last.
    for (std::size_t i = 1; i < f.size(); ++i)
        sum += f[i];
    std::uint8_t bcc[4];
    PutChecksum(bcc, sum);
    f.insert(f.end(), bcc, bcc + 4);
    f.push_back(ctl::ETX);
}

Bytes FrameCodec::EncodeRequest(std::uint8_t seq, std::uint8_t cmd, const std::string& data)
{
    const std::size_t n = std::min<std::size_t>(data.size(), MaxRequestData);
    Bytes f;
    f.reserve(n + 10);
    f.push_back(ctl::SOH);
    // With n at most 204, LEN stays at or below 0xF0.
    f.push_back(static_cast<std::uint8_t>(0x24 + n));
    f.push_back(seq);
    f.push_back(cmd);
    f.insert(f.end(), data.begin(), data.begin() + static_cast<std::ptrdiff_t>(n));
    f.push_back(ctl::ENQ);
    Seal(f);
    return f;
}

Bytes FrameCodec::EncodeReply(std::uint8_t seq, std::uint8_t cmd, const std::string& data,
                              const StatusBytes& status)
{
    const std::size_t n = std::min<std::size_t>(data.size(), MaxReplyData);
    Bytes f;
    f.reserve(n + 17);
    f.push_back(ctl::SOH);
    f.push_back(static_cast<std::uint8_t>(0x2B + n));
    f.push_back(seq);
    f.push_back(cmd);
    f.insert(f.end(), data.begin(), data.begin() + static_cast<std::ptrdiff_t>(n));
    f.push_back(ctl::EOT);
    f.insert(f.end(), status.begin(), status.end());
    f.push_back(ctl::ENQ);
    Seal(f);
    return f;
}

void RequestDecoder::Reset()
{
    state_ = State::Hunt;
    need_ = 0;
    body_.clear();
}

RequestDecoder::Event RequestDecoder::Feed(std::uint8_t byte, std::int64_t nowMs, Request& out)
{
    // A stale partial frame is dropped before this byte is looked at, so the byte can still open a
    // new frame in Hunt.
    if (state_ != State::Hunt && nowMs - lastMs_ > InterByteTimeoutMs)
        Reset();
    lastMs_ = nowMs;

    switch (state_) {
    case State::Hunt:
        if (byte == ctl::SOH)
            state_ = State::Len;
        return Event::None;

    case State::Len:
        // LEN covers 0x24 + n with n from 0 to MaxRequestData.
        if (byte < 0x24 || byte > 0x24 + MaxRequestData) {
            Reset();
            return Event::Bad;
        }
        len_ = byte;
        // LEN 0x27, for example, means three data bytes, so eleven more bytes follow.
        need_ = (byte - 0x24) + 8;  // SEQ CMD DATA 05 BCC(4) 03
        body_.clear();
        state_ = State::Body;
        return Event::None;

    case State::Body:
        body_.push_back(byte);
        // need_ reaches zero on the closing byte; only then does control leave the switch for the
        // checks.
        if (--need_ > 0)
            return Event::None;
        break;
    }

    // Whole frame in body_: SEQ CMD DATA(n) 05 BCC(4) 03.
    const std::size_t n = len_ - 0x24u;
    const Bytes& b = body_;
    bool good = b[2 + n] == ctl::ENQ && b[7 + n] == ctl::ETX;
    if (good) {
        // The sum starts from LEN and adds SEQ through the 0x05, the same span that Seal sums.
        unsigned sum = len_;
        for (std::size_t i = 0; i <= 2 + n; ++i)
            sum += b[i];
        good = FrameCodec::GetChecksum(&b[3 + n]) == (sum & 0xFFFF);
        // The checksum characters themselves must lie in 0x30..0x3F.
        for (std::size_t i = 3 + n; i < 7 + n && good; ++i)
            good = (b[i] & 0xF0) == 0x30;
    }
    if (good) {
        out.seq = b[0];
        out.cmd = b[1];
        out.data.assign(b.begin() + 2, b.begin() + 2 + static_cast<std::ptrdiff_t>(n));
    }
    Reset();
    return good ? Event::Frame : Event::Bad;
}

}  // namespace fpsim
