#pragma once
// A serial port with the virtual printer at the other end, in the same
// process. Reads keep the time-outs of a real line. With Timing::Instant the
// port runs on its own clock, which jumps ahead instead of waiting, so that a
// silent printer or ten seconds of a busy one cost no real time; NowMs()
// reports that clock and the printer's clock follows it. With
// Timing::RealTime the waits are real, as for a demonstration.
#include <cstdint>
#include <memory>
#include <string>

#include "SerialPort.h"
#include "VirtualPrinter.h"

namespace fpsim {

class SimPort : public SerialPort {
public:
    enum class Timing { RealTime, Instant };

    explicit SimPort(Timing timing = Timing::RealTime, const ModelRow& model = Models()[0]);
    // By model list text or letters ("FP-600 (SG)", "SG"); an unknown name
    // gives the first model.
    SimPort(Timing timing, const std::string& model);
    ~SimPort() override;

    VirtualPrinter& Printer() { return *printer_; }
    PrinterModel& Model() { return printer_->Model(); }
    FaultPlan& Faults() { return printer_->Faults(); }
    Timing GetTiming() const { return timing_; }

    // Bytes take their wire time at the port's baud rate, both ways.
    void SetPacing(bool on);

    void Open() override;
    void Close() override;
    bool Connected() const override { return open_; }
    std::string Port() const override { return name_; }
    void SetPort(const std::string& name) override { name_ = name; }
    void ClearBuffer(bool input, bool output) override;
    int Write(const void* buffer, int count) override;
    int Read(void* buffer, int count) override;
    void SetBaudRate(int rate) override;
    int BaudRate() const override { return baud_; }
    std::int64_t NowMs() const override { return NowUs() / 1000; }

    // Instant timing: moves the port's clock on (the printer's with it).
    void Advance(std::int64_t ms);
    // Opening counts, for tests of lazy opening.
    int Opens() const { return opens_; }

private:
    std::int64_t NowUs() const;
    void WaitUntilUs(std::int64_t us);
    void CheckOpen() const;

    Timing timing_;
    std::unique_ptr<VirtualPrinter> printer_;
    std::string name_ = "sim";
    int baud_ = 19200;
    bool pacing_ = false;
    bool open_ = false;
    int opens_ = 0;
    std::int64_t simUs_ = 0;        // Instant: the port's own clock
    std::int64_t wallStartMs_ = 0;  // Instant: wall time when the clock read 0
};

}  // namespace fpsim
