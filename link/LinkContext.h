#pragma once
// Everything the frame exchange works with, in one object, as a connection
// holds its line: the port, the trace that sees every frame, the running
// job that may end a wait, the frame buffer and the run's sequence. The
// command layer owns one and FPSend works on the one it is handed, so a
// second layer (a test's, fpctl's) has its own and nothing is left set
// between two of them.
#include <cstdint>

#include "P00_fpsend.h"

class FrameTrace;
class JobProgress;
class SerialPort;

class LinkContext {
public:
    LinkContext() = default;
    LinkContext(const LinkContext&) = delete;
    LinkContext& operator=(const LinkContext&) = delete;

    // Sets the link up in one step: the port every exchange goes through
    // (nullptr: none) and the trace of its frames (nullptr: nothing traced).
    // No job asks to stop until one scopes itself in (ExchangeStopScope).
    // The port is told of the link, so that its own waits ask the same job
    // and what it says about the line reaches the same trace; it keeps that
    // link until it is attached to another.
    void Attach(SerialPort* port, FrameTrace* trace = nullptr);
    void Detach() { Attach(nullptr); }

    SerialPort* Port() const { return port_; }
    FrameTrace* Trace() const { return trace_; }
    JobProgress* StopSource() const { return stop_; }
    // Whether the running job, if any, asks to stop.
    bool StopRequested() const;

    // Sequence counter of the run. One per process, whichever context
    // sends: it starts at a random place in the cycle 0x20..0x7F, so that a
    // new run's first command is not taken for a repeat of the last run's.
    std::int32_t& seq = ProcessSequence();
    // Request frame, then receive area for the reply body.
    unsigned char frame[FPFrameSize] = {};

private:
    friend class ExchangeStopScope;
    static std::int32_t& ProcessSequence();

    SerialPort* port_ = nullptr;
    FrameTrace* trace_ = nullptr;
    JobProgress* stop_ = nullptr;
};

// Makes progress the job that the link's exchanges ask whether to stop, as
// long as the job runs: an exchange that only waits (a silent printer, busy
// bytes) asks between two reads, so a stop request ends even a long wait
// within a fraction of a second; the exchange then ends with
// LinkError::Stopped (Protocol.h).
class ExchangeStopScope {
public:
    ExchangeStopScope(LinkContext& link, JobProgress& progress) : link_(link), saved_(link.stop_)
    {
        link.stop_ = &progress;
    }
    ~ExchangeStopScope() { link_.stop_ = saved_; }
    ExchangeStopScope(const ExchangeStopScope&) = delete;
    ExchangeStopScope& operator=(const ExchangeStopScope&) = delete;

private:
    LinkContext& link_;
    JobProgress* saved_;
};
