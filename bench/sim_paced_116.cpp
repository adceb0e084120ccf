// 200 reads of command 116 (64 bytes of fiscal memory each) through the
// tool's QSerialPort path to fpsim pacing the line at 19200 baud with no
// processing delay. Prints the time taken against the time the bytes need on
// the wire (request and reply bytes x 10 bits / 19200). Usage:
// sim_paced_116 [reads] [baud]. FP_TRACE=<file> runs it with the
// communication trace on, written to that file.
#include <QCoreApplication>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "CommTrace.h"
#include "FpsimProcess.h"
#include "LinkContext.h"
#include "P00_fpcommand.h"
#include "QtSerialPort.h"

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int reads = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
    const int baud = argc > 2 ? std::max(1200, std::atoi(argv[2])) : 19200;

    fpsim::FpsimProcess sim;
    std::string error;
    if (!sim.Start(fpsim::FindFpsim(), {"--pace", "--baud", std::to_string(baud), "--fiscalized"}, error)) {
        std::fprintf(stderr, "sim_paced_116: %s\n", error.c_str());
        return 1;
    }
    FileTrace trace;
    FrameTrace* traced = nullptr;
    if (const char* path = std::getenv("FP_TRACE")) {
        if (!trace.Open(path, error)) {
            std::fprintf(stderr, "sim_paced_116: %s\n", error.c_str());
            return 1;
        }
        traced = &trace;
    }
    QtSerialPort port(sim.Device(), baud);
    LinkContext link;
    link.Attach(&port, traced);
    port.Open();
    FPCommand00 c{link};
    c.Execute(62, "");  // the first exchange, out of the measurement

    long long bytes = 0;
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < reads; ++i) {
        char data[16];
        std::snprintf(data, sizeof data, "%05X,64", (i % 2048) * 64);
        c.Execute(116, data);
        if (c.GetError() != 0) {
            std::fprintf(stderr, "sim_paced_116: read %d failed with code %d\n", i, c.GetError());
            return 1;
        }
        bytes += 10 + static_cast<long long>(std::strlen(data)) + 17 + static_cast<long long>(std::strlen(c.GetReply()));
    }
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    port.Close();

    const double wire = bytes * 10.0 / baud;
    link.Detach();
    std::printf("%d reads of command 116 at %d baud, paced, over %s%s\n", reads, baud, sim.Device().c_str(),
                trace.IsOpen() ? ", trace on" : "");
    std::printf("  %lld bytes on the wire: %.3f s of line time; took %.3f s\n", bytes, wire, took);
    std::printf("  ratio %.4f (target at most 1.05) -> %s\n", took / wire, took / wire <= 1.05 ? "met" : "NOT met");
    return 0;
}
