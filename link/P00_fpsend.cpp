#include "P00_fpsend.h"

#include <cstring>

#include "CommTrace.h"
#include "JobProgress.h"
#include "Protocol.h"
#include "P00_fpcommand.h"
#include "SerialPort.h"

SerialPort* FPPort = nullptr;
JobProgress* FPStopSource = nullptr;
std::int32_t FPSeq = 0x1F;
unsigned char FPFrame[FPFrameSize];

namespace {

constexpr unsigned char SOH = 0x01;
constexpr unsigned char NAK = 0x15;
constexpr unsigned char PAD = 0x04;
constexpr unsigned char PST = 0x05;
constexpr unsigned char ETX = 0x03;
// Smallest reply: LEN counts SEQ, CMD, 0x04, six status bytes and 0x05 (+0x20).
constexpr int MinReplyLen = 0x2B;

void PutBcc(unsigned char* p, int sum)
{
    p[0] = static_cast<unsigned char>(((sum >> 12) & 0x0F) + 0x30);
    p[1] = static_cast<unsigned char>(((sum >> 8) & 0x0F) + 0x30);
    p[2] = static_cast<unsigned char>(((sum >> 4) & 0x0F) + 0x30);
    p[3] = static_cast<unsigned char>((sum & 0x0F) + 0x30);
}

int GetBcc(const unsigned char* p)
{
    return (p[0] & 0x0F) * 4096 + (p[1] & 0x0F) * 256 + (p[2] & 0x0F) * 16 + (p[3] & 0x0F);
}

enum class Wait { Soh, Nak, Silent, Stopped };

// Asks the running job, at most every FPStopCheckMs, whether to stop.
class StopCheck {
public:
    explicit StopCheck(SerialPort& port) : port_(port), last_(port.NowMs()) {}
    bool Requested()
    {
        if (!FPStopSource)
            return false;
        const std::int64_t now = port_.NowMs();
        if (now - last_ < FPStopCheckMs)
            return false;
        last_ = now;
        return FPStopSource->StopRequested();
    }

private:
    SerialPort& port_;
    std::int64_t last_;
};

// Waits for the reply's first byte. Bytes other than 0x01 and 0x15 are what
// a busy printer sends while it works; they restart the miss count, but only
// for FPStrayLimitMs, so that a line full of noise cannot hold the tool forever.
// With a trace, the skipped bytes are traced in groups. A stop request of
// the running job ends the wait between two reads.
Wait WaitForStart(SerialPort& port, FrameTrace* trace)
{
    StopCheck stop(port);
    int misses = 0;
    const std::int64_t start = port.NowMs();
    unsigned char stray[32];
    int strays = 0;
    auto result = [&](Wait w) {
        if (trace && strays > 0)
            trace->Received(stray, strays, FrameTrace::Note::Stray);
        return w;
    };
    for (;;) {
        if (stop.Requested())
            return result(Wait::Stopped);
        unsigned char b = 0;
        if (port.Read(&b, 1) != 1) {
            if (++misses >= FPMaxMisses)
                return result(Wait::Silent);
            continue;
        }
        if (b == SOH)
            return result(Wait::Soh);
        if (b == NAK)
            return result(Wait::Nak);
        misses = 0;
        if (trace) {
            stray[strays++] = b;
            if (strays == sizeof stray) {
                trace->Received(stray, strays, FrameTrace::Note::Stray);
                strays = 0;
            }
        }
        if (port.NowMs() - start > FPStrayLimitMs)
            return result(Wait::Silent);
    }
}

bool ReadLengthByte(SerialPort& port, unsigned char& len)
{
    for (int misses = 0; misses < FPMaxMisses; ++misses) {
        if (port.Read(&len, 1) == 1)
            return true;
    }
    return false;
}

// One write per attempt. A port that could not send the whole frame within
// its time-out (a printer holding the line with XOFF) may still hold the rest
// queued; writing the frame again would queue a copy behind it, and the
// printer would carry the command out once per copy when the line is
// released. So a short write ends the attempt and the unsent bytes are
// discarded at once.
bool WriteFrame(SerialPort& port, const unsigned char* frame, int size)
{
    if (port.Write(frame, size) == size)
        return true;
    port.ClearBuffer(false, true);
    return false;
}

void ResetOutputs(FPCommand00& c)
{
    c.Len = 0;
    c.Reply[0] = 0;
    c.Bcc = 0;
    c.ReplyCmd = static_cast<std::uint8_t>(c.Cmd & 0xFF);
    std::memset(c.Status, 0, sizeof c.Status);
    std::memset(c.StatusBit, 0, sizeof c.StatusBit);
}

void DecodeStatus(FPCommand00& c, const unsigned char* status)
{
    for (int i = 0; i < 6; ++i) {
        c.Status[i] = status[i] & 0x3F;
        for (int j = 0; j < 6; ++j)
            c.StatusBit[i][j] = (c.Status[i] >> j) & 1;
    }
}

}  // namespace

void FPSend(FPCommand00& c)
{
    // Read once: with no trace set, tracing costs this test and nothing more.
    FrameTrace* const trace = FPTrace;
    ResetOutputs(c);

    ++FPSeq;
    if (FPSeq > 0x7F || FPSeq < 0x20)
        FPSeq = 0x20;
    c.Seq = static_cast<std::uint8_t>(FPSeq);

    const int n = static_cast<int>(strnlen(c.Data, sizeof c.Data));
    const int len = n + 0x24;
    c.Len = static_cast<std::uint8_t>(len);
    if (len > 0xF0) {
        c.Error = 2;
        return;
    }

    int sum = len + FPSeq + c.Cmd + PST;
    for (int i = 0; i < n; ++i)
        sum += static_cast<unsigned char>(c.Data[i]);
    c.Bcc = sum;
    c.Error = 0;
    int naks = 0;

    SerialPort& port = *FPPort;
    const int frameSize = n + 10;

    for (int attempt = 0; attempt < FPMaxAttempts; ++attempt) {
        // A stop asked for while a silent attempt waited sends no copy.
        if (attempt > 0 && FPStopSource && FPStopSource->StopRequested()) {
            c.Error = StoppedCode;
            return;
        }
        port.ClearBuffer(true, true);

        // The frame is rebuilt every attempt: the reply of the previous one
        // was read into the same buffer.
        unsigned char* f = FPFrame;
        f[0] = SOH;
        f[1] = static_cast<unsigned char>(len);
        f[2] = static_cast<unsigned char>(FPSeq);
        f[3] = static_cast<unsigned char>(c.Cmd);
        std::memcpy(f + 4, c.Data, n);
        f[4 + n] = PST;
        PutBcc(f + 5 + n, sum);
        f[9 + n] = ETX;
        f[10 + n] = 0;

        const bool written = WriteFrame(port, f, frameSize);
        if (trace)
            trace->Sent(c, f, frameSize, attempt + 1, written);
        if (!written) {
            c.Error = 3;
            continue;
        }

        const Wait w = WaitForStart(port, trace);
        if (trace && w != Wait::Soh)
            trace->Received(&NAK, w == Wait::Nak ? 1 : 0,
                            w == Wait::Nak ? FrameTrace::Note::Nak : FrameTrace::Note::Silent);
        if (w == Wait::Stopped) {
            c.Error = StoppedCode;
            return;
        }
        if (w == Wait::Silent) {
            c.Error = 3;
            continue;
        }
        if (w == Wait::Nak) {
            if (++naks > FPMaxNaks) {
                c.Error = 4;
                return;
            }
            continue;
        }

        unsigned char rlen = 0;
        if (!ReadLengthByte(port, rlen)) {
            if (trace)
                trace->Received(&SOH, 1, FrameTrace::Note::NoLength);
            c.Error = 5;
            continue;
        }
        c.Len = rlen;
        if (rlen < 0x20) {
            if (trace)
                trace->Reply(rlen, FPFrame, 0, FrameTrace::Note::BadLength);
            c.Error = 6;
            return;
        }

        const int bodySize = rlen - 28;  // SEQ through the closing 0x03
        int got = 0;
        int calls = 0;
        while (got < bodySize && calls < FPMaxBodyReads - 1) {
            got += port.Read(FPFrame + got, bodySize - got);
            ++calls;
        }
        if (got < bodySize) {
            got += port.Read(FPFrame + got, bodySize - got);
            if (trace)
                trace->Reply(rlen, FPFrame, got, FrameTrace::Note::CutOff);
            c.Error = 7;
            continue;
        }

        const unsigned char* b = FPFrame;
        auto traceReply = [&](FrameTrace::Note note) {
            if (trace)
                trace->Reply(rlen, b, bodySize, note);
        };
        c.Seq = b[0];
        if (c.Seq != FPSeq) {
            traceReply(FrameTrace::Note::BadSeq);
            continue;
        }
        c.ReplyCmd = b[1];
        if (c.ReplyCmd != c.Cmd) {
            traceReply(FrameTrace::Note::BadCmd);
            continue;
        }
        // Too short to hold the markers and the status: a failed check, and
        // nothing outside the received bytes is looked at.
        if (rlen < MinReplyLen || b[rlen - 29] != ETX || b[rlen - 34] != PST || b[rlen - 41] != PAD) {
            traceReply(FrameTrace::Note::BadFrame);
            continue;
        }
        c.Bcc = GetBcc(b + rlen - 33);
        int rsum = rlen;
        for (int i = 0; i <= rlen - 34; ++i)
            rsum += b[i];
        if (c.Bcc != rsum) {
            traceReply(FrameTrace::Note::BadChecksum);
            continue;
        }
        traceReply(FrameTrace::Note::Reply);

        const int dataLen = rlen - 41 - 2;
        std::memcpy(c.Reply, b + 2, dataLen);
        c.Reply[dataLen] = 0;
        DecodeStatus(c, b + rlen - 40);
        c.Error = 0;
        return;
    }
    if (c.Error == 0)
        c.Error = 8;
}
