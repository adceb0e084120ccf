// The logo upload (96 rows of command 115, then 43 "L1") as the logo window
// runs it: the upload job under the progress window, through the tool's
// QSerialPort path, to fpsim pacing the line at 19200 baud with no
// processing delay. Prints the time taken against the time the bytes need
// on the wire (every byte written and read x 10 bits / baud). Usage:
// bench_logo [uploads] [baud]
#include <QApplication>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "CountingPort.h"
#include "FpsimProcess.h"
#include "JobWindow.h"
#include "LogoUpload.h"
#include "P00_fpcommand.h"
#include "QtSerialPort.h"

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int uploads = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const int baud = argc > 2 ? std::max(1200, std::atoi(argv[2])) : 19200;

    fpsim::FpsimProcess sim;
    std::string error;
    if (!sim.Start(fpsim::FindFpsim(), {"--pace", "--baud", std::to_string(baud)}, error)) {
        std::fprintf(stderr, "bench_logo: %s\n", error.c_str());
        return 1;
    }
    QtSerialPort line(sim.Device(), baud);
    CountingPort port(line);
    QuietEvents events;
    CommandLayer fp(events);
    fp.Link().Attach(&port);
    port.Open();
    (void)fp.Send(62, "");  // the first exchange, out of the measurement; a failure shows in the job

    // A picture with some of everything: black rows, white rows, noise.
    LogoDots dots(LogoDotCount, 0);
    std::mt19937 random(13);
    for (int y = 0; y < LogoHeight; ++y)
        for (int x = 0; x < LogoWidth; ++x)
            dots[static_cast<std::size_t>(y) * LogoWidth + x] = y < 16 ? 1 : y < 32 ? 0 : random() % 2;
    const std::vector<std::string> rows = LogoRowTexts(dots);

    port.bytes = 0;
    double took = 0;
    for (int u = 0; u < uploads; ++u) {
        LogoUploadResult result;
        const auto t0 = std::chrono::steady_clock::now();
        const bool finished = RunJobWithProgressWindow(QStringLiteral("Upis loga u FP"), [&](JobProgress& progress) {
            result = UploadLogo(fp, progress, rows, false);
        });
        took += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (!finished || !result.Succeeded()) {
            std::fprintf(stderr, "bench_logo: upload %d failed: %s\n", u, result.firstError.c_str());
            return 1;
        }
    }
    port.Close();

    const double wire = port.bytes * 10.0 / baud;
    std::printf("%d logo uploads (96 rows of command 115 and 43 \"L1\" each) at %d baud, paced, over %s\n", uploads,
                baud, sim.Device().c_str());
    std::printf("  %lld bytes on the wire: %.3f s of line time (%.3f s per upload); took %.3f s (%.3f s per upload)\n",
                port.bytes, wire, wire / uploads, took, took / uploads);
    std::printf("  ratio %.4f (target at most 1.05) -> %s\n", took / wire, took / wire <= 1.05 ? "met" : "NOT met");
    return 0;
}
