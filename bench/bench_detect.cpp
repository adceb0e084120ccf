// The printer search over eight candidate ports on pseudo-terminals: two
// printers (fpsim, paced, each hearing only its own line speed), a silent
// port, one that echoes, one that sends noise, one held by another process,
// two missing paths. Target: the search ends within 1 s, finds both printers
// with their models and speeds, and nothing but command-90 frames reaches
// any device.
//
//   build/bench/bench_detect [ROUNDS]
#include <QCoreApplication>
#include <QSerialPort>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <mutex>
#include <poll.h>
#include <pty.h>
#include <sstream>
#include <termios.h>
#include <thread>
#include <unistd.h>

#include "FpsimProcess.h"
#include "PrinterSearch.h"
#include "RawPtyDevice.h"

namespace {

// Command 90 with "1" at the search's two sequence bytes (0x7F at the first
// speed, 0x7E at the second), by hand from the frame rules.
const std::string Probe90At7F("\x01\x25\x7F\x5A\x31\x05\x30\x31\x33\x34\x03", 11);
const std::string Probe90At7E("\x01\x25\x7E\x5A\x31\x05\x30\x31\x33\x33\x03", 11);

using Kind = RawDevice::Kind;

// Probe frames and nothing else, as many as expected: the bytes are read
// as a row of whole command-90 frames of either kind.
bool OnlyProbes(const std::string& in, int expected)
{
    int frames = 0;
    for (std::size_t at = 0; at < in.size(); ++frames) {
        const std::string next = in.substr(at, Probe90At7F.size());
        if (next != Probe90At7F && next != Probe90At7E)
            return false;
        at += next.size();
    }
    return frames == expected;
}

// "fpsim: N commands served", as fpsim says when it ends.
int CommandsServed(const std::string& log)
{
    const std::size_t at = log.rfind("fpsim: ");
    int n = -1;
    if (at != std::string::npos)
        std::sscanf(log.c_str() + at, "fpsim: %d commands served", &n);
    return n;
}

std::string ReadFile(const std::string& path)
{
    std::ifstream f(path);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// Starts fpsim with its stderr going to logPath.
bool StartSim(fpsim::FpsimProcess& sim, const std::vector<std::string>& args, const std::string& logPath)
{
    const int saved = dup(2);
    const int log = open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(log, 2);
    std::string error;
    const bool ok = sim.Start(fpsim::FindFpsim(), args, error);
    dup2(saved, 2);
    close(saved);
    close(log);
    if (!ok)
        std::fprintf(stderr, "bench_detect: fpsim: %s\n", error.c_str());
    return ok;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The other program that holds a port: this program again, holding it
    // open (locked, as serial programs do) until it is stopped.
    if (argc == 3 && std::string(argv[1]) == "--hold") {
        QSerialPort port(QString::fromLocal8Bit(argv[2]));
        if (!port.open(QIODevice::ReadWrite))
            return 1;
        std::printf("%s\n", argv[2]);
        std::fflush(stdout);
        for (;;)
            pause();
    }
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;

    char tmpl[] = "/tmp/bench_detect_XXXXXX";
    if (!mkdtemp(tmpl))
        return 1;
    const std::string dir = tmpl;
    fpsim::FpsimProcess fp550, fp600, holder;
    if (!StartSim(fp550, {"--model", "FP-550 (AG)", "--pace", "--strict-baud"}, dir + "/fp550.log") ||
        !StartSim(fp600, {"--model", "FP-600 (SG)", "--pace", "--strict-baud"}, dir + "/fp600.log"))
        return 1;
    RawDevice silent(Kind::Silent), echo(Kind::Echo), noise(Kind::Noise), held(Kind::Silent);
    char self[4096] = {};
    const ssize_t selfLen = readlink("/proc/self/exe", self, sizeof self - 1);
    std::string error;
    if (selfLen <= 0 || !holder.Start(self, {"--hold", held.path}, error)) {
        std::fprintf(stderr, "bench_detect: the holding process did not start: %s\n", error.c_str());
        return 1;
    }

    const QStringList candidates = {
        QString::fromStdString(fp550.Device()), QString::fromStdString(silent.path),
        QString::fromStdString(echo.path),      QStringLiteral("/dev/ttyFP-none-1"),
        QString::fromStdString(noise.path),     QString::fromStdString(fp600.Device()),
        QString::fromStdString(held.path),      QStringLiteral("/dev/serial/by-id/none-2"),
    };
    std::printf("8 candidate ports, %d rounds:\n", rounds);
    bool met = true;
    double worst = 0;
    std::vector<PortProbe> last;
    for (int r = 0; r < rounds; ++r) {
        const auto t0 = std::chrono::steady_clock::now();
        last = SearchPrinters(candidates);
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        worst = std::max(worst, s);
        std::printf("  round %d: %.3f s\n", r + 1, s);
        using O = PortProbe::Outcome;
        const bool right = last[0].outcome == O::Found && last[0].model == "FP-550 (AG)" && last[0].baud == 19200 &&
                           last[5].outcome == O::Found && last[5].model == "FP-600 (SG)" && last[5].baud == 57600 &&
                           last[1].outcome == O::Silent && last[2].outcome == O::Garbage &&
                           last[3].outcome == O::Missing && last[4].outcome == O::Garbage &&
                           last[6].outcome == O::Busy && last[7].outcome == O::Missing;
        met = met && right;
    }
    for (const PortProbe& p : last)
        std::printf("  %s\n", DescribeProbe(p).toUtf8().constData());

    holder.Stop();
    fp550.Stop();
    fp600.Stop();
    // Each printer carried out command 90 at most once a round (a repeat
    // within three seconds is answered from the stored reply); a frame it
    // could not take would have no reply frame and no found printer.
    const int served550 = CommandsServed(ReadFile(dir + "/fp550.log"));
    const int served600 = CommandsServed(ReadFile(dir + "/fp600.log"));
    const bool printersOk = served550 >= 1 && served550 <= rounds && served600 >= 1 && served600 <= rounds;
    const bool peersOk = OnlyProbes(silent.Received(), 2 * rounds) && OnlyProbes(echo.Received(), 2 * rounds) &&
                         OnlyProbes(noise.Received(), 2 * rounds) && held.Received().empty();
    std::printf("printers: commands carried out FP-550 %d, FP-600 %d; other ports received only command-90 "
                "frames (silent %zu, echo %zu, noise %zu, held %zu bytes): %s\n",
                served550, served600, silent.Received().size(), echo.Received().size(), noise.Received().size(),
                held.Received().size(), printersOk && peersOk ? "yes" : "NO");
    met = met && printersOk && peersOk && worst <= 1.0;
    std::printf("worst search: %.3f s (target <= 1 s): %s\n", worst, met ? "met" : "NOT MET");
    std::remove((dir + "/fp550.log").c_str());
    std::remove((dir + "/fp600.log").c_str());
    rmdir(dir.c_str());
    return met ? 0 : 1;
}
