#include "P00_fpsend.h"

#include <cstring>

#include "CommTrace.h"
#include "JobProgress.h"
#include "LinkContext.h"
#include "Protocol.h"
#include "P00_fpcommand.h"
#include "SerialPort.h"
#include "WireFrame.h"

namespace {

using WireFrame::NAK;
using WireFrame::SOH;

// How a wait ended: the reply's start, a NAK, what was awaited (the length
// byte, the body), silence, or a stop request.
enum class Wait { Soh, Nak, Got, Silent, Stopped };

// Asks the running job, at most every FPStopCheckMs, whether to stop.
class StopCheck {
public:
    StopCheck(SerialPort& port, JobProgress* source) : port_(port), source_(source), last_(port.NowMs()) {}
    bool Requested()
    {
        if (!source_)
            return false;
        const std::int64_t now = port_.NowMs();
        if (now - last_ < FPStopCheckMs)
            return false;
        last_ = now;
        return source_->StopRequested();
    }

private:
    SerialPort& port_;
    JobProgress* source_;
    std::int64_t last_;
};

// Waits for the reply's first byte. Bytes other than 0x01 and 0x15 are what
// a busy printer sends while it works; they restart the miss count, but only
// for FPStrayLimitMs, so that a line full of noise cannot hold the tool forever.
// With a trace, the skipped bytes are traced in groups. A stop request of
// the running job ends the wait between two reads.
Wait WaitForStart(SerialPort& port, JobProgress* source, FrameTrace* trace)
{
    StopCheck stop(port, source);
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
Wait ReadLengthByte(SerialPort& port, JobProgress* source, unsigned char& len)
{
    StopCheck stop(port, source);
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

// Reads the body after the length byte into the link's frame. The body follows its
// length byte without a pause, so the first empty one-byte read (the line
// silent for longer than its interval time-out) ends it short, and so does a
// body that trickles in past the time one read of it may take: a length
// byte that promises more than comes costs a fraction of a second, not a
// full read time-out per missing byte and attempt. Byte by byte, so that
// every wait is short and a stop request is seen between two of them.
Wait ReadBody(SerialPort& port, JobProgress* source, unsigned char* body, int bodySize, int& got)
{
    StopCheck stop(port, source);
    const std::int64_t start = port.NowMs();
    got = 0;
    while (got < bodySize) {
        if (stop.Requested())
            return Wait::Stopped;
        if (port.Read(body + got, 1) != 1)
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

// Checks the body in the link's frame; the record takes what the checks read, as far
// as they got. True for a good reply, whose data and status are then taken over.
bool TakeReply(LinkContext& link, FPCommand00& c, int rlen, FrameTrace* trace)
{
    using C = WireFrame::Check;
    WireFrame::Reply r;
    const C check = WireFrame::CheckReplyBody(rlen, link.frame, link.seq, c.Cmd, r);
    c.Seq = static_cast<std::uint8_t>(r.seq);
    if (check != C::BadSeq)
        c.ReplyCmd = static_cast<std::uint8_t>(r.cmd);
    if (check == C::BadChecksum || check == C::Good)
        c.Bcc = r.bcc;
    if (trace)
        trace->Reply(static_cast<unsigned char>(rlen), link.frame, WireFrame::ReplyBodySize(rlen), NoteOf(check));
    if (check != C::Good)
        return false;
    std::memcpy(c.Reply, r.data, r.dataLen);
    c.Reply[r.dataLen] = 0;
    c.ReplyLen = r.dataLen;
    DecodeStatus(c, r.status);
    return true;
}

}  // namespace

void FPSend(LinkContext& link, FPCommand00& c)
{
    // Read once: with no trace set, tracing costs this test and nothing more.
    FrameTrace* const trace = link.Trace();
    JobProgress* const stop = link.StopSource();
    unsigned char* const frame = link.frame;
    ResetOutputs(c);

    std::int32_t& seq = link.seq;
    ++seq;
    if (seq > 0x7F || seq < 0x20)
        seq = 0x20;
    c.Seq = static_cast<std::uint8_t>(seq);

    const int n = static_cast<int>(strnlen(c.Data, sizeof c.Data));
    const int len = WireFrame::RequestLen(n);
    c.Len = static_cast<std::uint8_t>(len);
    if (len > WireFrame::MaxRequestLen) {
        c.Error = LinkError::TooMuchData;
        return;
    }

    c.Bcc = WireFrame::RequestSum(seq, c.Cmd, c.Data, n);
    c.Error = LinkError::None;
    int naks = 0;

    SerialPort& port = *link.Port();

    for (int attempt = 0; attempt < FPMaxAttempts; ++attempt) {
        // A stop asked for while a silent attempt waited sends no copy.
        if (attempt > 0 && stop && stop->StopRequested()) {
            c.Error = LinkError::Stopped;
            return;
        }
        port.ClearBuffer(true, true);

        // The frame is rebuilt every attempt: the reply of the previous one
        // was read into the same buffer.
        const int frameSize = WireFrame::EncodeRequest(frame, seq, c.Cmd, c.Data, n);
        frame[frameSize] = 0;

        const bool written = WriteFrame(port, frame, frameSize);
        if (trace)
            trace->Sent(c, frame, frameSize, attempt + 1, written);
        if (!written) {
            // A write held back by XOFF gives way to a stop request (the
            // port's wait asks the same source): no copy is sent after it.
            if (stop && stop->StopRequested()) {
                c.Error = LinkError::Stopped;
                return;
            }
            c.Error = LinkError::NoAnswer;
            continue;
        }

        const Wait w = WaitForStart(port, stop, trace);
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
        const Wait lw = ReadLengthByte(port, stop, rlen);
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
                trace->Reply(rlen, frame, 0, FrameTrace::Note::BadLength);
            c.Error = LinkError::BadLength;
            return;
        }

        int got = 0;
        const Wait bw = ReadBody(port, stop, frame, WireFrame::ReplyBodySize(rlen), got);
        if (bw != Wait::Got) {
            if (trace)
                trace->Reply(rlen, frame, got, FrameTrace::Note::CutOff);
            if (bw == Wait::Stopped) {
                c.Error = LinkError::Stopped;
                return;
            }
            c.Error = LinkError::CutOff;
            continue;
        }
        if (!TakeReply(link, c, rlen, trace))
            continue;
        c.Error = LinkError::None;
        return;
    }
    if (c.Error == LinkError::None)
        c.Error = LinkError::Inconsistent;
}
