#pragma once
// What the long-job benchmarks share: fpsim pacing the line on a
// pseudo-terminal with the tool's QSerialPort path on it (every byte
// counted), the job run with or without the progress window, and the line
// that compares the wall time with the wire time of the bytes carried.
#include <QString>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "CountingPort.h"
#include "FpsimProcess.h"
#include "JobWindow.h"
#include "P00_FP.h"
#include "Protocol.h"
#include "QtSerialPort.h"

using BenchClock = std::chrono::steady_clock;

// Prints one measurement; true when wall time is within 1.05 x wire time.
inline bool ReportWireRatio(const char* what, long long bytes, int baud, BenchClock::time_point t0)
{
    const double took = std::chrono::duration<double>(BenchClock::now() - t0).count();
    const double wire = bytes * 10.0 / baud;
    const double ratio = took / wire;
    std::printf("  %-32s %7lld bytes  wire %7.3f s  wall %7.3f s  ratio %.4f -> %s\n", what, bytes, wire, took, ratio,
                ratio <= 1.05 ? "met" : "NOT met");
    return ratio <= 1.05;
}

// fpsim at baud, paced, as the line of the windows' command layer; opened by one clock read that
// stays out of the measurement.
class PacedLine {
public:
    bool Start(const char* bench, int baud)
    {
        std::string error;
        if (!sim_.Start(fpsim::FindFpsim(), {"--pace", "--baud", std::to_string(baud)}, error)) {
            std::fprintf(stderr, "%s: %s\n", bench, error.c_str());
            return false;
        }
        line_ = std::make_unique<QtSerialPort>(sim_.Device(), baud);
        port_ = std::make_unique<CountingPort>(*line_);
        CommandLayer& fp = AppPrinter();
        fp.Link().Attach(port_.get());
        if (const SendResult sent = fp.Send(Cmd::ReadDateTime, ""); !sent.Ok()) {
            std::fprintf(stderr, "%s: no answer from fpsim (%d)\n", bench, sent.error);
            return false;
        }
        return true;
    }
    ~PacedLine()
    {
        if (port_)
            port_->Close();
        AppPrinter().Link().Detach();
    }
    const std::string& Device() const { return sim_.Device(); }
    long long& Bytes() { return port_->bytes; }

private:
    fpsim::FpsimProcess sim_;
    std::unique_ptr<QtSerialPort> line_;
    std::unique_ptr<CountingPort> port_;
};

// Runs a job with the progress window, or with none when silent (for comparison).
inline void RunBenchJob(bool silent, const QString& caption, const std::function<void(JobProgress&)>& job)
{
    if (silent) {
        SilentProgress progress;
        job(progress);
    } else {
        RunJobWithProgressWindow(caption, job);
    }
}
