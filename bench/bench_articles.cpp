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
#include <cstdio>
#include <cstdlib>
#include <string>

#include "ArticleJobs.h"
#include "Codepage.h"
#include "PacedLine.h"
#include "TextFiles.h"

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int articles = argc > 1 ? std::max(1, std::min(Articles::MaxFill, std::atoi(argv[1]))) : 1000;
    const int baud = argc > 2 ? std::max(1200, std::atoi(argv[2])) : 19200;
    const bool silent = argc > 3 && std::string(argv[3]) == "silent";
    const auto run = [silent](const QString& caption, const std::function<void(JobProgress&)>& job) {
        RunBenchJob(silent, caption, job);
    };
    PacedLine line;
    if (!line.Start("bench_articles", baud))
        return 1;
    CommandLayer& fp = AppPrinter();
    std::printf("%d articles at %d baud, paced, over %s, %s\n", articles, baud,
                line.Device().c_str(), silent ? "no progress window" : "progress window attached");
    bool met = true;

    line.Bytes() = 0;
    auto t0 = BenchClock::now();
    Articles::FillResult filled;
    run(QStringLiteral("Punjenje artikala"), [&](JobProgress& progress) {
        filled = Articles::FillArticles(fp, progress, 1, 1 + articles);
    });
    met = ReportWireRatio("fill (83, then 107 P each)", line.Bytes(), baud, t0) && met;
    if (filled.loaded != articles) {
        std::fprintf(stderr, "bench_articles: %d of %d articles loaded\n", filled.loaded, articles);
        return 1;
    }

    QTemporaryDir dir;
    QDir::setCurrent(dir.path());
    line.Bytes() = 0;
    t0 = BenchClock::now();
    Articles::ArticleTable table;
    run(QStringLiteral("Citanje artikala"), [&](JobProgress& progress) {
        table = Articles::ReadArticleTable(fp, progress);
    });
    const AnsiString name = Articles::PluFileName(fp, 0);
    const QString written = WriteTextFile(FromAnsi(name), table.lines);
    met = ReportWireRatio("save (107 I, F, N each, 90, file)", line.Bytes(), baud, t0) && met;
    if (table.end != Articles::ArticleTable::End::Complete || static_cast<int>(table.lines.size()) != articles ||
        !written.isEmpty()) {
        std::fprintf(stderr, "bench_articles: the table was not saved (%zu lines) %s\n", table.lines.size(),
                     written.toStdString().c_str());
        return 1;
    }
    return met ? 0 : 2;
}
