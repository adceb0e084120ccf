#pragma once
// The printer's side of the framing: it takes request frames off the line
// byte by byte and builds reply frames. Written from the frame layout alone
// so that a fault in the tool's own framing cannot hide behind a shared
// helper.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace fpsim {

using Bytes = std::vector<std::uint8_t>;
using StatusBytes = std::array<std::uint8_t, 6>;

namespace ctl {
constexpr std::uint8_t SOH = 0x01;  // frame start
constexpr std::uint8_t ETX = 0x03;  // frame end
constexpr std::uint8_t EOT = 0x04;  // separates reply data from the status
constexpr std::uint8_t ENQ = 0x05;  // precedes the checksum
constexpr std::uint8_t NAK = 0x15;  // request rejected
constexpr std::uint8_t SYN = 0x16;  // "still working"
}  // namespace ctl

constexpr int MaxRequestData = 204;
// Longest reply text a body can carry: LEN is one byte, 0x2B + n <= 0xFF.
constexpr int MaxReplyData = 0xFF - 0x2B;

struct FrameCodec {
    // Four characters 0x30 + nibble, most significant first.
    static void PutChecksum(std::uint8_t out[4], unsigned sum);
    static void Seal(Bytes& frame);
    static unsigned GetChecksum(const std::uint8_t in[4]);

    // 01 LEN SEQ CMD DATA 05 BCC 03, LEN = 0x24 + n. Used by the printer's
    // own tests and tools; data longer than MaxRequestData is cut.
    static Bytes EncodeRequest(std::uint8_t seq, std::uint8_t cmd, const std::string& data);

    // 01 LEN SEQ CMD DATA 04 STATUS 05 BCC 03, LEN = 0x2B + n, the checksum
    // over LEN and SEQ..05. Data longer than MaxReplyData is cut.
    static Bytes EncodeReply(std::uint8_t seq, std::uint8_t cmd, const std::string& data,
                             const StatusBytes& status);
};

// A request as the printer received it.
struct Request {
    std::uint8_t seq = 0;
    std::uint8_t cmd = 0;
    std::string data;
};

// Assembles request frames from whatever arrives on the line. Bytes outside
// a frame are dropped; a frame that breaks its own layout (length byte out of
// range, markers in the wrong place, wrong checksum) is reported as bad, which
// the printer answers with NAK. A partial frame is forgotten when the line
// stays quiet for longer than a real printer waits between two bytes.
class RequestDecoder {
public:
    enum class Event { None, Frame, Bad };

    static constexpr int InterByteTimeoutMs = 500;

    // Feeds one byte received at nowMs. On Event::Frame the request is in
    // out; on Event::Bad the frame was thrown away.
    Event Feed(std::uint8_t byte, std::int64_t nowMs, Request& out);
    void Reset();
    bool InFrame() const { return state_ != State::Hunt; }

private:
    enum class State { Hunt, Len, Body };
    State state_ = State::Hunt;
    std::uint8_t len_ = 0;
    int need_ = 0;  // bytes still missing after LEN
    Bytes body_;    // SEQ through the closing 0x03
    std::int64_t lastMs_ = 0;
};

}  // namespace fpsim
