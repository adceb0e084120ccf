#pragma once
// The printer as the line sees it: bytes in, bytes out at given times. It
// assembles request frames, plays the scripted faults, lets the model carry
// out the command and schedules the reply, paced at the line speed when
// asked. The in-process port and the pseudo-terminal host both drive it;
// all times are microseconds on the driver's clock.
#include <chrono>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "FaultPlan.h"
#include "FrameCodec.h"
#include "PrinterModel.h"

namespace fpsim {

// The line's clock: microseconds of the steady clock, as the hosts feed the printer.
inline std::int64_t SteadyUs()
{
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

class VirtualPrinter {
public:
    // A busy printer sends 0x16 this often.
    static constexpr int BusyIntervalMs = 60;
    // A frame that repeats the last one (same SEQ, command and data) within
    // this time is a retry after a reply that got lost: the printer sends the
    // stored reply again instead of carrying out the command twice.
    static constexpr int RetryWindowMs = 3000;

    // A command carried out: the model's journal entry.
    using Received = JournalEntry;

    explicit VirtualPrinter(const ModelRow& row = Models()[0]);

    PrinterModel& Model() { return model_; }
    const PrinterModel& Model() const { return model_; }
    FaultPlan& Faults() { return faults_; }

    // 0: bytes take no time on the line; otherwise 10 bits per byte at this speed.
    void SetPacing(int baud) { baud_ = baud; }
    int Pacing() const { return baud_; }
    // Extra time the printer takes for every command before it answers.
    void SetProcessingDelayMs(int ms) { delayUs_ = static_cast<std::int64_t>(ms) * 1000; }

    // Bytes from the tool; nowUs is when they were handed to the line.
    void Receive(const std::uint8_t* data, std::size_t n, std::int64_t nowUs);

    // Output waiting for the line, oldest first.
    bool HasOutput() const { return !out_.empty(); }
    std::int64_t NextOutputUs() const { return out_.empty() ? INT64_MAX : out_.front().atUs; }
    // Moves up to max bytes whose time has come into buf; returns the count.
    std::size_t TakeDue(std::int64_t nowUs, std::uint8_t* buf, std::size_t max);
    // Takes one byte whatever its time (the caller has waited for it).
    std::uint8_t TakeFront();
    // Drops the bytes whose time has come (the receiver purged its input).
    void DropDue(std::int64_t nowUs);
    void DropAll() { out_.clear(); }

    // Every command that reached the model, in order: the model's journal.
    // Retries answered from the stored reply and lost frames are not in it.
    const std::vector<Received>& Commands() const { return model_.Journal(); }
    void ClearCommands() { model_.ClearJournal(); }
    int FramesReceived() const { return frames_; }
    int BadFrames() const { return badFrames_; }
    int Retries() const { return retries_; }

private:
    struct Out {
        std::int64_t atUs;
        std::uint8_t byte;
    };
    void OnFrame(const Request& r, std::int64_t atUs);
    void OnBadFrame(std::int64_t atUs);
    // Queues bytes on the line from atUs on, one after another.
    void Send(const Bytes& bytes, std::int64_t atUs);
    double ByteUs() const { return baud_ > 0 ? 10'000'000.0 / baud_ : 0.0; }

    PrinterModel model_;
    FaultPlan faults_;
    RequestDecoder decoder_;
    int baud_ = 0;
    std::int64_t delayUs_ = 0;
    // When the last received byte finished arriving, and when the line is
    // free for the next byte out; fractions kept so that pacing does not drift.
    double inFreeUs_ = -1e300;
    double outFreeUs_ = -1e300;
    std::deque<Out> out_;

    bool haveLast_ = false;
    Request last_;
    ModelReply lastReply_;
    std::int64_t lastUs_ = 0;

    int frames_ = 0, badFrames_ = 0, retries_ = 0;
};

}  // namespace fpsim
