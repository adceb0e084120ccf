#pragma once
// The printer's frames, written once and free of I/O: the request frame, the
// checksum, and the checks of a reply frame. The frame exchange and the
// printer search build and read their frames here; neither allocates.
#include <cstdint>

namespace WireFrame {

constexpr unsigned char SOH = 0x01;  // starts a frame
constexpr unsigned char ETX = 0x03;  // ends a frame
constexpr unsigned char PAD = 0x04;  // between reply data and status
constexpr unsigned char PST = 0x05;  // before the checksum
constexpr unsigned char NAK = 0x15;  // the printer refused the request frame

constexpr int MaxData = 204;  // longest request data
constexpr int MaxRequestLen = 0xF0;
constexpr int MinLen = 0x20;  // a smaller length byte ends the exchange
// Smallest reply: LEN counts SEQ, CMD, 0x04, six status bytes and 0x05 (+0x20).
constexpr int MinReplyLen = 0x2B;

// LEN of a request with n data bytes.
constexpr int RequestLen(int n)
{
    return n + 0x24;
}
// Whole request frame for a length byte (0x01 through 0x03).
constexpr int RequestSize(int len)
{
    return len - 0x24 + 10;
}
// Bytes after a reply's length byte: SEQ through the closing 0x03.
constexpr int ReplyBodySize(int len)
{
    return len - 28;
}
// Whole reply frame for a length byte (0x01 through 0x03).
constexpr int ReplySize(int len)
{
    return len - 26;
}

// The four checksum characters: a nibble each, most significant first, + 0x30.
void PutBcc(unsigned char* out, int sum);
// A received checksum; only the low nibble of each character counts.
int GetBcc(const unsigned char* p);

// The checksum of a request: LEN + SEQ + CMD + the data bytes + 0x05.
int RequestSum(int seq, int cmd, const char* data, int n);
// Writes the request frame (n + 10 bytes, no NUL) to out; returns its size.
int EncodeRequest(unsigned char* out, int seq, int cmd, const char* data, int n);

// A request frame's parts, pointing into the frame.
struct Request {
    int seq = 0;
    int cmd = 0;
    const unsigned char* data = nullptr;
    int dataLen = 0;
};

// Reads a whole request frame of size bytes (the printer's side, for the
// test doubles); false when its start or length byte does not fit its size.
bool ParseRequest(const unsigned char* frame, int size, Request& out);

// What a reply frame carries, pointing into the checked bytes.
struct Reply {
    int seq = 0;
    int cmd = 0;
    int bcc = 0;                          // the received checksum
    const unsigned char* data = nullptr;  // reply text (not NUL-terminated)
    int dataLen = 0;
    const unsigned char* status = nullptr;  // six status bytes
};

// The outcome of checking a reply body, in the order the checks run.
enum class Check { Good, BadSeq, BadCmd, BadFrame, BadChecksum };

// Checks a whole reply body (SEQ through 0x03, ReplyBodySize(len) bytes) against
// the request's SEQ and CMD. Fields are filled as far as the checks got: seq
// always, cmd from BadCmd on, bcc from BadChecksum on, data and status when Good.
// A length byte below MinReplyLen is a BadFrame, and nothing outside the body
// is looked at.
Check CheckReplyBody(int len, const unsigned char* body, int seq, int cmd, Reply& out);

enum class Scan { Frame, Incomplete, None };

// Looks for a good reply frame to (seq, cmd) in received bytes: bytes before
// a 0x01 and broken frames are skipped. Incomplete: a frame may still be
// arriving.
Scan FindReply(const unsigned char* in, int size, int seq, int cmd, Reply& out);

}  // namespace WireFrame
