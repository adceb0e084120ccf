#include "LinkContext.h"

#include <chrono>
#include <random>

#include "JobProgress.h"
#include "SerialPort.h"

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

std::int32_t& LinkContext::ProcessSequence()
{
    static std::int32_t seq = FirstSequence();
    return seq;
}

void LinkContext::Attach(SerialPort* port, FrameTrace* trace)
{
    port_ = port;
    trace_ = trace;
    stop_ = nullptr;
    if (port_)
        port_->Serve(this);
}

bool LinkContext::StopRequested() const
{
    return stop_ && stop_->StopRequested();
}
