// The whole fiscal memory dump (2048 reads of command 116) through the job
// the test menu runs, with the progress window attached, over the tool's
// QSerialPort path to fpsim pacing the line. Prints the time the bytes need
// on the wire (request and reply bytes x 10 bits / baud), the wall time and
// their ratio (target at most 1.05). First, off the clock, it counts the heap
// allocations of the job itself over an in-process port that answers from
// frames built beforehand (the job may allocate the line it stores, no more).
// Usage: bench_fm_dump [baud]   (offscreen unless QT_QPA_PLATFORM is set)
#include <QApplication>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

#include "CommandLayer.h"
#include "FMDump.h"
#include "FrameCodec.h"
#include "FpsimProcess.h"
#include "JobWindow.h"
#include "P00_fpcommand.h"
#include "QtSerialPort.h"

namespace {
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};
// Answers every request with a reply frame of 64 bytes of data for its
// sequence byte, built before the count starts; touches no heap.
class PreparedPort : public SerialPort {
public:
    PreparedPort()
    {
        for (int seq = 0x20; seq <= 0x7F; ++seq)
            frames_[seq] = fpsim::FrameCodec::EncodeReply(static_cast<std::uint8_t>(seq), 116, std::string(128, 'F'),
                                                          {0x80, 0x80, 0x80, 0x80, 0x80, 0x80});
    }
    void Open() override { open_ = true; }
    void Close() override { open_ = false; }
    bool Connected() const override { return open_; }
    std::string Port() const override { return {}; }
    void SetPort(const std::string&) override {}
    void ClearBuffer(bool, bool) override { reply_ = nullptr; }
    int Write(const void* buffer, int count) override
    {
        reply_ = &frames_[static_cast<const std::uint8_t*>(buffer)[2]];
        at_ = 0;
        return count;
    }
    int Read(void* buffer, int count) override
    {
        int n = 0;
        for (; reply_ && n < count && at_ < reply_->size(); ++n)
            static_cast<std::uint8_t*>(buffer)[n] = (*reply_)[at_++];
        return n;
    }
    void SetBaudRate(int) override {}
    int BaudRate() const override { return 19200; }

private:
    fpsim::Bytes frames_[0x80];
    const fpsim::Bytes* reply_ = nullptr;
    std::size_t at_ = 0;
    bool open_ = false;
};

// Heap allocations of one whole dump, job and lines only.
long JobAllocations()
{
    PreparedPort port;
    QuietEvents events;
    CommandLayer fp(events);
    fp.Link().Attach(&port);
    SilentProgress progress;
    allocations = 0;
    counting = true;
    const FMDumpResult dump = FMDump(fp, progress);
    counting = false;
    if (!dump.complete || dump.failedBlocks != 0)
        return -1;
    return allocations.load();
}

}  // namespace

void* operator new(std::size_t n)
{
    if (counting)
        ++allocations;
    if (void* p = std::malloc(n ? n : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int baud = argc > 1 ? std::max(1200, std::atoi(argv[1])) : 19200;

    const long jobAllocations = JobAllocations();

    fpsim::FpsimProcess sim;
    std::string error;
    if (!sim.Start(fpsim::FindFpsim(), {"--pace", "--baud", std::to_string(baud), "--fiscalized"}, error)) {
        std::fprintf(stderr, "bench_fm_dump: %s\n", error.c_str());
        return 1;
    }
    QtSerialPort port(sim.Device(), baud);
    QuietEvents events;
    CommandLayer fp(events);
    fp.Link().Attach(&port);
    port.Open();
    (void)fp.Send(62, "");  // the first exchange, out of the measurement; a failure shows in the job

    FMDumpResult dump;
    allocations = 0;
    counting = true;
    const auto t0 = std::chrono::steady_clock::now();
    const bool ran = RunJobWithProgressWindow(QStringLiteral("Citanje fiskalne memorije"),
                                              [&](JobProgress& p) { dump = FMDump(fp, p); });
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    counting = false;
    port.Close();

    if (!ran || !dump.complete || dump.failedBlocks != 0) {
        std::fprintf(stderr, "bench_fm_dump: dump %s, %d failed blocks\n", dump.complete ? "complete" : "stopped",
                     dump.failedBlocks);
        return 1;
    }
    // Request: 01 LEN SEQ CMD data 05 BCC(4) 03; reply: 01 LEN SEQ CMD data 04 status(6) 05 BCC(4) 03.
    long long bytes = 0;
    for (const AnsiString& line : dump.lines) {
        const std::size_t reply = line.size() - 8;  // "AAAAA : "
        bytes += 10 + 8 + 17 + static_cast<long long>(reply);
    }
    const double wire = bytes * 10.0 / baud;
    const double ratio = took / wire;
    std::printf("fiscal memory dump: %zu blocks at %d baud, paced, over %s, progress window attached\n",
                dump.lines.size(), baud, sim.Device().c_str());
    std::printf("  %lld bytes on the wire: wire time %.3f s; wall time %.3f s\n", bytes, wire, took);
    std::printf("  ratio %.4f (target at most 1.05) -> %s\n", ratio, ratio <= 1.05 ? "met" : "NOT met");
    std::printf("  heap allocations of the job itself: %ld for %d blocks (the lines and their list)\n",
                jobAllocations, FMDumpBlocks);
    std::printf("  heap allocations during the run, serial port and progress window included: %ld\n",
                allocations.load());
    return 0;
}
