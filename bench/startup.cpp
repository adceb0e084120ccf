// Start-up benchmark: starts the tool N times and measures the time from
// launch until the model selection window has been painted, and the
// resident memory at that moment. The tool reports the moment itself when
// TIVALO_STARTUP_PROBE is set, then cancels the model choice and ends.
//
//   startup [path/to/tivalo] [runs]
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
// main checks these against the median start-up time but against the largest resident memory.
constexpr double limitMs = 300;
constexpr double limitMb = 80;

// A given path is returned without checking. Otherwise the first executable of ../app/tivalo
// beside this binary or $FP_BIN_DIR/app/tivalo wins, as a canonical path. With FP_BIN_DIR unset,
// the second candidate is /app/tivalo.
QString FindTool(const QString& given)
{
    if (!given.isEmpty())
        return given;
    const QString here = QCoreApplication::applicationDirPath();
    for (const QString& p : {here + "/../app/tivalo", qEnvironmentVariable("FP_BIN_DIR") + "/app/tivalo"})
        if (QFileInfo(p).isExecutable())
            return QFileInfo(p).canonicalFilePath();
    return {};
}

// Sorts its own copy. For an even size it averages the two middle values: {3, 1, 4, 2} sorts to 1
// 2 3 4 and gives 2.5. It always gets at least one value, since runs is at least 1.
double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}
}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString tool = FindTool(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString());
    const int runs = argc > 2 ? std::max(1, atoi(argv[2])) : 10;
    if (tool.isEmpty()) {
        std::fprintf(stderr, "startup: tivalo not found; give its path\n");
        return 2;
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TIVALO_STARTUP_PROBE", "1");
    env.insert("FP_SETTINGS", "/nonexistent/tivalo.ini");  // defaults: nothing read but the binary
    if (!env.contains("DISPLAY") && !env.contains("QT_QPA_PLATFORM"))
        env.insert("QT_QPA_PLATFORM", "offscreen");
    std::printf("tool %s, platform %s, %d runs (the first warms the file cache and is not counted)\n",
                qPrintable(tool), qPrintable(env.value("QT_QPA_PLATFORM", "xcb on " + env.value("DISPLAY"))), runs);

    std::vector<double> ms, mb;
    // runs + 1 launches. The first, i == 0, is checked but not recorded.
    for (int i = 0; i <= runs; ++i) {
        QProcess p;
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::SeparateChannels);
        QElapsedTimer clock;
        clock.start();
        p.start(tool, {});
        QByteArray line;
        // Collects standard output until a newline arrives or ten seconds pass with nothing to
        // read.
        while (!line.contains('\n') && p.waitForReadyRead(10000))
            line += p.readAllStandardOutput();
        // Taken as soon as the report line is in, before waiting for the process to end, so
        // shutdown time is left out.
        const double elapsed = clock.nsecsElapsed() / 1e6;
        p.waitForFinished(10000);
        // A missing report ends the run with status 2, the same as a tool that is not found.
        // Status 1 means only that a limit was exceeded.
        if (!line.startsWith("shown ")) {
            std::fprintf(stderr, "startup: run %d: no report from the tool (%s)\n", i, p.readAllStandardError().constData());
            return 2;
        }
        // The number after the six characters "shown " is divided by 1024, so a report of "shown
        // 40960" gives 40.0 MB.
        const double rss = line.mid(6).trimmed().toDouble() / 1024.0;
        if (i == 0)
            continue;
        ms.push_back(elapsed);
        mb.push_back(rss);
    }
    const double msMedian = Median(ms), msMax = *std::max_element(ms.begin(), ms.end());
    const double mbMedian = Median(mb), mbMax = *std::max_element(mb.begin(), mb.end());
    std::printf("start-up to shown model selection: median %.1f ms, max %.1f ms (limit %.0f ms)\n", msMedian, msMax,
                limitMs);
    std::printf("resident memory at that moment:   median %.1f MB, max %.1f MB (limit %.0f MB)\n", mbMedian, mbMax,
                limitMb);
    const bool ok = msMedian < limitMs && mbMax < limitMb;
    std::printf("%s\n", ok ? "within limits" : "OVER LIMIT");
    return ok ? 0 : 1;
}
