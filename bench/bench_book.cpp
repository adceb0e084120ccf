// The service book at scale: a book of journals (1 000 printers x 10 visits
// by default, every third journal in code page 1250 as earlier versions
// wrote them, every hundredth damaged), opened the first time (no cache),
// again (from the cache), and the due list of `fpctl book --due 30` warm.
// Prints the times (wall, and the process's CPU time, user and system, which
// a machine busy with other work does not inflate) and the peak memory.
// Usage: bench_book [printers] [visits] [folder to keep the book in]
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <cstdlib>

#include "Clock.h"
#include "ServiceBook.h"

namespace {

using BenchClock = std::chrono::steady_clock;

// Wall and CPU time since it was made.
struct Timer {
    BenchClock::time_point wall = BenchClock::now();
    std::clock_t cpu = std::clock();
    double WallMs() const { return std::chrono::duration<double, std::milli>(BenchClock::now() - wall).count(); }
    double CpuMs() const { return 1000.0 * static_cast<double>(std::clock() - cpu) / CLOCKS_PER_SEC; }
};

long PeakKb()
{
#ifdef Q_OS_LINUX
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly))
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("VmHWM:"))
                return line.mid(6).trimmed().split(' ').value(0).toLong();
#endif
    return -1;
}

QByteArray JournalBytes(int printer, int visit, const QDateTime& start, bool cp1250, bool damaged)
{
    const QByteArray t = start.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toLatin1();
    const QByteArray ibfm = "AG" + QByteArray::number(10000000 + printer);
    const QByteArray shop = cp1250 ? QByteArray("Prodavnica \x8A" "umadija ") : QByteArray("Prodavnica Šumadija ");
    QByteArray out = "P\t" + t + "\tTehničar " + QByteArray::number(visit % 3) + "\tServis\n";
    out += "F\t" + t + "\tFP-550 (AG)\t1.22SR 09NOV03 1230,BB78\t" + ibfm + "\t1" + QByteArray::number(printer) +
           "\t1\t+00:00:02\t111000000\t20.00\t10.00\t0.00\t\t\t\t\t\t\t" + shop + QByteArray::number(printer) +
           "\tUlica " + QByteArray::number(printer % 97) + "\tBeograd\n";
    for (int a = 0; a < 6; ++a)
        out += "A\t" + t + "\tdone\tUpis zaglavlja " + QByteArray::number(a) + "\t\n";
    const QDate next = start.date().addYears(1);
    out += "A\t" + t + "\tdone\tDatum sledećeg GTP: " + next.toString(QStringLiteral("dd.MM.yyyy.")).toLatin1() +
           "\t\n";
    if (damaged)
        out += "F\t\x01\x02garbage without an end";
    return out;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int printers = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1000;
    const int visits = argc > 2 ? std::max(1, std::atoi(argv[2])) : 10;
    QTemporaryDir tmp;
    const QString root = argc > 3 ? QString::fromLocal8Bit(argv[3]) : tmp.path();
    const QString files = root + QStringLiteral("/files");
    const QString shared = root + QStringLiteral("/shared");
    QDir().mkpath(files);
    // Visits half a year apart, the last ones over the past year: about a tenth are due.
    const QDateTime first(QDate(2020, 9, 1), QTime(8, 0));
    int n = 0;
    for (int p = 0; p < printers; ++p)
        for (int v = 0; v < visits; ++v, ++n) {
            const QDateTime start = first.addDays(v * 182 + p % 360).addSecs(p * 7 % 36000);
            // Half in the files directory, half in technicians' subfolders of the shared one.
            const QString dir = n % 2 ? files : shared + QStringLiteral("/t%1").arg(p % 5);
            QDir().mkpath(dir);
            QFile f(dir + QLatin1Char('/') + JournalFileName(start));
            if (!f.open(QIODevice::WriteOnly))
                return 1;
            f.write(JournalBytes(p, v, start, n % 3 == 0, n % 100 == 0));
        }
    FixedClock clock(QDateTime(QDate(2026, 3, 1), QTime(12, 0)));
    SetAppClock(&clock);
    const QStringList dirs{files, shared};
    const QString cache = root + QStringLiteral("/cache/book.cbor");
    std::printf("%d journals (%d printers x %d visits) in %s\n", n, printers, visits, qPrintable(root));

    QFile::remove(cache);
    Timer t;
    ServiceBook book = ReadServiceBook(dirs, cache);
    const double firstMs = t.WallMs(), firstCpu = t.CpuMs();
    t = Timer();
    book = ReadServiceBook(dirs, cache);
    const double againMs = t.WallMs(), againCpu = t.CpuMs();
    t = Timer();
    const ServiceBook warm = ReadServiceBook(dirs, cache);
    const auto due = DueList(warm, clock.Now().date(), 30);
    const double dueMs = t.WallMs(), dueCpu = t.CpuMs();
    std::printf("printers %zu, unidentified %zu, not read %zu, due within 30 days %zu\n", book.printers.size(),
                book.unidentified.size(), book.problems.size(), due.size());
    std::printf("first open %.0f ms (CPU %.0f ms), again %.0f ms (CPU %.0f ms), --due 30 warm %.0f ms (CPU %.0f ms), "
                "peak memory %ld kB\n",
                firstMs, firstCpu, againMs, againCpu, dueMs, dueCpu, PeakKb());
    SetAppClock(nullptr);
    return 0;
}
