// The whole fiscal memory dump (2048 reads of command 116) through the job
// the test menu runs, with the progress window attached, over the tool's
// QSerialPort path to fpsim pacing the line. Prints the time the bytes need
// on the wire (request and reply bytes x 10 bits / baud), the wall time and
// their ratio (target at most 1.05), and the heap allocations per block.
// Usage: bench_fm_dump [baud]   (offscreen unless QT_QPA_PLATFORM is set)
#include <QApplication>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

#include "FMDump.h"
#include "FpsimProcess.h"
#include "JobWindow.h"
#include "P00_fpcommand.h"
#include "QtSerialPort.h"

namespace {
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};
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

    fpsim::FpsimProcess sim;
    std::string error;
    if (!sim.Start(fpsim::FindFpsim(), {"--pace", "--baud", std::to_string(baud), "--fiscalized"}, error)) {
        std::fprintf(stderr, "bench_fm_dump: %s\n", error.c_str());
        return 1;
    }
    QtSerialPort port(sim.Device(), baud);
    FPPort = &port;
    port.Open();
    FPCommand00 cmd;
    cmd.Execute(62, "");  // the first exchange, out of the measurement

    FMDumpResult dump;
    counting = true;
    const auto t0 = std::chrono::steady_clock::now();
    const bool ran = RunJobWithProgressWindow(QStringLiteral("Citanje fiskalne memorije"),
                                              [&](JobProgress& p) { dump = FMDump(cmd, p); });
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    counting = false;
    port.Close();
    FPPort = nullptr;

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
    std::printf("  heap allocations during the dump: %ld (%.2f per block)\n", allocations.load(),
                allocations.load() / static_cast<double>(dump.lines.size()));
    return 0;
}
