// The visit journal (what was done, with its outcome, one line each) and the
// service record made from it as a PDF: text read back with pdftotext.
#include <gtest/gtest.h>

#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <cstdlib>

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
        FPPort = &port;  // the main window claims the line for its own port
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
