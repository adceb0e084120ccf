// Applying a shop profile of many articles, through the job functions the
// profile window runs (plan, then apply, with the progress window
// attached), over the tool's QSerialPort path to fpsim pacing the line.
// Prints the time the bytes need on the wire (request and reply bytes
// actually carried, 10 bits each), the wall time and their ratio. Usage:
// bench_profile [articles] [baud] [silent]
#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "PacedLine.h"
#include "ProfileJobs.h"

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int articles = argc > 1 ? std::max(1, std::min(60000, std::atoi(argv[1]))) : 1000;
    const int baud = argc > 2 ? std::max(1200, std::atoi(argv[2])) : 19200;
    const bool silent = argc > 3 && std::string(argv[3]) == "silent";
    PacedLine line;
    if (!line.Start("bench_profile", baud))
        return 1;
    CommandLayer& fp = AppPrinter();
    // A shop's list: names and prices of realistic length, group Ђ (active
    // on a printer as it leaves the factory).
    Profile::ShopProfile profile;
    for (int n = 1; n <= articles; ++n)
        profile.articles.push_back(
            {n, "Artikal prodavnice br. " + std::to_string(n), std::to_string(100 + n % 900) + ".50", 3});
    std::printf("%d articles at %d baud, paced, over %s, %s\n", articles, baud, line.Device().c_str(),
                silent ? "no progress window" : "progress window attached");

    line.Bytes() = 0;
    const auto t0 = BenchClock::now();
    Profile::Plan plan;
    QString failure;
    bool planned = false;
    Profile::ApplyReport report;
    RunBenchJob(silent, QStringLiteral("Primena profila"), [&](JobProgress& progress) {
        planned = Profile::PlanProfile(fp, profile, false, progress, plan, failure);
        if (planned)
            report = Profile::ApplyProfile(fp, profile, plan, false, progress);
    });
    const bool met = ReportWireRatio("apply (83, then 107 P each)", line.Bytes(), baud, t0);
    if (!planned || !report.Succeeded() || report.articlesWritten != articles) {
        std::fprintf(stderr, "bench_profile: %s\n", (planned ? report.Text() : failure).toLocal8Bit().constData());
        return 1;
    }
    return met ? 0 : 2;
}
