// A fill of test articles and a save of the article table they make, through
// the job functions the articles windows run, with the progress window
// attached, over the tool's QSerialPort path to fpsim pacing the line. Prints
// for each the time the bytes need on the wire (request and reply bytes
// actually carried, 10 bits each), the wall time and their ratio. Usage:
// bench_articles [articles] [baud] [silent]
// ("silent" runs the jobs with no progress window, for comparison).
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "ArticleJobs.h"
#include "Codepage.h"
#include "CountingPort.h"
#include "FpsimProcess.h"
#include "JobWindow.h"
#include "P00_FP.h"
#include "QtSerialPort.h"
#include "SerialPort.h"
#include "TextFiles.h"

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
    const int articles = argc > 1 ? std::max(1, std::min(Articles::MaxFill, std::atoi(argv[1]))) : 1000;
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
        std::fprintf(stderr, "bench_articles: %s\n", error.c_str());
        return 1;
    }
    QtSerialPort line(sim.Device(), baud);
    CountingPort port(line);
    FPPort = &port;
    CommandLayer& fp = AppPrinter();
    fp.FPCmd.Execute(Cmd::ReadDateTime, "");  // opens the port; out of the measurement
    if (fp.FPCmd.GetError() != 0) {
        std::fprintf(stderr, "bench_articles: no answer from fpsim (%d)\n", fp.FPCmd.GetError());
        return 1;
    }
    std::printf("%d articles at %d baud, paced, over %s, %s\n", articles, baud,
                sim.Device().c_str(), silent ? "no progress window" : "progress window attached");
    bool met = true;

    port.bytes = 0;
    auto t0 = Clock::now();
    Articles::FillResult filled;
    run(QStringLiteral("Punjenje artikala"), [&](JobProgress& progress) {
        filled = Articles::FillArticles(fp, progress, 1, 1 + articles);
    });
    met = Report("fill (83, then 107 P each)", port.bytes, baud, t0) && met;
    if (filled.loaded != articles) {
        std::fprintf(stderr, "bench_articles: %d of %d articles loaded\n", filled.loaded, articles);
        return 1;
    }

    QTemporaryDir dir;
    QDir::setCurrent(dir.path());
    port.bytes = 0;
    t0 = Clock::now();
    Articles::ArticleTable table;
    run(QStringLiteral("Citanje artikala"), [&](JobProgress& progress) {
        table = Articles::ReadArticleTable(fp.FPCmd, progress);
    });
    const AnsiString name = Articles::PluFileName(fp, 0);
    const QString written = WriteTextFile(FromAnsi(name), table.lines);
    met = Report("save (107 I, F, N each, 90, file)", port.bytes, baud, t0) && met;
    if (table.end != Articles::ArticleTable::End::Complete || static_cast<int>(table.lines.size()) != articles ||
        !written.isEmpty()) {
        std::fprintf(stderr, "bench_articles: the table was not saved (%zu lines) %s\n", table.lines.size(),
                     written.toStdString().c_str());
        return 1;
    }
    port.Close();
    FPPort = nullptr;
    return met ? 0 : 2;
}
