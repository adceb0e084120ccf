// Applying a shop profile of many articles, through the job functions the
// profile window runs (plan, then apply, with the progress window
// attached), over the tool's QSerialPort path to fpsim pacing the line.
// Prints the time the bytes need on the wire (request and reply bytes
// actually carried, 10 bits each), the wall time and their ratio. Usage:
// bench_profile [articles] [baud] [silent]
#include <QApplication>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "CountingPort.h"
#include "FpsimProcess.h"
#include "JobWindow.h"
#include "P00_FP.h"
#include "ProfileJobs.h"
#include "QtSerialPort.h"

namespace {

using Clock = std::chrono::steady_clock;

bool Report(const char* what, long long bytes, int baud, Clock::time_point t0)
{
    const double took = std::chrono::duration<double>(Clock::now() - t0).count();
    const double wire = bytes * 10.0 / baud;
    const double ratio = took / wire;
    std::printf("  %-32s %7lld bytes  wire %7.3f s  wall %7.3f s  ratio %.4f -> %s\n", what, bytes, wire, took, ratio,
                ratio <= 1.05 ? "met" : "NOT met");
    return ratio <= 1.05;
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int articles = argc > 1 ? std::max(1, std::min(60000, std::atoi(argv[1]))) : 1000;
    const int baud = argc > 2 ? std::max(1200, std::atoi(argv[2])) : 19200;
    const bool silent = argc > 3 && std::string(argv[3]) == "silent";
    auto run = [silent](const QString& caption, const std::function<void(JobProgress&)>& job) {
        if (silent) {
            SilentProgress progress;
            job(progress);
        } else {
            RunJobWithProgressWindow(caption, job);
        }
    };

    fpsim::FpsimProcess sim;
    std::string error;
    if (!sim.Start(fpsim::FindFpsim(), {"--pace", "--baud", std::to_string(baud)}, error)) {
        std::fprintf(stderr, "bench_profile: %s\n", error.c_str());
        return 1;
    }
    QtSerialPort line(sim.Device(), baud);
    CountingPort port(line);
    FPPort = &port;
    CommandLayer& fp = AppPrinter();
    fp.FPCmd.Execute(Cmd::ReadDateTime, "");  // opens the port; out of the measurement
    if (fp.FPCmd.GetError() != 0) {
        std::fprintf(stderr, "bench_profile: no answer from fpsim (%d)\n", fp.FPCmd.GetError());
        return 1;
    }
    // A shop's list: names and prices of realistic length, group Ђ (active
    // on a printer as it leaves the factory).
    Profile::ShopProfile profile;
    for (int n = 1; n <= articles; ++n)
        profile.articles.push_back(
            {n, "Artikal prodavnice br. " + std::to_string(n), std::to_string(100 + n % 900) + ".50", 3});
    std::printf("%d articles at %d baud, paced, over %s, %s\n", articles, baud, sim.Device().c_str(),
                silent ? "no progress window" : "progress window attached");

    port.bytes = 0;
    const auto t0 = Clock::now();
    Profile::Plan plan;
    QString failure;
    bool planned = false;
    Profile::ApplyReport report;
    run(QStringLiteral("Primena profila"), [&](JobProgress& progress) {
        planned = Profile::PlanProfile(fp.FPCmd, profile, false, progress, plan, failure);
        if (planned)
            report = Profile::ApplyProfile(fp, profile, plan, false, progress);
    });
    const bool met = Report("apply (83, then 107 P each)", port.bytes, baud, t0);
    if (!planned || !report.Succeeded() || report.articlesWritten != articles) {
        std::fprintf(stderr, "bench_profile: %s\n", (planned ? report.Text() : failure).toLocal8Bit().constData());
        return 1;
    }
    port.Close();
    FPPort = nullptr;
    return met ? 0 : 2;
}
