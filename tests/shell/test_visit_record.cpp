// The visit journal (what was done, with its outcome, one line each) and the
// service record made from it as a PDF: text read back with pdftotext.
#include <gtest/gtest.h>

#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <cstdlib>

#include "Clock.h"
#include "Http.h"
#include "Identification.h"
#include "LabeledEdit.h"
#include "MainTivalo.h"
#include "P10_Pib.h"
#include "P10_ServMenuTest.h"
#include "ServiceRecord.h"
#include "Settings.h"
#include "ShellFixture.h"
#include "TextFiles.h"
#include "VisitJournal.h"

namespace {

// The PDF's text as pdftotext gives it (UTF-8); empty when it is missing.
QString PdfText(const QString& path)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

bool HavePdftotext()
{
    return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty();
}

class VisitRecord : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        main = std::make_unique<TFormMainTivalo>();
        FormMainTivalo = main.get();
        UsePort(port);  // the main window claims the line for its own port
    }
    void TearDown() override
    {
        FormMainTivalo = nullptr;
        main.reset();
        ShellTest::TearDown();
    }

    VisitLog Journal()
    {
        VisitLog log;
        QString error;
        EXPECT_TRUE(ReadVisitJournal(AppJournal().Path(), log, error)) << error.toStdString();
        return log;
    }

    std::unique_ptr<TFormMainTivalo> main;
};

TEST_F(VisitRecord, JournalKeepsEachActionWithItsOutcome)
{
    TFormPib pib;
    pib.show();
    port.Faults().AddFor(Cmd::WritePib, fpsim::Fault::Refuse());
    pib.LEditPib->setText(QStringLiteral("111111111"));
    QTest::mouseClick(pib.ButtonUpisi, Qt::LeftButton);
    pib.LEditPib->setText(QStringLiteral("222222222"));
    QTest::mouseClick(pib.ButtonUpisi, Qt::LeftButton);

    // The fiscal memory dump, stopped by the user at its tenth block.
    TFormServMenuTest menu;
    menu.show();
    dialogs.stopAtStep = 10;
    QTest::keyClick(&menu, '9');

    const VisitLog log = Journal();
    ASSERT_EQ(log.actions.size(), 3u);
    EXPECT_EQ(log.actions[0].action, "Upis PIB 111111111");
    EXPECT_EQ(log.actions[0].outcome, VisitOutcome::Refused);
    EXPECT_FALSE(log.actions[0].detail.isEmpty());  // the printer's reason
    EXPECT_EQ(log.actions[1].action, "Upis PIB 222222222");
    EXPECT_EQ(log.actions[1].outcome, VisitOutcome::Done);
    EXPECT_EQ(log.actions[2].action, QStringLiteral("Čitanje fiskalne memorije"));
    EXPECT_EQ(log.actions[2].outcome, VisitOutcome::Stopped);
    // In the files directory, under the run's own name.
    EXPECT_TRUE(QFileInfo(AppJournal().Path()).fileName().startsWith("Poseta_"));
    EXPECT_EQ(QFileInfo(AppJournal().Path()).absolutePath(), FilesDir());
}

TEST_F(VisitRecord, ALineCutByACrashIsLeftOutAndControlBytesStayInTheirLine)
{
    RecordVisit(QStringLiteral("Upis PIB 123456789"), VisitOutcome::Done);
    RecordVisit(QStringLiteral("Upis\nzaglavlja"), VisitOutcome::Refused, QStringLiteral("red 1\r\tgreška"));
    {
        QFile f(AppJournal().Path());
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write("A\t2025-03-05 14:02:00\tdo");  // the crash came here
    }
    VisitLog log = Journal();
    ASSERT_EQ(log.actions.size(), 2u);
    EXPECT_EQ(log.actions[1].action, "Upis zaglavlja");
    EXPECT_EQ(log.actions[1].detail, QStringLiteral("red 1  greška"));
    // The journal goes on after the crash (fpctl continues a recent one):
    // the next line stays whole.
    RecordVisit(QStringLiteral("Upis sata"), VisitOutcome::Done);
    log = Journal();
    ASSERT_EQ(log.actions.size(), 3u);
    EXPECT_EQ(log.actions[2].action, "Upis sata");
}

// The journal is the tool's own file for people to read: UTF-8 with the
// system's line end, so `cat` shows the letters. Old journals in code page
// 1250 (CR LF) still read back.
TEST_F(VisitRecord, JournalIsUtf8AndOldCodePage1250JournalsStillReadBack)
{
    RecordVisit(QStringLiteral("Čitanje fiskalne memorije"), VisitOutcome::Done, QStringLiteral("Đurđevo, Šabac"));
    QFile f(AppJournal().Path());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
#ifdef Q_OS_WIN
    const QByteArray eol = "\r\n";
#else
    const QByteArray eol = "\n";
#endif
    EXPECT_TRUE(bytes.contains("\tdone\t\xC4\x8Citanje fiskalne memorije\t\xC4\x90ur\xC4\x91" "evo, \xC5\xA0"
                               "abac" + eol))
        << bytes.toStdString();
    EXPECT_EQ(bytes.count('\r'), eol.count('\r') * bytes.count('\n'));

    const QString old = dir.filePath(QStringLiteral("Poseta_20240101_080000.txt"));
    QFile o(old);
    ASSERT_TRUE(o.open(QIODevice::WriteOnly));
    o.write("A\t2024-01-01 08:00:00\trefused\t\xC8itanje \x8Eurnala\t\xD0ur\xF0" "evo\r\n");
    o.close();
    VisitLog log;
    QString error;
    ASSERT_TRUE(ReadVisitJournal(old, log, error)) << error.toStdString();
    ASSERT_EQ(log.actions.size(), 1u);
    EXPECT_EQ(log.actions[0].action, QStringLiteral("Čitanje Žurnala"));
    EXPECT_EQ(log.actions[0].detail, QStringLiteral("Đurđevo"));
    EXPECT_EQ(log.actions[0].outcome, VisitOutcome::Refused);
}

// Only names of the journal's own pattern are journals: a file named by
// hand never passes for the newest visit.
TEST_F(VisitRecord, OnlyTheJournalsOwnNamesCount)
{
    RecordVisit(QStringLiteral("Upis sata"), VisitOutcome::Done);
    const QString own = AppJournal().Path();
    for (const char* name : {"Poseta_zzz.txt", "Poseta_99999999_999999x.txt", "Poseta_20991231_235959.txt.bak",
                             "Poseta_2099123_235959.txt"}) {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("A\t2099-12-31 23:59:59\tdone\tLazni posao\t\n");
    }
    const auto names = [] {
        QStringList out;
        for (const QString& path : JournalPaths())
            out << QFileInfo(path).fileName();
        return out;
    };
    const QString ownName = QFileInfo(own).fileName();
    EXPECT_EQ(names(), QStringList{ownName});
    EXPECT_EQ(QFileInfo(LatestJournalPath()).fileName(), ownName);
    // A second run's journal within the same second counts, newest first.
    const QString secondName = QFileInfo(own).completeBaseName() + QStringLiteral("_2.txt");
    ASSERT_TRUE(QFile(own).copy(dir.filePath(secondName)));
    EXPECT_EQ(names(), (QStringList{secondName, ownName}));
    VisitLog visit;
    ASSERT_TRUE(FindLastVisit(visit));
    EXPECT_EQ(visit.actions[0].action, QStringLiteral("Upis sata"));
}

TEST_F(VisitRecord, RecordHoldsThePrinterTheActionsAndTheSerbianLetters)
{
    if (!HavePdftotext())
        GTEST_SKIP() << "pdftotext (poppler-utils) is missing";
    Printer().MakeFiscalized("123456", "123456789");
    RecordVisit(QStringLiteral("Upis PIB 123456789"), VisitOutcome::Refused, QStringLiteral("nije u servisnom režimu"));
    RecordVisit(QStringLiteral("Dnevni izveštaj (Z)"), VisitOutcome::Done);
    const ServiceRecordData d =
        GatherServiceRecord(layer.get(), 0, QStringLiteral("Đorđe Žikić"), QStringLiteral("Servis d.o.o."),
                            QStringLiteral("Čačak, Ćuprija, Šabac, Žabalj, Đurđevo"));
    EXPECT_EQ(d.source, ServiceRecordData::Source::Fresh);
    const QString name = ServiceRecordFileName(0, d);
    EXPECT_TRUE(name.startsWith("AG123456_Zapisnik_")) << name.toStdString();
    EXPECT_TRUE(name.endsWith(".pdf"));
    ASSERT_EQ(WriteServiceRecord(name, d), QString());
    const QString text = PdfText(TextFilePath(name));
    for (const char* expected : {"Zapisnik o servisu", "FP-550 (AG)", "AG123456", "123456789", "Upis PIB 123456789",
                                 "odbijeno", "Dnevni izveštaj (Z)", "urađeno", "Čačak, Ćuprija, Šabac, Žabalj, Đurđevo",
                                 "Đorđe Žikić", "pročitani iz štampača"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
}

// The record's font comes with the program (Windows has no DejaVu Sans):
// the PDF embeds it whatever the system's fonts are.
TEST_F(VisitRecord, TheRecordEmbedsItsOwnFont)
{
    const ServiceRecordData d = GatherServiceRecord(layer.get(), 0, QStringLiteral("Đorđe Žikić"),
                                                    QStringLiteral("Servis d.o.o."), QStringLiteral("Čačak"));
    const QString name = ServiceRecordFileName(0, d);
    ASSERT_EQ(WriteServiceRecord(name, d), QString());
    QFile pdf(TextFilePath(name));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.readAll().contains("DejaVuSans"));
}

TEST_F(VisitRecord, WithThePrinterGoneTheRecordUsesTheLastIdentificationAndSaysSo)
{
    if (!HavePdftotext())
        GTEST_SKIP() << "pdftotext (poppler-utils) is missing";
    Printer().MakeFiscalized("123456", "123456789");
    // The identification's own reads are what the journal keeps; its report
    // goes to a port where nothing listens.
    const AppSettingsData saved = AppSettings();
    AppSettingsData s = saved;
    s.diagBaseUrl = QStringLiteral("http://127.0.0.1:1");
    SetAppSettings(s);
    HttpClient client;
    IdentifyFP(*layer, 0, "sim", client);
    SetAppSettings(saved);
    RecordVisit(QStringLiteral("Upis poreskih stopa"), VisitOutcome::Done);
    // A restart, and the printer no longer answers.
    AppJournal().Restart();
    port.Faults().Add(fpsim::Fault::Silence(), 1000);
    const ServiceRecordData d =
        GatherServiceRecord(layer.get(), 0, QStringLiteral("Serviser"), QString(), QStringLiteral("Radnja"));
    EXPECT_EQ(d.source, ServiceRecordData::Source::LastIdentification);
    const QString path = TextFilePath(ServiceRecordFileName(0, d));
    ASSERT_EQ(WriteServiceRecord(path, d), QString());
    const QString text = PdfText(path).simplified();
    for (const char* expected :
         {"nije dostupan", "poslednje identifikacije", "AG123456", "123456789", "Upis poreskih stopa"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
}

// The next shop's printer, read fresh, is not given the last shop's actions;
// nor is the last shop's printer described by a later identification of another.
TEST_F(VisitRecord, AVisitIsNeverGivenToAnotherPrinter)
{
    Printer().MakeFiscalized("123456", "123456789");
    PrinterFacts shopA;
    ASSERT_TRUE(ReadPrinterFacts(*layer, 0, shopA));
    AppJournal().RecordFacts(shopA);
    RecordVisit(QStringLiteral("Upis poreskih stopa"), VisitOutcome::Done);
    // A restart at the next shop: its printer is identified, nothing done yet.
    AppJournal().Restart();
    PrinterFacts shopB = shopA;
    shopB.ibfm = QStringLiteral("AG654321");
    AppJournal().RecordFacts(shopB);

    VisitLog visit;
    ASSERT_TRUE(FindLastVisit(visit));
    ASSERT_TRUE(visit.facts.has_value());
    EXPECT_EQ(visit.facts->ibfm, "AG123456");
    EXPECT_EQ(visit.actions.size(), 1u);

    Printer().MakeFiscalized("654321", "987654321");
    const ServiceRecordData d = GatherServiceRecord(layer.get(), 0, QString(), QString(), QString());
    EXPECT_EQ(d.source, ServiceRecordData::Source::Fresh);
    EXPECT_EQ(d.facts.ibfm, "AG654321");
    EXPECT_TRUE(d.actions.empty());
    EXPECT_EQ(d.otherPrinter, "AG123456");
}

// A printer that does not give its IBFM is not given the actions of the
// printer the last journal names: it may be another shop's. The record
// says why the work is missing.
TEST_F(VisitRecord, APrinterWhoseIbfmIsUnreadGetsNoOtherPrintersActions)
{
    Printer().MakeFiscalized("123456", "123456789");
    PrinterFacts shopA;
    ASSERT_TRUE(ReadPrinterFacts(*layer, 0, shopA));
    AppJournal().RecordFacts(shopA);
    RecordVisit(QStringLiteral("Upis poreskih stopa"), VisitOutcome::Done);
    AppJournal().Restart();
    // The next printer answers its clock, but not command 90.
    port.Faults().AddFor(Cmd::DeviceInfo, fpsim::Fault::Refuse(), 1000);
    const ServiceRecordData d =
        GatherServiceRecord(layer.get(), 0, QStringLiteral("Serviser"), QString(), QStringLiteral("Radnja"));
    port.Faults().Clear();
    ASSERT_EQ(d.source, ServiceRecordData::Source::Fresh);
    EXPECT_TRUE(d.facts.ibfm.isEmpty());
    EXPECT_TRUE(d.actions.empty());
    EXPECT_EQ(d.otherPrinter, "AG123456");
    // Nor does the printer that did not say who it is describe shop A's
    // visit afterwards: its identification is of no known printer.
    VisitLog visit;
    ASSERT_TRUE(FindLastVisit(visit));
    ASSERT_TRUE(visit.facts.has_value());
    EXPECT_EQ(visit.facts->ibfm, "AG123456");

    if (!HavePdftotext())
        GTEST_SKIP() << "pdftotext (poppler-utils) is missing";
    const QString path = TextFilePath(ServiceRecordFileName(0, d));
    ASSERT_EQ(WriteServiceRecord(path, d), QString());
    const QString text = PdfText(path).simplified();
    EXPECT_TRUE(text.contains(QStringLiteral("IBFM ovog štampača nije pročitan"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("AG123456"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Upis poreskih stopa"))) << text.toStdString();
}

// A PC whose clock was once ahead left a journal named in the future: the
// newest visit is the one whose lines are newest, and a time later than now
// is trusted neither in a name nor inside.
TEST_F(VisitRecord, TheNewestVisitIsChosenByTheTimesInsideAndNeverByATimeAhead)
{
    FixedClock clock;  // 05.03.2015 14:07:09
    SetAppClock(&clock);
    const QDateTime now = clock.now;
    clock.now = now.addSecs(-3600);
    RecordVisit(QStringLiteral("Posao danas"), VisitOutcome::Done);
    const QString today = QFileInfo(AppJournal().Path()).fileName();
    clock.now = now;
    const struct {
        const char* name;
        QDateTime inside;
        const char* chosen;
    } cases[] = {
        {"Poseta_20991231_235959.txt", now.addDays(-7), "Posao danas"},                                // name ahead
        {"Poseta_20991231_235959.txt", QDateTime(QDate(2099, 12, 31), QTime(23, 59, 59)), "Posao danas"},  // all ahead
        {"Poseta_20150305_140710.txt", now.addDays(-7), "Posao danas"},  // one second ahead, older inside
        {"Poseta_20150101_000000.txt", now.addSecs(-600), "Stari naziv, nov posao"},  // older name, newer lines
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name + (" " + c.inside.toString(Qt::ISODate).toStdString()));
        const QString other = dir.filePath(QString::fromLatin1(c.name));
        {
            QFile f(other);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("A\t" + c.inside.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8() +
                    "\tdone\tStari naziv, nov posao\t\n");
        }
        VisitLog visit;
        ASSERT_TRUE(FindLastVisit(visit));
        ASSERT_FALSE(visit.actions.empty());
        EXPECT_EQ(visit.actions.back().action, QString::fromUtf8(c.chosen));
        // fpctl goes on in a recent journal only under a name not ahead of now.
        EXPECT_NE(QFileInfo(LatestJournalPath()).fileName(), QStringLiteral("Poseta_20991231_235959.txt"));
        EXPECT_NE(QFileInfo(LatestJournalPath()).fileName(), QStringLiteral("Poseta_20150305_140710.txt"));
        ASSERT_TRUE(QFile::remove(other));
    }
    EXPECT_EQ(QFileInfo(LatestJournalPath()).fileName(), today);
    SetAppClock(nullptr);
}

// A tax mask that could not be read says so, as the clock does; it never
// lists every group as in use.
TEST_F(VisitRecord, AnUnreadTaxMaskIsShownUnreadNotAsEveryGroupInUse)
{
    Printer().MakeFiscalized("123456", "123456789");
    port.Faults().AddFor(Cmd::TaxGroups, fpsim::Fault::Refuse(), 1000);
    const ServiceRecordData d =
        GatherServiceRecord(layer.get(), 0, QStringLiteral("Serviser"), QString(), QStringLiteral("Radnja"));
    port.Faults().Clear();
    ASSERT_EQ(d.source, ServiceRecordData::Source::Fresh);
    EXPECT_TRUE(d.facts.taxGroups.isEmpty());
    EXPECT_EQ(d.facts.taxRates.size(), 9);
    if (!HavePdftotext())
        GTEST_SKIP() << "pdftotext (poppler-utils) is missing";
    const QString path = TextFilePath(ServiceRecordFileName(0, d));
    ASSERT_EQ(WriteServiceRecord(path, d), QString());
    const QString text = PdfText(path).simplified();
    EXPECT_TRUE(text.contains(QStringLiteral("uključene grupe: nije pročitano; stope:"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("nijedna grupa nije uključena"))) << text.toStdString();
}

// The time column holds a date and a time whole: a date broken over two
// lines reads as another date.
TEST_F(VisitRecord, TheTimeColumnKeepsEachDateAndTimeWhole)
{
    if (!HavePdftotext())
        GTEST_SKIP() << "pdftotext (poppler-utils) is missing";
    FixedClock clock(QDateTime(QDate(2026, 12, 28), QTime(23, 58, 8)));
    SetAppClock(&clock);
    RecordVisit(QStringLiteral("Upis sata"), VisitOutcome::Done);
    clock.now = clock.now.addSecs(300);  // past midnight: a second date
    RecordVisit(QStringLiteral("Upis PIB 123456789"), VisitOutcome::NotAnswered,
                QStringLiteral("Stampac je prestao da se javlja"));
    const ServiceRecordData d = GatherServiceRecord(nullptr, 0, QStringLiteral("Serviser"), QString(),
                                                    QStringLiteral("Radnja"));
    SetAppClock(nullptr);
    ASSERT_EQ(d.actions.size(), 2u);
    const QString path = TextFilePath(ServiceRecordFileName(0, d));
    ASSERT_EQ(WriteServiceRecord(path, d), QString());
    const QString text = PdfText(path);
    for (const char* whole : {"28.12.2026.", "23:58:08", "29.12.2026.", "00:03:08", "odgovora"})
        EXPECT_TRUE(text.contains(QString::fromLatin1(whole))) << whole << "\n" << text.toStdString();
}

// Read fresh, a hostile printer's CR and LF never split a value's row nor
// forge one: every value is one row, in the record as in the journal.
TEST_F(VisitRecord, AHostilePrinterReadFreshGivesOneRowPerValue)
{
    if (!HavePdftotext())
        GTEST_SKIP() << "pdftotext (poppler-utils) is missing";
    Printer().MakeFiscalized("123456", "12\r\n34567");
    Printer().SetFirmware("3.2\r\nIBFM", "\nAB12");
    Printer().SetHeaderLine(0, "RADNJA\r\nZaglavlje");
    Printer().SetHeaderLine(1, "ULICA\x01\x1B[31mCRVENO");
    const ServiceRecordData d =
        GatherServiceRecord(layer.get(), 0, QStringLiteral("Serviser"), QString(), QStringLiteral("Radnja"));
    ASSERT_EQ(d.source, ServiceRecordData::Source::Fresh);
    // The facts themselves, as the record shows them and the journal keeps them.
    const QStringList values = QStringList{d.facts.firmware, d.facts.pib} + d.facts.headerLines;
    for (const QString& v : values)
        for (QChar c : v)
            EXPECT_GE(c.unicode(), 0x20u) << v.toStdString();
    VisitLog log;
    QString error;
    ASSERT_TRUE(ReadVisitJournal(AppJournal().Path(), log, error));
    ASSERT_TRUE(log.facts.has_value());
    EXPECT_EQ(log.facts->firmware, d.facts.firmware);
    EXPECT_EQ(log.facts->pib, d.facts.pib);
    EXPECT_EQ(log.facts->headerLines, d.facts.headerLines);

    const QString path = TextFilePath(ServiceRecordFileName(0, d));
    ASSERT_EQ(WriteServiceRecord(path, d), QString());
    const QStringList lines = PdfText(path).split(QLatin1Char('\n'));
    // Each value whole on the row of its label.
    const struct {
        const char* label;
        const char* value;
    } rows[] = {{"Firmware", "3.2 IBFM"}, {"PIB", "12 34567"}, {"Zaglavlje", "RADNJA Zaglavlje"}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.label);
        int labelled = 0;
        for (const QString& line : lines) {
            const QString plain = line.simplified();
            if (!plain.startsWith(QString::fromLatin1(r.label) + QLatin1Char(' ')))
                continue;
            ++labelled;
            EXPECT_TRUE(plain.contains(QString::fromLatin1(r.value))) << plain.toStdString();
        }
        // No row forged under the label's name from a value's line break.
        EXPECT_EQ(labelled, 1) << PdfText(path).toStdString();
    }
    // The second header line is the next row, its control bytes blanks.
    const QString text = PdfText(path).simplified();
    EXPECT_TRUE(text.contains(QStringLiteral("RADNJA Zaglavlje ULICA [31mCRVENO"))) << text.toStdString();
}

// A long text wraps and goes on over the next pages; not a word is dropped.
TEST_F(VisitRecord, ALongShopTextComesOutWhole)
{
    if (!HavePdftotext())
        GTEST_SKIP() << "pdftotext (poppler-utils) is missing";
    QStringList words;
    for (int i = 1; i <= 1500; ++i)
        words << QStringLiteral("reč%1").arg(i);
    // And one word far wider than the page, which must break somewhere.
    const QString wide = QString(400, QLatin1Char('W'));
    RecordVisit(QStringLiteral("Upis linija zaglavlja"), VisitOutcome::Refused, words.mid(0, 300).join(' '));
    const ServiceRecordData d = GatherServiceRecord(layer.get(), 0, QStringLiteral("Serviser"), QString(),
                                                    words.join(QLatin1Char(' ')) + QLatin1Char(' ') + wide);
    const QString path = TextFilePath(ServiceRecordFileName(0, d));
    ASSERT_EQ(WriteServiceRecord(path, d), QString());
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    // Every word, in order, the shop's and the action's note's.
    const QStringList got = text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    qsizetype at = 0;
    for (const QString& w : words) {
        at = got.indexOf(w, at);
        ASSERT_GE(at, 0) << w.toStdString() << " is missing";
    }
    EXPECT_EQ(text.count(QLatin1Char('W')), wide.size());
    EXPECT_EQ(got.count(QStringLiteral("reč300")), 2);  // the shop's and the note's
    // The pages are numbered as they go on.
    EXPECT_TRUE(text.contains(QStringLiteral("strana 3"))) << text.toStdString();
}

TEST_F(VisitRecord, FpctlMakesTheRecordOfTheLastVisit)
{
    const char* bin = std::getenv("FP_BIN_DIR");
    if (!bin || !HavePdftotext())
        GTEST_SKIP() << "needs FP_BIN_DIR (ctest) and pdftotext";
    RecordVisit(QStringLiteral("Upis linija zaglavlja"), VisitOutcome::Done);
    QFile ini(dir.filePath(QStringLiteral("t.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write(("[files]\ndir=" + dir.path().toUtf8() + "\n[service]\ntechnician=Đorđe\nfirm=Šumadija\n"));
    ini.close();
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("FP_SETTINGS"), ini.fileName());
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    p.setProcessEnvironment(env);
    p.start(QString::fromLatin1(bin) + QStringLiteral("/tools/fpctl"),
            {QStringLiteral("record"), QStringLiteral("--shop"), QStringLiteral("Čačak")});
    ASSERT_TRUE(p.waitForFinished(60000));
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_EQ(p.exitCode(), 0) << out.toStdString() << p.readAllStandardError().toStdString();
    EXPECT_TRUE(out.contains("printer=none")) << out.toStdString();  // no --port, nothing identified
    const QString file = out.section(QStringLiteral("file="), 1).section(QLatin1Char('\n'), 0, 0);
    EXPECT_TRUE(QFileInfo(file).fileName().startsWith("AG_Zapisnik_")) << file.toStdString();
    const QString text = PdfText(file);
    for (const char* expected : {"Upis linija zaglavlja", "Đorđe", "Šumadija", "Čačak"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
}

}  // namespace
