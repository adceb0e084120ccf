#pragma once
// What the virtual printer does to a write's exchange, the code the exchange
// ends with, and what the write came to: one table for every path that
// writes (the profile, fpctl's time set, the windows).
#include <vector>

#include "CommandLayer.h"
#include "FaultPlan.h"
#include "Protocol.h"

struct WriteFault {
    const char* name;
    std::vector<fpsim::Fault> faults;  // played on the write's frames, in order
    int code;
    WriteOutcome outcome;
};

inline std::vector<WriteFault> WriteFaults()
{
    using fpsim::Fault;
    const auto times = [](Fault f, int n) { return std::vector<Fault>(static_cast<std::size_t>(n), f); };
    return {
        {"the printer declines it", {Fault::Refuse()}, StatusError::General, WriteOutcome::Refused},
        {"four NAKs", times(Fault::Nak(), 4), LinkError::Refused, WriteOutcome::NotSent},
        {"silence on every attempt", times(Fault::Silence(), 4), LinkError::NoAnswer, WriteOutcome::NotAnswered},
        {"only the first byte, every attempt", times(Fault::CutBody(1), 4), LinkError::NoLength,
         WriteOutcome::NotAnswered},
        {"length byte 0x1F", {Fault::LengthByte(0x1F)}, LinkError::BadLength, WriteOutcome::NotAnswered},
        {"body cut short on every attempt", times(Fault::CutBody(8), 4), LinkError::CutOff, WriteOutcome::NotAnswered},
        {"broken checksum on every attempt", times(Fault::BadChecksum(), 4), LinkError::Inconsistent,
         WriteOutcome::NotAnswered},
    };
}

// The write's faults for command cmd, ahead of anything else it is sent.
template <typename Plan>
void PlayOnWrite(Plan& plan, int cmd, const WriteFault& w)
{
    for (const fpsim::Fault& f : w.faults)
        plan.AddFor(cmd, f);
}
