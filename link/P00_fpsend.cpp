#include "P00_fpsend.h"

#include <chrono>
#include <cstring>
#include <random>

#include "CommTrace.h"
#include "JobProgress.h"
#include "Protocol.h"
#include "P00_fpcommand.h"
#include "SerialPort.h"
#include "WireFrame.h"

namespace {

// A printer keeps the last sequence byte it saw and answers a frame that
// repeats it from the stored reply without carrying it out. A run that
// always started at the same byte would have its first command taken for
// the last run's (a one-command run repeated: done once, reported thrice),
// so a run starts at a random place in the cycle. The first command
// carries 0x20..0x7D: 0x7E and 0x7F are the printer search's probes.
std::int32_t FirstSequence()
{
    std::random_device device;
    // The clock as well: a random device that is not random must still
    // give two runs different starts.
    const auto ticks = static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    const std::uint64_t mixed = (device() ^ ticks ^ (ticks >> 29)) * 0x9E3779B97F4A7C15ull;
    return 0x1F + static_cast<std::int32_t>((mixed >> 32) % 0x5E);
}

}  // namespace

SerialPort* FPPort = nullptr;
JobProgress* FPStopSource = nullptr;
std::int32_t FPSeq = FirstSequence();
unsigned char FPFrame[FPFrameSize];

namespace {

using WireFrame::NAK;
using WireFrame::SOH;

// How a wait ended: the reply's start, a NAK, what was awaited (the length
// byte, the body), silence, or a stop request.
enum class Wait { Soh, Nak, Got, Silent, Stopped };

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

// The length byte, read as the reply's first byte is awaited: seven empty
// one-byte reads are a printer that stopped after its 0x01.
Wait ReadLengthByte(SerialPort& port, unsigned char& len)
{
    StopCheck stop(port);
    for (int misses = 0; misses < FPMaxMisses; ++misses) {
        if (stop.Requested())
            return Wait::Stopped;
        if (port.Read(&len, 1) == 1)
            return Wait::Got;
    }
    return Wait::Silent;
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
    c.ReplyLen = 0;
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

// Reads the body after the length byte into FPFrame. The body follows its
// length byte without a pause, so the first empty one-byte read (the line
// silent for longer than its interval time-out) ends it short, and so does a
// body that trickles in past the time one read of it may take: a length
// byte that promises more than comes costs a fraction of a second, not a
// full read time-out per missing byte and attempt. Byte by byte, so that
// every wait is short and a stop request is seen between two of them.
Wait ReadBody(SerialPort& port, int bodySize, int& got)
{
    StopCheck stop(port);
    const std::int64_t start = port.NowMs();
    got = 0;
    while (got < bodySize) {
        if (stop.Requested())
            return Wait::Stopped;
        if (port.Read(FPFrame + got, 1) != 1)
            return Wait::Silent;
        ++got;
        if (got < bodySize && port.NowMs() - start > SerialPort::ReadTotalMs(bodySize))
            return Wait::Silent;
    }
    return Wait::Got;
}

FrameTrace::Note NoteOf(WireFrame::Check check)
{
    using C = WireFrame::Check;
    switch (check) {
    case C::Good: return FrameTrace::Note::Reply;
    case C::BadSeq: return FrameTrace::Note::BadSeq;
    case C::BadCmd: return FrameTrace::Note::BadCmd;
    case C::BadFrame: return FrameTrace::Note::BadFrame;
    case C::BadChecksum: break;
    }
    return FrameTrace::Note::BadChecksum;
}

// Checks the body in FPFrame; the record takes what the checks read, as far
// as they got. True for a good reply, whose data and status are then taken over.
bool TakeReply(FPCommand00& c, int rlen, FrameTrace* trace)
{
    using C = WireFrame::Check;
    WireFrame::Reply r;
    const C check = WireFrame::CheckReplyBody(rlen, FPFrame, FPSeq, c.Cmd, r);
    c.Seq = static_cast<std::uint8_t>(r.seq);
    if (check != C::BadSeq)
        c.ReplyCmd = static_cast<std::uint8_t>(r.cmd);
    if (check == C::BadChecksum || check == C::Good)
        c.Bcc = r.bcc;
    if (trace)
        trace->Reply(static_cast<unsigned char>(rlen), FPFrame, WireFrame::ReplyBodySize(rlen), NoteOf(check));
    if (check != C::Good)
        return false;
    std::memcpy(c.Reply, r.data, r.dataLen);
    c.Reply[r.dataLen] = 0;
    c.ReplyLen = r.dataLen;
    DecodeStatus(c, r.status);
    return true;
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
    const int len = WireFrame::RequestLen(n);
    c.Len = static_cast<std::uint8_t>(len);
    if (len > WireFrame::MaxRequestLen) {
        c.Error = LinkError::TooMuchData;
        return;
    }

    c.Bcc = WireFrame::RequestSum(FPSeq, c.Cmd, c.Data, n);
    c.Error = LinkError::None;
    int naks = 0;

    SerialPort& port = *FPPort;

    for (int attempt = 0; attempt < FPMaxAttempts; ++attempt) {
        // A stop asked for while a silent attempt waited sends no copy.
        if (attempt > 0 && FPStopSource && FPStopSource->StopRequested()) {
            c.Error = LinkError::Stopped;
            return;
        }
        port.ClearBuffer(true, true);

        // The frame is rebuilt every attempt: the reply of the previous one
        // was read into the same buffer.
        const int frameSize = WireFrame::EncodeRequest(FPFrame, FPSeq, c.Cmd, c.Data, n);
        FPFrame[frameSize] = 0;

        const bool written = WriteFrame(port, FPFrame, frameSize);
        if (trace)
            trace->Sent(c, FPFrame, frameSize, attempt + 1, written);
        if (!written) {
            // A write held back by XOFF gives way to a stop request (the
            // port's wait asks the same source): no copy is sent after it.
            if (FPStopSource && FPStopSource->StopRequested()) {
                c.Error = LinkError::Stopped;
                return;
            }
            c.Error = LinkError::NoAnswer;
            continue;
        }

        const Wait w = WaitForStart(port, trace);
        if (trace && w != Wait::Soh)
            trace->Received(&NAK, w == Wait::Nak ? 1 : 0,
                            w == Wait::Nak ? FrameTrace::Note::Nak : FrameTrace::Note::Silent);
        if (w == Wait::Stopped) {
            c.Error = LinkError::Stopped;
            return;
        }
        if (w == Wait::Silent) {
            c.Error = LinkError::NoAnswer;
            continue;
        }
        if (w == Wait::Nak) {
            if (++naks > FPMaxNaks) {
                c.Error = LinkError::Refused;
                return;
            }
            continue;
        }

        unsigned char rlen = 0;
        const Wait lw = ReadLengthByte(port, rlen);
        if (lw != Wait::Got) {
            if (trace)
                trace->Received(&SOH, 1, FrameTrace::Note::NoLength);
            if (lw == Wait::Stopped) {
                c.Error = LinkError::Stopped;
                return;
            }
            c.Error = LinkError::NoLength;
            continue;
        }
        c.Len = rlen;
        if (rlen < WireFrame::MinLen) {
            if (trace)
                trace->Reply(rlen, FPFrame, 0, FrameTrace::Note::BadLength);
            c.Error = LinkError::BadLength;
            return;
        }

        int got = 0;
        const Wait bw = ReadBody(port, WireFrame::ReplyBodySize(rlen), got);
        if (bw != Wait::Got) {
            if (trace)
                trace->Reply(rlen, FPFrame, got, FrameTrace::Note::CutOff);
            if (bw == Wait::Stopped) {
                c.Error = LinkError::Stopped;
                return;
            }
            c.Error = LinkError::CutOff;
            continue;
        }
        if (!TakeReply(c, rlen, trace))
            continue;
        c.Error = LinkError::None;
        return;
    }
    if (c.Error == LinkError::None)
        c.Error = LinkError::Inconsistent;
}
