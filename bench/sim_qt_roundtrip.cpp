// Round trip of command 62 through the tool's QSerialPort path to fpsim on a
// pseudo-terminal, unpaced: what the tool's own code and the operating system
// add to an exchange. Usage: sim_qt_roundtrip [count]
#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "FpsimProcess.h"
#include "LinkContext.h"
#include "P00_fpcommand.h"
#include "QtSerialPort.h"

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5000;

    fpsim::FpsimProcess sim;
    std::string error;
    // Started with no arguments, so fpsim does not pace the line. What is timed is the tool and
    // the operating system, not the line.
    if (!sim.Start(fpsim::FindFpsim(), {}, error)) {
        std::fprintf(stderr, "sim_qt_roundtrip: %s\n", error.c_str());
        return 1;
    }
    QtSerialPort port(sim.Device(), 19200);
    LinkContext link;
    link.Attach(&port);
    port.Open();
    FPCommand00 c{link};
    // 100 warm-up exchanges, not recorded.
    for (int i = 0; i < 100; ++i)
        c.Execute(62, "");

    std::vector<double> us;
    us.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        c.Execute(62, "");
        const auto t1 = std::chrono::steady_clock::now();
        // The first failed exchange ends the run with status 1, so only successful exchanges are
        // timed.
        if (c.GetError() != 0) {
            std::fprintf(stderr, "sim_qt_roundtrip: exchange %d failed with code %d\n", i, c.GetError());
            return 1;
        }
        us.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    }
    port.Close();

    std::sort(us.begin(), us.end());
    // Lower nearest rank: the index is p × (size − 1), truncated. With 5000 samples the median is
    // element 2499 and p99 is element 4949.
    auto pct = [&us](double p) { return us[static_cast<std::size_t>(p * (us.size() - 1))]; };
    double sum = 0;
    for (double v : us)
        sum += v;
    std::printf("command 62 round trip over %s, unpaced, %d exchanges\n", sim.Device().c_str(), count);
    std::printf("  median %.1f us  p90 %.1f us  p99 %.1f us  max %.1f us  mean %.1f us\n", pct(0.5), pct(0.9),
                pct(0.99), us.back(), sum / us.size());
    // The verdict is only printed. The exit status is 0 whether the target is met or not.
    std::printf("  target: median under 500 us -> %s\n", pct(0.5) < 500 ? "met" : "NOT met");
    return 0;
}
