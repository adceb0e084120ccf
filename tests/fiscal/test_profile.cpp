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

#include "ArticleData.h"
#include "LogoPicture.h"
#include "LogoUpload.h"
#include "P10_ServMenuPodes.h"
#include "ProfileJobs.h"
#include "ProfileWindow.h"
#include "ShellFixture.h"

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

    // Plans and applies on the printer FPPort points at.
    Profile::ApplyReport PlanAndApply(const ShopProfile& p, JobProgress& progress)
    {
        Profile::Plan plan;
        QString error;
        SilentProgress silent;
        EXPECT_TRUE(Profile::PlanProfile(layer->FPCmd, p, false, silent, plan, error)) << error.toStdString();
        return Profile::ApplyProfile(*layer, p, plan, false, progress);
    }

    static ShopProfile WithArticles(int count)
    {
        ShopProfile p;
        for (int n = 1; n <= count; ++n)
            p.articles.push_back({n, "Artikal " + std::to_string(n), "12.50", 3});
        return p;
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
    ASSERT_TRUE(Profile::CaptureProfile(layer->FPCmd, captured, error)) << error.toStdString();
    EXPECT_EQ((*captured.header)[0].text, QString::fromUtf8("PRODAVNICA ŠARAC"));
    EXPECT_EQ((*captured.header)[1], (Profile::HeaderLine{QString::fromUtf8("ХВАЛА"), 1251}));
    const QString file = dir.filePath("radnja.json");
    ASSERT_EQ(Profile::SaveProfile(file, captured), QString());

    fpsim::SimPort second{fpsim::SimPort::Timing::Instant};
    FPPort = &second;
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
    ASSERT_TRUE(Profile::CaptureProfile(layer->FPCmd, again, error));
    EXPECT_EQ(again, captured);
    // The same profile once more: nothing left to write.
    second.Printer().ClearCommands();
    const Profile::ApplyReport twice = PlanAndApply(loaded, progress);
    EXPECT_TRUE(twice.written.isEmpty());
    EXPECT_EQ(twice.skipped, 11);
    FPPort = &port;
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
    ASSERT_TRUE(Profile::PlanProfile(layer->FPCmd, p, true, progress, plan, error)) << error.toStdString();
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
    EXPECT_FALSE(Profile::PlanProfile(layer->FPCmd, p, false, progress, plan, error));
    EXPECT_TRUE(error.contains(QStringLiteral("Ж"))) << error.toStdString();
    EXPECT_TRUE(OnlyReads());
    // With taxes that switch Ж on the profile is good.
    p.taxes = Profile::Taxes{"000101000", {"0", "0", "0", "20", "0", "20", "0", "0", "0"}};
    EXPECT_TRUE(Profile::PlanProfile(layer->FPCmd, p, false, progress, plan, error)) << error.toStdString();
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
    EXPECT_FALSE(Profile::PlanProfile(layer->FPCmd, p, true, progress, plan, error));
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
    ASSERT_TRUE(Profile::PlanProfile(layer->FPCmd, p, false, progress, plan, error));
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

TEST_F(Profiles, AStopAtStepKSaysExactlyWhatWasWritten)
{
    ShopProfile p = WithArticles(5);
    QString error;
    ASSERT_TRUE(Profile::CaptureProfile(layer->FPCmd, p, error));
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
        window = std::make_unique<TFormProfile>();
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
    TFormServMenuPodes menu;
    TFormProfile* saved = FormProfile;
    FormProfile = window.get();
    window->hide();
    menu.RunItem(7);
    FormProfile = saved;
    EXPECT_EQ(dialogs.shownWindows, std::vector<QString>{QStringLiteral("FormProfile")});
    EXPECT_TRUE(Received().empty());
}

}  // namespace
