/*
 * Turns bytes from a driver into reply bytes scheduled in time. Receive stamps each incoming byte
 * with its arrival time and feeds the decoder; a complete frame goes to OnFrame, which draws a
 * fault from faults_, carries out or refuses the command on the model or replays the stored reply
 * for a retry, encodes the reply, bends it as the fault says and passes it to Send. Send appends
 * bytes to out_ with due times that never fall, since outFreeUs_ only grows, and the drivers drain
 * out_ from the front.
 */
#include "VirtualPrinter.h"

#include <algorithm>
#include <cmath>

namespace fpsim {

VirtualPrinter::VirtualPrinter(const ModelRow& row) : model_(row) {}

void VirtualPrinter::Receive(const std::uint8_t* data, std::size_t n, std::int64_t nowUs)
{
    for (std::size_t i = 0; i < n; ++i) {
        // On a paced line a byte has arrived only once its ten bits have.
        inFreeUs_ = std::max(static_cast<double>(nowUs), inFreeUs_) + ByteUs();
        // Rounded up so a byte never counts as arrived before its last bit: at 19200 baud a byte
        // takes 520.83 µs, so one handed over at 0 arrives at 521; the decoder gets milliseconds.
        const auto at = static_cast<std::int64_t>(std::ceil(inFreeUs_));
        Request r;
        switch (decoder_.Feed(data[i], at / 1000, r)) {
        case RequestDecoder::Event::Frame: OnFrame(r, at); break;
        case RequestDecoder::Event::Bad: OnBadFrame(at); break;
        case RequestDecoder::Event::None: break;
        }
    }
}

void VirtualPrinter::OnBadFrame(std::int64_t atUs)
{
    ++badFrames_;
    // A frame the decoder rejects gets a lone NAK, timed from the byte that ended it.
    Send({ctl::NAK}, atUs);
}

void VirtualPrinter::OnFrame(const Request& r, std::int64_t atUs)
{
    ++frames_;
    const Fault f = faults_.Next(r.cmd);
    using K = Fault::Kind;
    // Silence and Nak return before the retry check, so they leave the stored last frame and its
    // time untouched.
    if (f.kind == K::Silence)
        return;
    std::int64_t at = atUs + delayUs_;
    if (f.kind == K::Nak) {
        Send({ctl::NAK}, at);
        return;
    }
    if (f.kind == K::PaperOut)
        model_.SetPaper(f.value != 0 ? model_.PaperReceipt() : false, f.value != 0 ? false : model_.PaperJournal());

    // Example: a frame at 1,000,000 µs repeated at 3,800,000 µs is a retry (2,800,000 ≤
    // 3,000,000); repeated at 4,100,000 µs it is carried out again.
    const bool retry = haveLast_ && r.seq == last_.seq && r.cmd == last_.cmd && r.data == last_.data &&
                       atUs - lastUs_ <= RetryWindowMs * 1000LL;
    ModelReply reply;
    if (retry) {
        ++retries_;
        reply = lastReply_;
        // A replay answers at once, without the busy time the first run took.
        reply.busyMs = 0;
    } else {
        reply = f.kind == K::Refuse ? model_.Refuse(r.cmd, r.data) : model_.Execute(r.cmd, r.data);
        last_ = r;
        lastReply_ = reply;
        haveLast_ = true;
    }
    // Set on retries too, so a chain of repeats each inside the window keeps replaying.
    lastUs_ = atUs;

    std::uint8_t seq = r.seq, cmd = r.cmd;
    if (f.kind == K::WrongSeq)
        seq = static_cast<std::uint8_t>(seq >= 0x7F ? 0x20 : seq + 1);
    if (f.kind == K::WrongCmd)
        cmd = static_cast<std::uint8_t>(cmd + 1);
    Bytes frame = FrameCodec::EncodeReply(seq, cmd, reply.data, reply.status);
    if (f.kind == K::BadChecksum)
        frame[frame.size() - 2] ^= 0x01;
    if (f.kind == K::LengthByte)
        frame[1] = static_cast<std::uint8_t>(f.value);
    if (f.kind == K::CutBody)
        frame.resize(std::min<std::size_t>(frame.size(), static_cast<std::size_t>(std::max(f.value, 0))));

    if (f.kind == K::Stray)
        Send(f.bytes, at);
    int busyMs = reply.busyMs;
    if (f.kind == K::Busy)
        busyMs = std::max(busyMs, f.value);
    if (f.kind == K::Delay)
        at += static_cast<std::int64_t>(f.value) * 1000;
    if (busyMs > 0) {
        // With busyMs 200, SYN goes out at 60, 120 and 180 ms and the frame at 200 ms; at 60 ms or
        // less there is no SYN, only the wait.
        for (int t = BusyIntervalMs; t < busyMs; t += BusyIntervalMs)
            Send({ctl::SYN}, at + t * 1000LL);
        at += busyMs * 1000LL;
    }
    Send(frame, at);
}

void VirtualPrinter::Send(const Bytes& bytes, std::int64_t atUs)
{
    // Bytes queue behind what is already going out; unpaced, ByteUs is 0 and every byte carries
    // the later of atUs and the last byte's time.
    double t = std::max(static_cast<double>(atUs), outFreeUs_);
    for (std::uint8_t b : bytes) {
        // The byte is available once all its bits are on the line.
        t += ByteUs();
        out_.push_back({static_cast<std::int64_t>(std::ceil(t)), b});
    }
    outFreeUs_ = t;
}

std::size_t VirtualPrinter::TakeDue(std::int64_t nowUs, std::uint8_t* buf, std::size_t max)
{
    std::size_t n = 0;
    while (n < max && !out_.empty() && out_.front().atUs <= nowUs) {
        buf[n++] = out_.front().byte;
        out_.pop_front();
    }
    return n;
}

std::uint8_t VirtualPrinter::TakeFront()
{
    const std::uint8_t b = out_.front().byte;
    out_.pop_front();
    return b;
}

void VirtualPrinter::DropDue(std::int64_t nowUs)
{
    while (!out_.empty() && out_.front().atUs <= nowUs)
        out_.pop_front();
}

}  // namespace fpsim
