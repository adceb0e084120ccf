// Shop profiles on the virtual printer: the round trip from one printer to
// another, the dry run that only reads, the files refused whole, the apply's
// report after a refusal and after a stop, and the window driven by keys.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPlainTextEdit>
#include <QApplication>
#include <QPushButton>
#include <QTest>
#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

#include "ArticleData.h"
#include "LogoPicture.h"
#include "LogoUpload.h"
#include "P10_ServMenuPodes.h"
#include "ProfileJobs.h"
#include "ProfileWindow.h"
#include "ShellFixture.h"
#include "VisitJournal.h"
#include "WriteFaults.h"

namespace {

using Profile::ShopProfile;

// Stops the job from its k-th step on (counted from 1).
class StopAt : public JobProgress {
public:
    explicit StopAt(int k) : k_(k) {}
    void Report(int, int, const char*) override { ++steps_; }
    bool StopRequested() override { return k_ > 0 && steps_ >= k_; }

private:
    int k_;
    int steps_ = 0;
};

class Profiles : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        // Latin with the printer's letters, a Cyrillic line, and taxes that
        // differ from what a printer leaves the factory with.
        Printer().SetHeaderLine(0,
                                "PRODAVNICA \xDE"
                                "ARAC");                     // Š as the printer keeps it
        Printer().SetHeaderLine(1, "\xD5\xC2\xC0\xCB\xC0");  // ХВАЛА in 1251
        Printer().SetHeaderLine(7, "Kraj");
        Printer().SetTaxGroups("110110001", {0, 800, 0, 2000, 1000, 0, 0, 0, 1500});
        port.Printer().ClearCommands();
    }

    QString Write(const QString& name, const QByteArray& bytes)
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }

    // Plans and applies on the printer on the command layer's line.
    Profile::ApplyReport PlanAndApply(const ShopProfile& p, JobProgress& progress)
    {
        Profile::Plan plan;
        QString error;
        SilentProgress silent;
        EXPECT_TRUE(Profile::PlanProfile(*layer, p, false, silent, plan, error)) << error.toStdString();
        return Profile::ApplyProfile(*layer, p, plan, false, progress);
    }

    static ShopProfile WithArticles(int count)
    {
        ShopProfile p;
        for (int n = 1; n <= count; ++n)
            p.articles.push_back({n, "Artikal " + std::to_string(n), "12.50", 3});
        return p;
    }

    // A profile of ten header lines, line i holding text (as JSON writes it).
    static QByteArray HeaderJson(int i, const char* text)
    {
        QByteArray json = "{\"format\":1,\"header\":[";
        for (int k = 0; k < 10; ++k)
            json += QByteArray(k ? "," : "") + "{\"text\":\"" + (k == i ? QByteArray(text) : QByteArray()) + "\"}";
        return json + "]}";
    }

    bool OnlyReads()
    {
        for (const std::string& c : Received()) {
            const bool read = c.rfind("43 I", 0) == 0 || c == "83" || c == "97" || c.rfind("107 R", 0) == 0;
            if (!read)
                return false;
        }
        return true;
    }
};

TEST_F(Profiles, RoundTripFromOnePrinterToAnEmptyOneGivesTheSameProfile)
{
    ShopProfile captured;
    QString error;
    ASSERT_TRUE(Profile::CaptureProfile(*layer, captured, error)) << error.toStdString();
    EXPECT_EQ((*captured.header)[0].text, QString::fromUtf8("PRODAVNICA ŠARAC"));
    EXPECT_EQ((*captured.header)[1], (Profile::HeaderLine{QString::fromUtf8("ХВАЛА"), 1251}));
    const QString file = dir.filePath("radnja.json");
    ASSERT_EQ(Profile::SaveProfile(file, captured), QString());

    fpsim::SimPort second{fpsim::SimPort::Timing::Instant};
    UsePort(second);
    ShopProfile loaded;
    ASSERT_TRUE(Profile::LoadProfile(file, 0, loaded, error)) << error.toStdString();
    EXPECT_EQ(loaded, captured);
    SilentProgress progress;
    const Profile::ApplyReport report = PlanAndApply(loaded, progress);
    EXPECT_TRUE(report.Succeeded()) << report.Text().toStdString();
    // Lines 1, 2 and 8 and the taxes differ; the seven others were equal.
    EXPECT_EQ(report.written.size(), 4);
    EXPECT_EQ(report.skipped, 7);
    EXPECT_EQ(second.Model().HeaderLine(0),
              "PRODAVNICA \xDE"
              "ARAC");

    ShopProfile again;
    ASSERT_TRUE(Profile::CaptureProfile(*layer, again, error));
    EXPECT_EQ(again, captured);
    // The same profile once more: nothing left to write.
    second.Printer().ClearCommands();
    const Profile::ApplyReport twice = PlanAndApply(loaded, progress);
    EXPECT_TRUE(twice.written.isEmpty());
    EXPECT_EQ(twice.skipped, 11);
    UsePort(port);
}

TEST_F(Profiles, DryRunSendsOnlyReadsAndListsEveryChange)
{
    ShopProfile p = WithArticles(3);
    Profile::HeaderLines lines;
    lines[0] = {QStringLiteral("NOVA RADNJA"), 1250};
    p.header = lines;
    p.taxes = Profile::Taxes{"010110000", {"0.00", "0.00", "0.00", "20.00", "10", "0.00", "0.00", "0.00", "0.00"}};
    p.logo = Profile::Logo{{}, LogoRowTexts({})};
    p.articles.push_back({7, "Sedmi", "1.00", 1});
    ASSERT_TRUE(Printer().Articles().empty());
    layer->ProgramArticle(ArticleData::Program(static_cast<char>(0xC3), 2, "3.00", "Vec postoji"));
    port.Printer().ClearCommands();

    Profile::Plan plan;
    QString error;
    SilentProgress progress;
    ASSERT_TRUE(Profile::PlanProfile(*layer, p, true, progress, plan, error)) << error.toStdString();
    EXPECT_TRUE(OnlyReads()) << ::testing::PrintToString(Received());
    EXPECT_EQ(Received().size(), 10u + 2u + 4u);
    EXPECT_EQ(plan.existing, std::vector<int>{2});
    const QString listing = plan.Listing(p).join(QLatin1Char('\n'));
    EXPECT_TRUE(listing.contains(QStringLiteral("zaglavlje, linija 1: \"PRODAVNICA ŠARAC\" -> \"NOVA RADNJA\"")))
        << listing.toStdString();
    EXPECT_TRUE(listing.contains(QStringLiteral("stopa grupe 2 (Г): 8.00 -> 0.00")));
    EXPECT_FALSE(listing.contains(QStringLiteral("grupe Е")));  // "10" is the printer's 10.00
    EXPECT_TRUE(listing.contains(QStringLiteral("ne moze da se procita")));
    EXPECT_TRUE(listing.contains(QStringLiteral("(PLU): 2")));
}

TEST_F(Profiles, AnArticleInAGroupThatWillNotBeActiveRefusesTheProfileBeforeAnyWrite)
{
    ShopProfile p = WithArticles(2);
    p.articles[1].group = 5;  // Ж: not active on the printer, and the profile has no taxes
    Profile::Plan plan;
    QString error;
    SilentProgress progress;
    EXPECT_FALSE(Profile::PlanProfile(*layer, p, false, progress, plan, error));
    EXPECT_TRUE(error.contains(QStringLiteral("Ж"))) << error.toStdString();
    EXPECT_TRUE(OnlyReads());
    // With taxes that switch Ж on the profile is good.
    p.taxes = Profile::Taxes{"000101000", {"0", "0", "0", "20", "0", "20", "0", "0", "0"}};
    EXPECT_TRUE(Profile::PlanProfile(*layer, p, false, progress, plan, error)) << error.toStdString();
}

// A read the printer refuses ends the dry run: the message says nothing was written.
TEST_F(Profiles, ARefusedReadEndsTheDryRunAndSaysNothingWasWritten)
{
    ShopProfile p = WithArticles(1);
    Profile::HeaderLines lines;
    p.header = lines;
    port.Faults().AddFor(43, fpsim::Fault::Refuse());
    Profile::Plan plan;
    QString error;
    SilentProgress progress;
    EXPECT_FALSE(Profile::PlanProfile(*layer, p, true, progress, plan, error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("Provera profila nije uspela; nista nije upisano u FP.\nKomanda 43, linija 1")))
        << error.toStdString();
    EXPECT_TRUE(OnlyReads());
}

TEST_F(Profiles, BadFilesAreRefusedWholeNamingTheLineOrKey)
{
    const QByteArray line31 = QByteArray(31, 'x');
    const struct {
        const char* name;
        QByteArray bytes;
        const char* named;
    } cases[] = {
        {"broken.json", "{\n\"format\": 1,\n\"header\": [\n}", "red 4"},
        {"noformat.json", "{\"articles\": []}", "format"},
        {"format2.json", "{\"format\": 2}", "format"},
        {"long.json",
         "{\"format\":1,\"header\":[{\"text\":\"a\"},{\"text\":\"" + line31 +
             "\"},{\"text\":\"\"},{\"text\":\"\"},{\"text\":\"\"},{\"text\":\"\"},{\"text\":\"\"},{\"text\":\"\"},"
             "{\"text\":\"\"},{\"text\":\"\"}]}",
         "header[1].text"},
        {"comma.json",
         "{\"format\":1,\"taxes\":{\"mask\":\"010000000\",\"rates\":[\"0\",\"20,5\",\"0\",\"0\",\"0\",\"0\",\"0\","
         "\"0\","
         "\"0\"]}}",
         "taxes.rates[1]"},
        {"price.json", "{\"format\":1,\"articles\":[{\"plu\":1,\"name\":\"A\",\"price\":\"1.x\",\"tax\":\"Г\"}]}",
         "articles[0]"},
        {"plu.json", "{\"format\":1,\"articles\":[{\"plu\":65024,\"name\":\"A\",\"price\":\"1\",\"tax\":\"Г\"}]}",
         "PLU 65024"},
        {"twice.json",
         "{\"format\":1,\"articles\":[{\"plu\":5,\"name\":\"A\",\"price\":\"1\",\"tax\":\"Г\"},"
         "{\"plu\":5,\"name\":\"B\",\"price\":\"1\",\"tax\":\"Г\"}]}",
         "articles[1]"},
        {"letter.json", "{\"format\":1,\"articles\":[{\"plu\":1,\"name\":\"A\",\"price\":\"1\",\"tax\":\"B\"}]}",
         "articles[0]"},
        {"short.csv", "PLU;naziv;cena;poreska grupa\n1;Hleb;45,00;Г\n2;Mleko;99\n", "red 3"},
        {"price.csv", "1;Hleb;45,00;Г\n2;Mleko;9x9;Г\n", "red 2"},
        {"zero.csv", "1;Hleb;0;Г\n", "red 1"},
        {"plu.csv", "0;Hleb;1;Г\n", "red 1"},
        {"twice.csv", "1;Hleb;1;Г\n\n1;Kifla;1;Г\n", "red 3"},
        {"comma.csv", "1;\"Hleb, beli\";1;Г\n", "red 1"},
        // Control bytes in a header line would reach command 43 as they are.
        {"newline.json", HeaderJson(0, "HDR\\nLINE"), "header[0].text"},
        {"etx.json", HeaderJson(1, "X\\u0001\\u0003Y"), "header[1].text"},
        {"c1.json", HeaderJson(9, "X\\u0085Y"), "header[9].text"},
    };
    for (const auto& c : cases) {
        const QString path = Write(QString::fromLatin1(c.name), c.bytes);
        ShopProfile p;
        QString error;
        EXPECT_FALSE(Profile::LoadProfile(path, 0, p, error)) << c.name;
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.named))) << c.name << ": " << error.toStdString();
        EXPECT_TRUE(error.contains(QStringLiteral("nista nije poslato"))) << c.name;
    }
    EXPECT_TRUE(Received().empty());
}

// The first line is skipped only when it is the header; any other first
// line is an article and is checked like the rest (a bad PLU in the first
// line must not vanish as a "header").
TEST_F(Profiles, CsvFirstLineIsTheHeaderOnlyWhenItNamesTheFields)
{
    const struct {
        const char* name;
        QByteArray bytes;
        int articles;         // read, or -1: refused
        const char* named;    // refused: the line named
    } cases[] = {
        {"header exact", "PLU;naziv;cena;poreska grupa\n1;Hleb;45,50;E\n", 1, ""},
        {"header in other case and spacing", " plu ; NAZIV;Cena ;Poreska  Grupa;;\r\n1;Hleb;45,50;E\r\n", 1, ""},
        {"header after blank lines", "\n\nPLU;naziv;cena;poreska grupa\n1;Hleb;45,50;E\n", 1, ""},
        {"no header", "1;Hleb;45,50;E\n2;Mleko;99;E\n", 2, ""},
        {"letter O for zero in the first PLU", "1O;Hleb;45,50;E\n2;Mleko;99;E\n", -1, "red 1"},
        {"first line of words that are not the header", "Artikal;Hleb;45,50;E\n", -1, "red 1"},
        {"header with a field missing", "PLU;naziv;cena\n1;Hleb;45,50;E\n", -1, "red 1"},
        {"header with another name", "PLU;naziv;cena;grupa\n1;Hleb;45,50;E\n", -1, "red 1"},
        {"header twice", "PLU;naziv;cena;poreska grupa\nPLU;naziv;cena;poreska grupa\n", -1, "red 2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ShopProfile p;
        QString error;
        const bool read = Profile::LoadProfile(Write(QStringLiteral("prvi.csv"), c.bytes), 0, p, error);
        ASSERT_EQ(read, c.articles >= 0) << error.toStdString();
        if (read)
            EXPECT_EQ(static_cast<int>(p.articles.size()), c.articles);
        else
            EXPECT_TRUE(error.contains(QString::fromLatin1(c.named) + QLatin1Char(':'))) << error.toStdString();
    }
    EXPECT_TRUE(Received().empty());
}

// A spreadsheet saves one encoding; a list pasted together from a UTF-8 and
// a code page 1250 file is refused at its first line that is not UTF-8
// rather than read with some names garbled.
TEST_F(Profiles, CsvMixingUtf8AndCodePage1250IsRefusedAtTheFirstLineThatIsNotUtf8)
{
    const struct {
        const char* name;
        QByteArray bytes;
        const char* verdict;  // "" read, else the line named
    } cases[] = {
        {"utf8 only", "1;\xC4\x8Cokolada;1;A\n2;\xC5\xA0" "e\xC4\x87" "er;1;A\n", ""},
        {"1250 only", "1;\xC8okolada;1;A\n2;\x8A" "e\xE6" "er;1;A\n", ""},
        {"ascii only", "1;Sok;1;A\n", ""},
        {"utf8 then 1250", "1;\xC4\x8Cokolada;1;A\n2;Sok;1;A\n3;\xC8okolada;1;A\n", "red 3"},
        {"1250 then utf8", "1;\xC8okolada;1;A\n2;\xC4\x8Cokolada;1;A\n", "red 1"},
        {"both in one line", "1;Sok;1;A\n2;\xC4\x8Cokolada \xC8;1;A\n", "red 2"},
        {"line ends of old Macs", "1;\xC4\x8Cokolada;1;A\r2;Sok;1;A\r3;\x8Aljiva;1;A\r", "red 3"},
        {"utf8 with bom then 1250", "\xEF\xBB\xBF" "1;\xC4\x8Cokolada;1;A\r\n2;\x8Aljiva;1;A\r\n", "red 2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ShopProfile p;
        QString error;
        const bool read = Profile::LoadProfile(Write(QStringLiteral("kodovi.csv"), c.bytes), 0, p, error);
        EXPECT_EQ(read, *c.verdict == '\0') << error.toStdString();
        if (read) {
            ASSERT_FALSE(p.articles.empty());
            // Whichever encoding: the name reaches the printer in code page 1250.
            if (p.articles[0].name != "Sok") {
                EXPECT_EQ(p.articles[0].name, "\xC8okolada");
            }
        } else {
            EXPECT_TRUE(error.contains(QString::fromLatin1(c.verdict) + QLatin1Char(':'))) << error.toStdString();
            EXPECT_TRUE(error.contains(QStringLiteral("UTF-8"))) << error.toStdString();
        }
    }
}

// Only a regular file of a bounded size is read: a device or a FIFO is
// refused before it is opened (no endless read, no wait for a writer).
TEST_F(Profiles, OnlyARegularFileOfBoundedSizeIsRead)
{
#ifdef Q_OS_UNIX  // devices and FIFOs
    const QString fifo = dir.filePath(QStringLiteral("cev.csv"));
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
#endif
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.json")));
    const QString big = dir.filePath(QStringLiteral("veliki.csv"));
    {
        QFile f(big);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(Profile::MaxProfileBytes + 1));
    }
    const QString good = Write(QStringLiteral("dobar.csv"), "1;Hleb;45,50;E\n");
    const QString atLimit = dir.filePath(QStringLiteral("granica.csv"));
    {
        // Exactly at the bound: read (a blank line padded out, one article).
        QFile f(atLimit);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        QByteArray bytes = "1;Hleb;45,50;E\n";
        bytes.append(QByteArray(Profile::MaxProfileBytes - bytes.size(), ' '));
        f.write(bytes);
    }
    const struct {
        QString path;
        bool read;
        const char* says;
    } cases[] = {
#ifdef Q_OS_UNIX
        {QStringLiteral("/dev/zero"), false, "nije obican fajl"},
        {fifo, false, "nije obican fajl"},
#endif
        {dir.filePath(QStringLiteral("folder.json")), false, "direktorijum"},
        {big, false, "16 MB"},
        {dir.filePath(QStringLiteral("nema.json")), false, "ne moze da se procita"},
        {good, true, ""},
        {atLimit, true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        ShopProfile p;
        QString error;
        EXPECT_EQ(Profile::LoadProfile(c.path, 0, p, error), c.read) << error.toStdString();
        if (!c.read) {
            EXPECT_TRUE(error.contains(QString::fromUtf8(c.says))) << error.toStdString();
            EXPECT_TRUE(error.contains(QStringLiteral("ne moze da se procita"))) << error.toStdString();
        }
    }
#ifdef Q_OS_UNIX
    // A profile's logo that is a FIFO is refused the same way, not waited on.
    ASSERT_EQ(mkfifo(QFile::encodeName(dir.filePath(QStringLiteral("cev.bmp"))).constData(), 0600), 0);
    {
        ShopProfile p;
        QString error;
        EXPECT_FALSE(Profile::LoadProfile(Write(QStringLiteral("logo.json"), "{\"format\":1,\"logo\":{\"file\":\"cev.bmp\"}}"),
                                          0, p, error));
        EXPECT_TRUE(error.contains(QStringLiteral("FIFO"))) << error.toStdString();
    }
#endif
    EXPECT_TRUE(Received().empty());
}

TEST_F(Profiles, CsvArticlesInUtf8OrCodePage1250WithOrWithoutHeader)
{
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"utf8.csv",
         "\xEF\xBB\xBFPLU;naziv;cena;poreska grupa\r\n12;\xC4\x8Cokolada;120,5;\xD0\x82\r\n3;Sok;99.90;E;;\r\n"},
        {"cp1250.csv", "12;\xC8okolada;120.50;\xD0\n3;\"Sok\";99,9;e\n"},  // Latin Đ for Ђ, e for Е
    };
    for (const auto& c : cases) {
        ShopProfile p;
        QString error;
        ASSERT_TRUE(Profile::LoadProfile(Write(QString::fromLatin1(c.name), c.bytes), 0, p, error))
            << c.name << error.toStdString();
        const std::vector<Profile::Article> want = {{12, "\xC8okolada", "120.50", 3}, {3, "Sok", "99.90", 4}};
        EXPECT_EQ(p.articles, want) << c.name;
        EXPECT_FALSE(p.header || p.taxes || p.logo);
    }
}

TEST_F(Profiles, ALogoFileBesideTheProfileIsReadAsTheLogoWindowReadsIt)
{
    QImage picture(100, 50, QImage::Format_RGB32);
    picture.fill(Qt::white);
    picture.setPixel(1, 0, qRgb(0, 0, 0));
    picture.setPixel(2, 0, qRgb(1, 1, 1));  // dark grey is not black
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("slike")));
    ASSERT_TRUE(picture.save(dir.filePath(QStringLiteral("slike/logo.bmp")), "BMP"));
    const QString file = Write(QStringLiteral("radnja.json"), "{\"format\":1,\"logo\":{\"file\":\"slike/logo.bmp\"}}");
    ShopProfile p;
    QString error;
    ASSERT_TRUE(Profile::LoadProfile(file, 0, p, error)) << error.toStdString();
    ASSERT_EQ(p.logo->rows.size(), 96u);
    EXPECT_EQ(p.logo->rows[0], "0,4" + std::string(107, '0'));
    EXPECT_EQ(p.logo->rows, LogoRowTexts(LogoDotsOf(picture)));
    // Embedded as a saved profile holds it, it reads back the same.
    ShopProfile again;
    ASSERT_TRUE(Profile::ParseProfileJson(Profile::ProfileJson(p), QString(), 0, again, error)) << error.toStdString();
    EXPECT_EQ(again.logo->rows, p.logo->rows);
}

TEST_F(Profiles, ArticlesGoOutAsTheFillSendsThem)
{
    ShopProfile p;
    p.articles = {{25, "25 Test artikal 25", "1.00", 0}};
    p.taxes = Profile::Taxes{"110110001", {"0.00", "8.00", "0.00", "20.00", "10.00", "0.00", "0.00", "0.00", "15.00"}};
    SilentProgress progress;
    const Profile::ApplyReport report = PlanAndApply(p, progress);
    EXPECT_TRUE(report.Succeeded());
    // The fill's bytes for PLU 25 with tax byte C0.
    EXPECT_EQ(Received().back(),
              "107 P\xC0"
              "25,1.00,25 Test artikal 25");
}

TEST_F(Profiles, ARefusedArticleIsReportedWithThePrintersTextAndTheRestGoesOn)
{
    const ShopProfile p = WithArticles(4);
    Profile::Plan plan;
    QString error;
    SilentProgress progress;
    ASSERT_TRUE(Profile::PlanProfile(*layer, p, false, progress, plan, error));
    port.Faults().AddFor(107, fpsim::Fault::None());
    port.Faults().AddFor(107, fpsim::Fault::Refuse());
    const Profile::ApplyReport report = Profile::ApplyProfile(*layer, p, plan, false, progress);
    EXPECT_FALSE(report.Succeeded());
    EXPECT_EQ(report.refused, QStringList{QStringLiteral("artikal PLU 2")});
    EXPECT_FALSE(report.firstError.isEmpty());
    EXPECT_EQ(report.articlePlus, (std::vector<int>{1, 3, 4}));
    const QString text = report.Text();
    EXPECT_TRUE(text.contains(QStringLiteral("PLU 1, 3-4"))) << text.toStdString();
    EXPECT_TRUE(text.contains(report.firstError));
    EXPECT_EQ(Printer().Articles().size(), 3u);
}

// A write that got no answer is not a refusal: the printer may hold it.
// It is listed as not answered, and the apply ends there.
TEST_F(Profiles, AWriteThatGotNoAnswerIsListedAsNotAnsweredNotAsRefused)
{
    const struct {
        const char* name;
        int command;     // whose frames the printer stops answering
        int answered;    // frames of it that the apply sends and are answered first
        const char* item;
    } cases[] = {
        {"tax write", 83, 0, "poreske grupe i stope"},  // lost: the printer keeps its own taxes
        {"second article", 107, 1, "artikal PLU 2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh command layer: the lost printer of the case before ended its run.
        layer = std::make_unique<CommandLayer>(WindowCommandEvents());
        SetAppPrinter(layer.get());
        UsePort(port);
        ShopProfile p = WithArticles(3);
        p.taxes = Profile::Taxes{"111111111", {"0.00", "8.00", "0.00", "20.00", "10.00", "0.00", "0.00", "0.00", "15.00"}};
        Profile::Plan plan;
        QString error;
        SilentProgress progress;
        ASSERT_TRUE(Profile::PlanProfile(*layer, p, false, progress, plan, error)) << error.toStdString();
        port.Faults().Clear();
        if (c.answered > 0)
            port.Faults().AddFor(c.command, fpsim::Fault::None(), c.answered);
        port.Faults().AddFor(c.command, fpsim::Fault::Silence(), 1000);
        const Profile::ApplyReport report = Profile::ApplyProfile(*layer, p, plan, false, progress);
        port.Faults().Clear();
        EXPECT_FALSE(report.Succeeded());
        EXPECT_TRUE(report.linkLost);
        EXPECT_TRUE(report.refused.isEmpty()) << report.refused.join(QStringLiteral("; ")).toStdString();
        EXPECT_EQ(report.unanswered, QStringList{QString::fromLatin1(c.item)});
        const QString text = report.Text();
        EXPECT_FALSE(text.contains(QStringLiteral("FP odbio"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("FP nije odgovorio (mozda je ipak upisano): ") +
                                  QString::fromLatin1(c.item)))
            << text.toStdString();
    }
}

// The tax write's exchange decides the item's outcome: the printer's
// refusal is refused, NAKs (never taken) leave it not written, a reply that
// did not come or came broken is "not answered" (it may be written), in the
// report and in the visit journal alike.
TEST_F(Profiles, EachWritesOutcomeIsItsExchangesOutcome)
{
    const QString item = QStringLiteral("poreske grupe i stope");
    for (const WriteFault& w : WriteFaults()) {
        SCOPED_TRACE(w.name);
        // The case before may have written the taxes: the printer's own again.
        Printer().SetTaxGroups("110110001", {0, 800, 0, 2000, 1000, 0, 0, 0, 1500});
        layer = std::make_unique<CommandLayer>(WindowCommandEvents());
        SetAppPrinter(layer.get());
        UsePort(port);
        ShopProfile p = WithArticles(2);
        p.taxes = Profile::Taxes{"111111111", {"0.00", "8.00", "0.00", "20.00", "10.00", "0.00", "0.00", "0.00", "15.00"}};
        Profile::Plan plan;
        QString error;
        SilentProgress progress;
        ASSERT_TRUE(Profile::PlanProfile(*layer, p, false, progress, plan, error)) << error.toStdString();
        port.Faults().Clear();
        PlayOnWrite(port.Faults(), Cmd::TaxGroups, w);
        const Profile::ApplyReport report = Profile::ApplyProfile(*layer, p, plan, false, progress);
        port.Faults().Clear();
        EXPECT_FALSE(report.Succeeded());
        EXPECT_FALSE(report.written.contains(item));
        EXPECT_EQ(report.refused.contains(item), w.outcome == WriteOutcome::Refused);
        EXPECT_EQ(report.unanswered.contains(item), w.outcome == WriteOutcome::NotAnswered);
        EXPECT_EQ(report.notReachedItems.contains(item), w.outcome == WriteOutcome::NotSent);
        Profile::RecordApply(QStringLiteral("radnja.json"), report);
        VisitLog log;
        ASSERT_TRUE(ReadVisitJournal(AppJournal().Path(), log, error)) << error.toStdString();
        ASSERT_FALSE(log.actions.empty());
        const VisitOutcome journaled = w.outcome == WriteOutcome::Refused       ? VisitOutcome::Refused
                                       : w.outcome == WriteOutcome::NotAnswered ? VisitOutcome::NotAnswered
                                                                                : VisitOutcome::Failed;
        EXPECT_EQ(log.actions.back().outcome, journaled);
    }
}

// Paper out with nobody to change the roll: the article is not sent again,
// the reason is the paper, and the report names what was and was not written.
TEST_F(Profiles, PaperOutWithNobodyThereEndsTheApplyWithoutARepeat)
{
    QuietEvents nobody;
    layer = std::make_unique<CommandLayer>(nobody);
    SetAppPrinter(layer.get());
    UsePort(port);
    const ShopProfile p = WithArticles(4);
    Profile::Plan plan;
    QString error;
    SilentProgress progress;
    ASSERT_TRUE(Profile::PlanProfile(*layer, p, false, progress, plan, error)) << error.toStdString();
    port.Printer().ClearCommands();
    port.Faults().AddFor(Cmd::Articles, fpsim::Fault::None());
    port.Faults().AddFor(Cmd::Articles, fpsim::Fault::PaperOut(false));
    const Profile::ApplyReport report = Profile::ApplyProfile(*layer, p, plan, false, progress);
    SetAppPrinter(nullptr);
    layer.reset();
    std::vector<std::string> articles;
    for (const std::string& r : Received())
        if (r.rfind("107 P", 0) == 0)
            articles.push_back(r);
    EXPECT_EQ(articles.size(), 2u);  // PLU 1, then PLU 2 once
    EXPECT_TRUE(report.paperOut);
    EXPECT_FALSE(report.linkLost);
    EXPECT_EQ(report.articlePlus, std::vector<int>{1});
    EXPECT_EQ(report.refused, QStringList{QStringLiteral("artikal PLU 2")});
    EXPECT_EQ(report.notReached, 2);
    EXPECT_EQ(report.notReachedItems, QStringList{QStringLiteral("artikli PLU 3-4")});
    const QString text = report.Text();
    EXPECT_TRUE(text.startsWith(QStringLiteral("Nema papira"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("prestao da se javlja"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("artikli (1): PLU 1"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Nije upisano zbog prekida: 2 (artikli PLU 3-4)"))) << text.toStdString();
}

TEST_F(Profiles, AStopAtStepKSaysExactlyWhatWasWritten)
{
    ShopProfile p = WithArticles(5);
    QString error;
    ASSERT_TRUE(Profile::CaptureProfile(*layer, p, error));
    p.articles = WithArticles(5).articles;
    (*p.header)[7].text = QStringLiteral("Novi kraj");  // the one line that differs
    // Steps: the line, then the articles; stop before the second article.
    StopAt stop(3);
    const Profile::ApplyReport report = PlanAndApply(p, stop);
    EXPECT_TRUE(report.stopped);
    EXPECT_EQ(report.written, QStringList{QStringLiteral("futer, linija 2")});
    EXPECT_EQ(report.articlePlus, std::vector<int>{1});
    EXPECT_EQ(report.notReached, 4);
    EXPECT_EQ(Printer().Articles().size(), 1u);
    EXPECT_TRUE(report.Text().contains(QStringLiteral("artikli (1): PLU 1"))) << report.Text().toStdString();
}

// ---- the window ----

class ProfileWindow : public Profiles {
protected:
    void SetUp() override
    {
        Profiles::SetUp();
        window = std::make_unique<TFormProfile>(*layer, dialogs);
        window->OpenFile = [this](const QString&) { return chosen; };
        window->SaveFile = [this](const QString&) { return chosen; };
        window->show();
        QApplication::setActiveWindow(window.get());
    }
    void TearDown() override
    {
        window.reset();
        Profiles::TearDown();
    }
    void Press(QPushButton* button)
    {
        button->setFocus();
        QTest::keyClick(button, Qt::Key_Space);
    }

    std::unique_ptr<TFormProfile> window;
    QString chosen;
};

TEST_F(ProfileWindow, SaveThenApplyAfterTheQuestionWritesOnlyWhatDiffers)
{
    chosen = dir.filePath("radnja.json");
    Press(window->ButtonSacuvaj);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].first, Dialogs::Kind::Information);
    EXPECT_TRUE(QFile::exists(chosen));

    Printer().SetHeaderLine(7, "Drugo");
    dialogs.boxes.clear();
    port.Printer().ClearCommands();
    dialogs.confirmAnswers = {false};
    Press(window->ButtonPrimeni);
    EXPECT_TRUE(OnlyReads());
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_TRUE(dialogs.boxes[0].cancelIsDefault);
    EXPECT_TRUE(window->MemoIzmene->toPlainText().contains(QStringLiteral("\"Drugo\" -> \"Kraj\"")));

    dialogs.boxes.clear();
    port.Printer().ClearCommands();
    Press(window->ButtonPrimeni);
    EXPECT_EQ(Printer().HeaderLine(7), "Kraj");
    std::vector<std::string> writes;
    for (const std::string& c : Received())
        if (c.rfind("43 I", 0) != 0 && c != "83" && c != "97")
            writes.push_back(c);
    EXPECT_EQ(writes, std::vector<std::string>{"43 7Kraj"});
    ASSERT_EQ(Boxes().size(), 2u);
    EXPECT_EQ(Boxes()[1].first, Dialogs::Kind::Information);
    EXPECT_TRUE(Boxes()[1].second.contains(QStringLiteral("futer, linija 2")));
}

TEST_F(ProfileWindow, ABadFileIsNamedAndNothingIsSent)
{
    chosen = Write(QStringLiteral("artikli.csv"), "1;Hleb;45;Г\n2;Mleko;abc;Г\n");
    Press(window->ButtonPrimeni);
    EXPECT_TRUE(Received().empty());
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].first, Dialogs::Kind::Error);
    EXPECT_TRUE(Boxes()[0].second.contains(QStringLiteral("red 2"))) << Boxes()[0].second.toStdString();
}

TEST_F(ProfileWindow, SettingsMenuItemSevenOpensIt)
{
    TFormServMenuPodes menu(*layer, dialogs);
    TFormProfile* saved = FormProfile;
    FormProfile = window.get();
    window->hide();
    menu.RunItem(7);
    FormProfile = saved;
    EXPECT_EQ(dialogs.shownWindows, std::vector<QString>{QStringLiteral("FormProfile")});
    EXPECT_TRUE(Received().empty());
}

}  // namespace
