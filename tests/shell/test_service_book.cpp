// The service book: printers gathered from the visit journals of several
// folders, their next inspection, the due list, the derived cache and the
// CSV for spreadsheets.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>

#include "Clock.h"
#include "Codepage.h"
#include "ServiceBook.h"
#include "ServiceRecord.h"
#include "Settings.h"
#include "VisitJournal.h"
#include "Wine.h"

namespace {

// An F line: model, firmware, IBFM, PIB, fiscalized, clock, groups, nine rates, header lines.
QByteArray Facts(const char* time, const char* ibfm, const char* pib, const QByteArray& header)
{
    // Builds a tab-separated F line in the field order named above. The given header text is
    // followed by one more fixed header line.
    return QByteArray("F\t") + time + "\tFP-550 (AG)\t1.22SR\t" + ibfm + "\t" + pib +
           "\t1\t+00:00:01\t111000000\t20.00\t10.00\t0.00\t\t\t\t\t\t\t" + header + "\tBeograd\n";
}

QByteArray Action(const char* time, const char* outcome, const QString& action)
{
    // An A line: time, outcome and action text, with an empty trailing field.
    return QByteArray("A\t") + time + "\t" + outcome + "\t" + action.toUtf8() + "\t\n";
}

QString Gtp(const char* date)
{
    // The action text from which the book takes the next inspection date.
    return QStringLiteral("Datum sledećeg GTP: ") + QString::fromLatin1(date);
}

void Put(const QString& path, const QByteArray& bytes)
{
    // Creates missing parent folders so nested journal paths can be written.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    // A failed ASSERT here returns only from Put; gtest still records the failure for the test.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

class ServiceBookTest : public ::testing::Test {
protected:
    QTemporaryDir tmp;
    // A fixed "now", so anything the book derives from the current time does not depend on the day
    // the test runs.
    FixedClock clock{QDateTime(QDate(2026, 3, 1), QTime(12, 0))};
    QString files, shared, cache;

    void SetUp() override
    {
        SetAppClock(&clock);
        files = tmp.filePath(QStringLiteral("files"));
        shared = tmp.filePath(QStringLiteral("shared"));
        // The cache's folder does not exist yet; a later test checks that reading creates the
        // file.
        cache = tmp.filePath(QStringLiteral("cache/book.cbor"));
        const QByteArray first = "P\t2025-01-10 10:00:00\tPera Perić\tServis d.o.o.\n" +
                                 Facts("2025-01-10 10:00:05", "AG00000001", "100000001", "Radnja \"Kod Mike\"; Zemun") +
                                 Action("2025-01-10 10:01:00", "done", Gtp("10.01.2026."));
        // The same journal in the files directory and in a technician's subfolder of the shared one.
        Put(files + "/Poseta_20250110_100000.txt", first);
        // The same bytes a second time: the expectations count this visit once for the printer.
        Put(shared + "/pera/Poseta_20250110_100000.txt", first);
        // A record file named with the IBFM's first eight characters and a time just after the
        // visit; it is expected to attach to that visit.
        Put(files + "/AG000000_Zapisnik_20250110_100300.pdf", "%PDF");
        // Set again a year on, then a refused write that must not count.
        Put(shared + "/mika/Poseta_20250601_090000.txt",
            "P\t2025-06-01 09:00:00\tMika Mikić\t\n" + Facts("2025-06-01 09:00:02", "AG00000001", "100000001", "Radnja") +
                Action("2025-06-01 09:01:00", "done", Gtp("01.06.2026.")));
        // The refused and the unanswered writes carry later dates, but the expectations keep the
        // date set by the earlier "done" visit.
        Put(files + "/Poseta_20250701_090000.txt",
            Facts("2025-07-01 09:00:02", "AG00000001", "100000001", "Radnja") +
                Action("2025-07-01 09:01:00", "refused", Gtp("01.07.2027.")) +
                Action("2025-07-01 09:02:00", "unanswered", Gtp("02.07.2027.")));
        // Written by an earlier version in code page 1250.
        Put(files + "/Poseta_20240505_080000.txt",
            Facts("2024-05-05 08:00:02", "AJ00000002", "100000002", QByteArray("\x8A" "abac \x9A" "kola")) +
                Action("2024-05-05 08:01:00", "done", Gtp("05.05.2025.")));
        // No IBFM was read: listed apart.
        Put(files + "/Poseta_20250202_070000.txt", Action("2025-02-02 07:01:00", "failed", "Identifikacija"));
        // Not a journal's own name.
        Put(files + "/Poseta_kopija.txt", Facts("2025-02-02 07:00:00", "AG00000099", "1", "x"));
    }
    // Clears the injected clock so later tests see the application's own.
    void TearDown() override { SetAppClock(nullptr); }

    // Reads the fixture's two folders plus any extra ones given, using the cache path. Each call
    // may reuse or rewrite the cache.
    ServiceBook Read(const QStringList& more = {}) { return ReadServiceBook(QStringList{files, shared} + more, cache); }
};

TEST_F(ServiceBookTest, JournalsBecomeOneEntryPerPrinter)
{
    // Two printers from five journal files: the copied journal and the misnamed file add none.
    const ServiceBook book = Read();
    ASSERT_EQ(book.printers.size(), 2u);
    EXPECT_TRUE(book.problems.empty());
    struct Expected {
        QString ibfm;
        std::size_t visits;
        QDate next;
        int setIn;
        QString shop;
        QString firstTechnician;
    };
    const Expected table[] = {
        // The copy counts once; the refused and unanswered writes leave the date set before.
        {"AG00000001", 3, QDate(2026, 6, 1), 1, QStringLiteral("Radnja, Beograd"), QStringLiteral("Pera Perić")},
        {"AJ00000002", 1, QDate(2025, 5, 5), 0, QStringLiteral("Šabac škola, Beograd"), QString()},
    };
    for (const Expected& e : table) {
        const BookPrinter* p = FindBookPrinter(book, e.ibfm);
        ASSERT_NE(p, nullptr) << e.ibfm.toStdString();
        EXPECT_EQ(p->visits.size(), e.visits) << e.ibfm.toStdString();
        EXPECT_EQ(p->nextInspection, e.next) << e.ibfm.toStdString();
        EXPECT_EQ(p->inspectionVisit, e.setIn) << e.ibfm.toStdString();
        EXPECT_EQ(ShopText(*p), e.shop) << e.ibfm.toStdString();
        EXPECT_EQ(p->visits.front().technician, e.firstTechnician) << e.ibfm.toStdString();
        EXPECT_EQ(p->model, QStringLiteral("FP-550 (AG)"));
        EXPECT_EQ(p->fiscalized, 1);
    }
    // A lower-case IBFM finds the same printer, so lookup ignores case.
    const BookPrinter* first = FindBookPrinter(book, QStringLiteral("ag00000001"));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->visits[0].firm, QStringLiteral("Servis d.o.o."));
    // Times as the journals wrote them, whatever the machine's time zone.
    EXPECT_EQ(first->FirstVisit().toString(Qt::ISODate), QStringLiteral("2025-01-10T10:00:00Z"));
    // The last visit is the July one, whose writes were refused or unanswered; it still counts as
    // a visit.
    EXPECT_EQ(first->LastVisit().toString(QStringLiteral("yyyy-MM-dd HH:mm")), QStringLiteral("2025-07-01 09:00"));
    // Its record lies beside the journal of the files directory, made during that visit.
    EXPECT_TRUE(first->visits[0].pdf.endsWith(QStringLiteral("AG000000_Zapisnik_20250110_100300.pdf")));
    EXPECT_TRUE(first->visits[1].pdf.isEmpty());
    // The only unidentified entry is the journal without an F line, holding its single action.
    ASSERT_EQ(book.unidentified.size(), 1u);
    EXPECT_EQ(book.unidentified[0].actions.size(), 1u);
}

// A folder that cannot be read is named with its reason; the rest is read.
TEST_F(ServiceBookTest, UnreadableFoldersAreListedAndTheRestRead)
{
    // A plain file, passed below as if it were a folder.
    Put(tmp.filePath(QStringLiteral("plain.txt")), "x");
    // A journal with control bytes in its action and no F line becomes a second unidentified entry
    // instead of stopping the read.
    Put(files + "/Poseta_20250303_030303.txt", QByteArray("A\t2025-03-03 03:03:03\tdone\t\x01\x1b[31m\t\n"));
    const ServiceBook book = Read({tmp.filePath(QStringLiteral("missing")), tmp.filePath(QStringLiteral("plain.txt"))});
    EXPECT_EQ(book.printers.size(), 2u);
    ASSERT_EQ(book.problems.size(), 2u);
    // Problems follow the order in which the folders were given: the missing folder, then the
    // plain file.
    EXPECT_EQ(book.problems[0].reason, QStringLiteral("folder ne postoji"));
    EXPECT_EQ(book.problems[1].reason, QStringLiteral("nije folder"));
    EXPECT_EQ(book.unidentified.size(), 2u);
}

#ifndef _WIN32
// POSIX only: links and file modes as the test makes them.
TEST_F(ServiceBookTest, LinkLoopsAndUnreadableJournalsDoNotStopTheBook)
{
    // A link inside a technician's folder pointing back to its parent, plus a pair of links
    // pointing at each other. The pair's entry point is passed to the book below.
    QFile::link(shared, shared + QStringLiteral("/pera/loop"));
    QFile::link(tmp.filePath(QStringLiteral("b")), tmp.filePath(QStringLiteral("a")));
    QFile::link(tmp.filePath(QStringLiteral("a")), tmp.filePath(QStringLiteral("b")));
    const QString locked = files + "/Poseta_20250404_040404.txt";
    Put(locked, Action("2025-04-04 04:04:04", "done", "x"));
    // Removes every permission so that a non-root user cannot read the journal.
    QFile::setPermissions(locked, QFileDevice::Permissions());
    const ServiceBook book = Read({tmp.filePath(QStringLiteral("a"))});
    EXPECT_EQ(book.printers.size(), 2u);
    ASSERT_FALSE(book.problems.empty());
    // The link cycle is reported first, under the path it was given as.
    EXPECT_EQ(book.problems[0].path, tmp.filePath(QStringLiteral("a")));
    if (QFile(locked).open(QIODevice::ReadOnly))
        return;  // root reads every file
    ASSERT_EQ(book.problems.size(), 2u);
    EXPECT_EQ(book.problems[1].path, locked);
}
#endif

// A printer is due when its next inspection is at most 30 days ahead or already past; a printer
// without a date is never due. For example, today + 30 is due and today + 31 is not.
TEST(ServiceBookDue, DueListAroundToday)
{
    const QDate today(2026, 3, 1);
    struct Case {
        const char* ibfm;
        QDate next;
        bool due30;
    };
    const Case cases[] = {
        {"AG00000005", today.addDays(31), false}, {"AG00000004", today.addDays(30), true},
        {"AG00000003", today, true},              {"AG00000002", today.addDays(-1), true},
        {"AG00000001", QDate(), false},
    };
    ServiceBook book;
    for (const Case& c : cases) {
        BookPrinter p;
        p.ibfm = QString::fromLatin1(c.ibfm);
        p.nextInspection = c.next;
        book.printers.push_back(p);
        EXPECT_EQ(IsDue(p, today, 30), c.due30) << c.ibfm;
    }
    QStringList due;
    for (const BookPrinter* p : DueList(book, today, 30))
        due << p->ibfm;
    // The due list holds only due printers, earliest date first: the overdue one, then today's,
    // then the one 30 days ahead.
    EXPECT_EQ(due, (QStringList{"AG00000002", "AG00000003", "AG00000004"}));
    EXPECT_EQ(BookOrder(book, today, 30).size(), 5u);
    // The full order keeps all five printers and still starts with the overdue one.
    EXPECT_EQ(BookOrder(book, today, 30)[0]->ibfm, QStringLiteral("AG00000002"));
}

TEST_F(ServiceBookTest, CacheIsRebuiltWhenMissingDamagedOrStale)
{
    // Reduces a book to IBFM, visit count and next date per printer plus the unidentified count,
    // so reads can be compared as strings.
    const auto summary = [](const ServiceBook& b) {
        QStringList s;
        for (const BookPrinter& p : b.printers)
            s << p.ibfm + QString::number(p.visits.size()) + p.nextInspection.toString(Qt::ISODate);
        return s.join(' ') + QString::number(b.unidentified.size());
    };
    const QString expected = summary(Read());
    // The first read writes the cache; the second must give the same summary.
    ASSERT_TRUE(QFile::exists(cache));
    EXPECT_EQ(summary(Read()), expected);
    // Three kinds of damaged cache content, including an empty file; each must be ignored and the
    // book rebuilt from the journals.
    for (const QByteArray& damage : {QByteArray("not a cache"), QByteArray("\xa2\x01\x02"), QByteArray()}) {
        Put(cache, damage);
        EXPECT_EQ(summary(Read()), expected) << damage.toHex().toStdString();
    }
    QFile::remove(cache);
    EXPECT_EQ(summary(Read()), expected);
    EXPECT_TRUE(QFile::exists(cache));
    // A journal that grew is read again.
    QFile grown(files + "/Poseta_20240505_080000.txt");
    // Appending a "done" action whose date is one day later must be noticed, so the printer's next
    // inspection moves by that day.
    ASSERT_TRUE(grown.open(QIODevice::Append));
    grown.write(Action("2024-05-05 08:09:00", "done", Gtp("06.05.2025.")));
    grown.close();
    EXPECT_EQ(FindBookPrinter(Read(), QStringLiteral("AJ00000002"))->nextInspection, QDate(2025, 5, 6));
    // The book never writes into a journal.
    EXPECT_EQ(QFileInfo(files + "/Poseta_20250110_100000.txt").size(),
              QFileInfo(shared + "/pera/Poseta_20250110_100000.txt").size());
}

// As a spreadsheet reads it: quoted fields may hold ; " CR and LF.
std::vector<QStringList> ParseCsv(const QString& text)
{
    std::vector<QStringList> rows(1);
    QString field;
    bool quoted = false;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"')
                field += c, ++i;
            else if (c == '"')
                quoted = false;
            else
                field += c;
        } else if (c == '"') {
            quoted = true;
        } else if (c == ';') {
            // The comma operator stores the field and clears it in one statement.
            rows.back() << field, field.clear();
        } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            rows.back() << field, field.clear();
            rows.emplace_back();
            ++i;
        } else {
            field += c;
        }
    }
    rows.pop_back();  // after the last line end
    return rows;
}

// Shop text containing ";", quotes and CR LF must stay inside one CSV field.
TEST_F(ServiceBookTest, CsvKeepsPrinterTextInsideItsField)
{
    const ServiceBook book = Read();
    BookPrinter odd = book.printers[0];
    odd.shop = QStringList{QStringLiteral("A;B"), QStringLiteral("say \"hi\"\r\nnew row")};
    const QByteArray csv = BookCsv({&odd, &book.printers[1]});
    // Starts with the UTF-8 byte order mark; ParseCsv is given the text after those three bytes.
    ASSERT_TRUE(csv.startsWith("\xEF\xBB\xBF"));
    const std::vector<QStringList> rows = ParseCsv(QString::fromUtf8(csv.mid(3)));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], (QStringList{"IBFM", "Model", "PIB", "Radnja", "Firmver", "Fiskalizovan", "Poseta",
                                    "Prva poseta", "Poslednja poseta", QStringLiteral("Sledeći GTP")}));
    // The two shop lines are joined with ", " into one field, and the dates come out as
    // day.month.year with a trailing dot.
    EXPECT_EQ(rows[1], (QStringList{"AG00000001", "FP-550 (AG)", "100000001", "A;B, say \"hi\"\r\nnew row", "1.22SR",
                                    "da", "3", "10.01.2025.", "01.07.2025.", "01.06.2026."}));
    EXPECT_EQ(rows[2][3], QStringLiteral("Šabac škola, Beograd"));
    EXPECT_EQ(rows[2][9], QStringLiteral("05.05.2025."));
}

// Whatever lies under the book's folders, the book opens, names what it
// could not read and why, and lists the rest; printer text never adds a
// CSV row or column.
TEST_F(ServiceBookTest, BadInputIsNamedAndTheRestListed)
{
    const QString odd = tmp.filePath(QStringLiteral("odd"));
    struct Case {
        const char* name;
        std::function<QString()> make;  // the folder to add to the book
        const char* reason;             // of the one problem expected; null: none
        int printers;
    };
    const Case cases[] = {
        {"missing folder", [&] { return odd + QStringLiteral("/nema"); }, "folder ne postoji", 2},
        {"a file named as a folder",
         [&] {
             Put(odd + QStringLiteral("/fajl"), "x");
             return odd + QStringLiteral("/fajl");
         },
         "nije folder", 2},
        {"missing share", [] { return QStringLiteral("\\\\server\\servis\\journals"); }, "folder ne postoji", 2},
        {"100 000 unrelated files",
         [&] {
             const QString many = odd + QStringLiteral("/mnogo");
             QDir().mkpath(many);
             // Wine makes a file a thousand times slower than Linux: under it
             // the walk past unrelated names is shown on fewer of them.
             const int count = UnderWine() ? 2000 : 100000;
             for (int i = 0; i < count; ++i)
                 QFile(many + QStringLiteral("/f%1.txt").arg(i)).open(QIODevice::WriteOnly);
             return many;
         },
         nullptr, 2},
        {"a 200 000-line journal with control bytes",
         [&] {
             // Header text with control bytes and a formula-like quoted value. The checks below
             // demand that no CSV field keep ESC or VT.
             QByteArray big = Facts("2025-09-09 09:00:00", "AG00000777", "100000777", "Radnja\x0b\x1b[2J;\"=1+1\"");
             // About 48 bytes per action line, reserved up front so the appends do not reallocate
             // repeatedly.
             big.reserve(200000 * 48);
             for (int i = 0; i < 200000; ++i)
                 big += Action("2025-09-09 09:00:01", "done", QStringLiteral("Upis artikla %1").arg(i));
             Put(odd + QStringLiteral("/velik/Poseta_20250909_090000.txt"), big);
             return odd + QStringLiteral("/velik");
         },
         nullptr, 3},
    };
    // Each case starts without the extra folder and without a cache, so it reads from scratch.
    for (const Case& c : cases) {
        QDir(odd).removeRecursively();
        QFile::remove(cache);
        const QString extra = c.make();
        const ServiceBook book = Read({extra});
        // Only the large journal adds a printer: 3 instead of 2.
        EXPECT_EQ(static_cast<int>(book.printers.size()), c.printers) << c.name;
        if (!c.reason) {
            EXPECT_TRUE(book.problems.empty()) << c.name;
        } else {
            ASSERT_EQ(book.problems.size(), 1u) << c.name;
            EXPECT_EQ(book.problems[0].path, extra) << c.name;
            EXPECT_EQ(book.problems[0].reason, QString::fromUtf8(c.reason)) << c.name;
        }
        // Pointers into book.printers; book is const and stays alive for the loop, so they remain
        // valid.
        std::vector<const BookPrinter*> all;
        for (const BookPrinter& p : book.printers)
            all.push_back(&p);
        const std::vector<QStringList> rows = ParseCsv(QString::fromUtf8(BookCsv(all).mid(3)));
        // One header row plus one per printer: no printer text may start an extra row.
        ASSERT_EQ(rows.size(), book.printers.size() + 1) << c.name;
        for (const QStringList& row : rows) {
            EXPECT_EQ(row.size(), 10) << c.name;
            for (const QString& field : row)
                EXPECT_FALSE(field.contains(QChar(0x1b)) || field.contains(QChar(0x0b))) << c.name;
        }
    }
    // Read again after the loop to check that all 200 000 actions of the large journal were kept,
    // the last one included.
    const ServiceBook book = Read({odd + QStringLiteral("/velik")});
    const BookPrinter* big = FindBookPrinter(book, QStringLiteral("AG00000777"));
    ASSERT_NE(big, nullptr);
    ASSERT_EQ(big->visits.size(), 1u);
    EXPECT_EQ(big->visits[0].actions.size(), 200000u);
    EXPECT_EQ(big->visits[0].actions.back().action, QStringLiteral("Upis artikla 199999"));
}

// A record made from a visit's journal lands beside it under the name the
// book looks for, so the next reading finds it; the journal stays as it was.
TEST_F(ServiceBookTest, ARecordMadeFromAJournalIsFoundByTheBook)
{
    // The technician's journal from the fixture; it becomes the printer's second visit
    // (visits[1]).
    const QString journal = shared + QStringLiteral("/mika/Poseta_20250601_090000.txt");
    const qint64 size = QFileInfo(journal).size();
    const auto visitOf = [](const ServiceBook& book) {
        const BookPrinter* p = FindBookPrinter(book, QStringLiteral("AG00000001"));
        // A missing printer gives a default visit, whose empty pdf makes the expectation fail
        // instead of crashing.
        return p ? p->visits[1] : BookVisit();
    };
    ASSERT_TRUE(visitOf(Read()).pdf.isEmpty());
    QString made;
    // An empty returned string means success; the new record's path is written to made.
    ASSERT_EQ(MakeVisitRecord(journal, made), QString());
    EXPECT_EQ(QFileInfo(made).absolutePath(), QFileInfo(journal).absolutePath());
    EXPECT_EQ(visitOf(Read()).pdf, made);
    EXPECT_EQ(QFileInfo(journal).size(), size);
    QString none;
    // For a journal that does not exist the error is non-empty and the output path is left empty.
    EXPECT_FALSE(MakeVisitRecord(files + QStringLiteral("/Poseta_20990101_000000.txt"), none).isEmpty());
    EXPECT_TRUE(none.isEmpty());
}

// [book] dirs as a technician types it on Windows: no doubled backslashes.
TEST(ServiceBookDirs, WindowsPathsAndASharePathReadAsTyped)
{
    QTemporaryDir tmp;
    struct Case {
        QByteArray line;
        QStringList dirs;
    };
    const Case cases[] = {
        {"dirs = \\\\server\\servis\\journals", {QStringLiteral("\\\\server\\servis\\journals")}},
        {"dirs = C:\\Servis\\Dnevnici, \"\\\\server\\servis\\journals\"",
         {QStringLiteral("C:\\Servis\\Dnevnici"), QStringLiteral("\\\\server\\servis\\journals")}},
        {"Dirs=/srv/servis", {QStringLiteral("/srv/servis")}},
        {"dirs =", {}},
    };
    for (const Case& c : cases) {
        const QString ini = tmp.filePath(QStringLiteral("tivalo.ini"));
        // Only the [book] section counts: the dirs keys in [service] and [other] must be ignored.
        Put(ini, "[service]\ndirs = wrong section\n[book]\n" + c.line + "\n[other]\ndirs = x\n");
        // Backslashes stay as typed, quotes are stripped, commas separate folders, the key name
        // ignores case, and an empty value gives no folders.
        EXPECT_EQ(LoadAppSettings(ini).bookDirs, c.dirs) << c.line.toStdString();
    }
    // Resets the global settings so later tests do not inherit this test's file.
    SetAppSettings(AppSettingsData());
}

TEST(VisitJournalPeople, TheTechnicianAndFirmStartTheJournal)
{
    QTemporaryDir tmp;
    AppSettingsData s;
    // The journal is written under the temporary folder, because it goes to filesDir.
    s.filesDir = tmp.path();
    s.technician = QStringLiteral("Ana\tAnić");
    s.firm = QStringLiteral("Firma");
    SetAppSettings(s);
    VisitJournal journal;
    journal.Record(QStringLiteral("Identifikacija"), VisitOutcome::Done);
    journal.Record(QStringLiteral("Upis"), VisitOutcome::Done);
    VisitLog log;
    QString error;
    ASSERT_TRUE(ReadVisitJournal(journal.Path(), log, error)) << error.toStdString();
    // The tab inside the technician's name comes back as a space, since tabs separate journal
    // fields.
    EXPECT_EQ(log.technician, QStringLiteral("Ana Anić"));
    EXPECT_EQ(log.firm, QStringLiteral("Firma"));
    EXPECT_EQ(log.actions.size(), 2u);
    SetAppSettings(AppSettingsData());
}

}  // namespace
