/*
 * Carries the tool's SerialPort calls to a VirtualPrinter the port owns, on one of two clocks
 * chosen at construction. Writes hand bytes to the printer stamped with the port's current time,
 * and reads take the printer's queued bytes as their times come, waiting on the clock in between.
 * Under Instant timing simUs_ is the clock: waits and Advance only move it forward, and the
 * model's wall clock is tied to it. Under RealTime the steady clock runs and waits really sleep.
 */
#include "SimPort.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "Exception.h"

namespace fpsim {

namespace {

std::int64_t WallMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

SimPort::SimPort(Timing timing, const ModelRow& model)
    : timing_(timing), printer_(std::make_unique<VirtualPrinter>(model))
{
    baud_ = model.baud;
    if (timing_ == Timing::Instant) {
        wallStartMs_ = WallMs();
        // The model's wall time is the wall clock at construction plus the simulated milliseconds,
        // so it moves only when simUs_ does; the lambda holds this, and printer_ belongs to the
        // port.
        printer_->Model().SetWallClock([this] { return wallStartMs_ + simUs_ / 1000; });
    }
}

// FindModel is asked twice; a name it does not know gives Models()[0].
SimPort::SimPort(Timing timing, const std::string& model)
    : SimPort(timing, FindModel(model) ? *FindModel(model) : Models()[0])
{
}

SimPort::~SimPort() = default;

void SimPort::SetPacing(bool on)
{
    pacing_ = on;
    // Pacing off hands the printer 0, which makes bytes take no time on the line.
    printer_->SetPacing(on ? baud_ : 0);
}

void SimPort::SetBaudRate(int rate)
{
    baud_ = rate;
    if (pacing_)
        printer_->SetPacing(rate);
}

std::int64_t SimPort::NowUs() const
{
    return timing_ == Timing::Instant ? simUs_ : SteadyUs();
}

void SimPort::WaitUntilUs(std::int64_t us)
{
    if (timing_ == Timing::Instant) {
        // The clock never runs backward: waiting for a time already past leaves it where it is.
        simUs_ = std::max(simUs_, us);
        return;
    }
    const std::int64_t now = SteadyUs();
    if (us > now)
        std::this_thread::sleep_for(std::chrono::microseconds(us - now));
}

void SimPort::Advance(std::int64_t ms)
{
    if (timing_ == Timing::Instant)
        simUs_ += ms * 1000;
}

void SimPort::CheckOpen() const
{
    if (!open_)
        throw EPortError("Port " + name_ + " is not open");
}

void SimPort::Open()
{
    open_ = true;
    ++opens_;
    // What reached the port while it was closed is lost.
    printer_->DropDue(NowUs());
}

void SimPort::Close()
{
    open_ = false;
}

void SimPort::ClearBuffer(bool input, bool)
{
    CheckOpen();
    if (input)
        printer_->DropDue(NowUs());
}

int SimPort::Write(const void* buffer, int count)
{
    CheckOpen();
    if (count <= 0)
        return 0;
    // Paced writes wait ten bits per byte: 10 bytes at 19200 baud wait 10 * 10,000,000 / 19200 =
    // 5208 µs.
    const std::int64_t start = NowUs();
    printer_->Receive(static_cast<const std::uint8_t*>(buffer), static_cast<std::size_t>(count), start);
    // Writing returns once the bytes are on the line.
    if (pacing_ && baud_ > 0)
        WaitUntilUs(start + static_cast<std::int64_t>(count) * 10'000'000LL / baud_);
    return count;
}

int SimPort::Read(void* buffer, int count)
{
    CheckOpen();
    if (count <= 0)
        return 0;
    auto* out = static_cast<std::uint8_t*>(buffer);
    // The whole read is bounded by ReadTotalMs for this count; once any byte has come, a gap of
    // ReadIntervalMs after the last one also ends it.
    const std::int64_t deadline = NowUs() + ReadTotalMs(count) * 1000LL;
    std::int64_t lastByte = 0;
    int got = 0;
    while (got < count) {
        const std::int64_t now = NowUs();
        const int n = static_cast<int>(printer_->TakeDue(now, out + got, static_cast<std::size_t>(count - got)));
        got += n;
        if (n > 0)
            lastByte = now;
        if (got == count)
            break;
        std::int64_t limit = deadline;
        if (got > 0)
            limit = std::min<std::int64_t>(limit, lastByte + ReadIntervalMs * 1000LL);
        const std::int64_t next = printer_->NextOutputUs();
        // With nothing queued NextOutputUs is INT64_MAX, so a silent printer makes the read wait
        // out its limit and return what it has, possibly zero.
        if (next > limit) {
            WaitUntilUs(limit);
            break;
        }
        // Otherwise the clock is brought to the next byte's time and the loop takes it.
        WaitUntilUs(next);
    }
    return got;
}

}  // namespace fpsim
