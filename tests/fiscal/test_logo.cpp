// The graphic logo: dots of a picture, row texts, the black share, the upload.
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QTimer>
#include <algorithm>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPushButton>

#include "LogoUpload.h"
#include "P11_Logo.h"
#include "ProgrammingFixture.h"

namespace {

QImage Filled(int w, int h, QColor colour)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

std::string Row(int r, const std::string& digits)
{
    std::string text = std::to_string(r) + "," + digits;
    text.resize(std::to_string(r).size() + 1 + 108, '0');
    return text;
}

int BlackCount(const LogoDots& dots)
{
    int n = 0;
    for (auto d : dots)
        n += d;
    return n;
}

TEST(LogoRows, FromPictures)
{
    QImage pattern = Filled(432, 96, Qt::white);
    pattern.setPixel(1, 7, qRgb(0, 0, 0));      // dots 0,1,0,0 -> 4
    pattern.setPixel(428, 7, qRgb(0, 0, 0));    // the last group: 1,0,0,0 -> 8
    pattern.setPixel(431, 8, qRgb(0, 0, 0));    // 0,0,0,1 -> 1
    pattern.setPixel(5, 9, qRgb(1, 1, 1));      // nearly black is not black
    pattern.setPixel(6, 9, qRgb(0, 0, 255));    // nor is dark blue

    const struct {
        const char* name;
        QImage picture;
        int black;
        std::function<std::string(int)> row;
    } cases[] = {
        {"all white", Filled(432, 96, Qt::white), 0, [](int r) { return Row(r, ""); }},
        {"all black", Filled(432, 96, Qt::black), 41472, [](int r) { return Row(r, std::string(108, 'F')); }},
        {"dark grey", Filled(432, 96, QColor(40, 40, 40)), 0, [](int r) { return Row(r, ""); }},
        {"100 x 50 black", Filled(100, 50, Qt::black), 5000,
         [](int r) { return Row(r, r < 50 ? std::string(25, 'F') : ""); }},
        {"500 x 120 black, cut to the area", Filled(500, 120, Qt::black), 41472,
         [](int r) { return Row(r, std::string(108, 'F')); }},
        {"single dots", pattern, 3,
         [](int r) {
             if (r == 7)
                 return Row(r, "4" + std::string(106, '0') + "8");
             if (r == 8)
                 return Row(r, std::string(107, '0') + "1");
             return Row(r, "");
         }},
    };
    for (const auto& c : cases) {
        const LogoDots dots = LogoDotsOf(c.picture);
        EXPECT_EQ(BlackCount(dots), c.black) << c.name;
        const auto rows = LogoRowTexts(dots);
        ASSERT_EQ(rows.size(), 96u) << c.name;
        for (int r = 0; r < 96; ++r)
            ASSERT_EQ(rows[r], c.row(r)) << c.name << ", row " << r;
    }
    // The longest row text (rows 10 to 95) has 111 characters.
    EXPECT_EQ(LogoRowTexts(LogoDots())[95].size(), 111u);
    // Row 5 whose first eight dots are black.
    LogoDots dots(LogoDotCount, 0);
    std::fill(dots.begin() + 5 * 432, dots.begin() + 5 * 432 + 8, 1);
    EXPECT_EQ(LogoRowTexts(dots)[5], "5,FF" + std::string(106, '0'));
}

TEST(LogoRows, BlackShareInTheLocalesNotation)
{
    EXPECT_EQ(BlackShareText(10368, QLocale::c()), "% crnog: 25.00");
    EXPECT_EQ(BlackShareText(10368, QLocale(QLocale::Serbian, QLocale::LatinScript, QLocale::Serbia)), "% crnog: 25,00");
    EXPECT_EQ(BlackShareText(0, QLocale::c()), "% crnog: 0.00");
    EXPECT_EQ(BlackShareText(41472, QLocale(QLocale::German)), "% crnog: 100,00");
    EXPECT_EQ(BlackShareText(1, QLocale::c()), "% crnog: 0.00");     // 0.0024
    EXPECT_EQ(BlackShareText(5000, QLocale::c()), "% crnog: 12.06");  // 12.0563
}

class Logo : public ProgrammingTest {
protected:
    void SetUp() override
    {
        ProgrammingTest::SetUp();
        window = std::make_unique<TFormLogo>(*layer, dialogs);
        window->OpenDialog1.Run = [this](const QString& filter) {
            filters.push_back(filter);
            return chosen;
        };
        window->show();
    }
    void TearDown() override
    {
        QLocale::setDefault(QLocale::c());
        ProgrammingTest::TearDown();
    }

    // A monochrome bitmap file as a paint program saves it.
    QString SaveBitmap(const QString& name, const QImage& picture)
    {
        const QString path = QDir::current().filePath(name);
        EXPECT_TRUE(picture.convertToFormat(QImage::Format_Mono).save(path, "BMP"));
        return path;
    }
    void Choose(const QString& path)
    {
        chosen = path;
        QTest::mouseClick(window->Button2, Qt::LeftButton);
    }
    void Upload() { QTest::mouseClick(window->ButtonUpisi, Qt::LeftButton); }
    std::vector<std::string> Rows()
    {
        std::vector<std::string> out;
        for (const auto& s : Sent())
            if (s.rfind("115 ", 0) == 0)
                out.push_back(s.substr(4));
        return out;
    }

    std::unique_ptr<TFormLogo> window;
    QString chosen;
    std::vector<QString> filters;
};

// The file dialog the window opens speaks Serbian; its filter is the system's own "Bitmap file".
TEST_F(Logo, TheFileDialogSpeaksSerbianWithTheSystemsFilter)
{
    TFormLogo own(*layer, dialogs);  // with the window's own file dialog
    QStringList shown;
    QString reject;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        shown = dialog->nameFilters();
        if (auto* box = dialog->findChild<QDialogButtonBox*>())
            reject = box->button(QDialogButtonBox::Cancel)->text();
        dialog->reject();
    });
    EXPECT_TRUE(own.OpenDialog1.Run(own.OpenDialog1.Filter).isEmpty());
    EXPECT_EQ(shown, QStringList{"Bitmap file (*.bmp)"});  // the filter is the system's own text
    EXPECT_EQ(reject, "Odustani");
}

TEST_F(Logo, NothingToUploadBeforeAPictureIsLoaded)
{
    EXPECT_FALSE(window->ButtonUpisi->isEnabled());
    EXPECT_FALSE(window->Label1->isVisible());
    Upload();
    EXPECT_TRUE(Received().empty());
    Choose(QString());  // the file dialog cancelled
    EXPECT_EQ(filters, std::vector<QString>{"Bitmap file|*.bmp"});
    EXPECT_FALSE(window->ButtonUpisi->isEnabled());
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(Logo, LoadShowsTheShareAndUploadsEveryRowThenSwitchesOn)
{
    QLocale::setDefault(QLocale(QLocale::German));
    QImage picture = Filled(432, 96, Qt::white);
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 432; ++x)
            picture.setPixel(x, y, qRgb(0, 0, 0));
    Choose(SaveBitmap("logo.bmp", picture));
    EXPECT_TRUE(window->ButtonUpisi->isEnabled());
    EXPECT_TRUE(window->Label1->isVisible());
    EXPECT_EQ(window->Label1->text(), "% crnog: 25,00");
    EXPECT_TRUE(Boxes().empty());

    Upload();
    const auto rows = Rows();
    ASSERT_EQ(rows.size(), 96u);
    for (int r = 0; r < 96; ++r) {
        EXPECT_EQ(rows[r], Row(r, r < 24 ? std::string(108, 'F') : "")) << r;
        EXPECT_EQ(Printer().LogoRow(r), rows[r].substr(rows[r].find(',') + 1));
    }
    EXPECT_EQ(Sent().size(), 97u);
    EXPECT_EQ(Sent().back(), "43 L1");
    EXPECT_TRUE(Printer().LogoOn());
    ASSERT_EQ(dialogs.jobs.size(), 1u);
    EXPECT_EQ(dialogs.jobs[0].steps.size(), 97u);  // before each row and before switching on
    EXPECT_EQ(Boxes(), (std::vector<std::pair<Dialogs::Kind, QString>>{
                           {Dialogs::Kind::Information, QString::fromUtf8("Ubacen grafički logo!")}}));

    // Showing the window again starts empty.
    window->hide();
    window->show();
    EXPECT_FALSE(window->ButtonUpisi->isEnabled());
    EXPECT_FALSE(window->Label1->isVisible());
}

TEST_F(Logo, Fp600PrintsASampleAfterSwitchingOn)
{
    UseModel(FP600);
    Choose(SaveBitmap("logo.bmp", Filled(10, 10, Qt::black)));
    Upload();
    const auto sent = Sent();
    ASSERT_EQ(sent.size(), 98u);
    EXPECT_EQ(sent[96], "43 L1");
    EXPECT_EQ(sent[97], "41");
}

TEST_F(Logo, AStopLeavesLogoPrintingAsItWas)
{
    (void)AppPrinter().Send(43, "L0");
    Choose(SaveBitmap("logo.bmp", Filled(432, 96, Qt::black)));
    ClearSent();
    dialogs.stopAtStep = 11;  // asked to stop before row 10
    Upload();
    EXPECT_EQ(Rows().size(), 10u);
    EXPECT_EQ(Sent().size(), 10u);  // no "L1"
    EXPECT_FALSE(Printer().LogoOn());
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].first, Dialogs::Kind::Warning);
    EXPECT_TRUE(Boxes()[0].second.startsWith("Upis loga prekinut posle 10 od 96 redova!")) << Boxes()[0].second.toStdString();

    // A stop asked for during the last row: every row went, the switch did not.
    ClearSent();
    dialogs.boxes.clear();
    dialogs.stopAtStep = 97;
    Upload();
    EXPECT_EQ(Rows().size(), 96u);
    EXPECT_EQ(Sent().size(), 96u);
    EXPECT_FALSE(Printer().LogoOn());
}

// The notice "Ubacen grafički logo!" is a promise that the printer has the
// logo and prints it: never after a refusal.
TEST_F(Logo, RefusedRowsOrSwitchAreReportedNotConfirmed)
{
    Choose(SaveBitmap("logo.bmp", Filled(432, 96, Qt::black)));
    const struct {
        const char* name;
        std::function<void(fpsim::FaultPlan&)> faults;
        const char* text;
    } cases[] = {
        // Refusals of a working printer (a reply the link refuses); repeated
        // NAKs would be a lost printer, which ends the upload.
        {"two rows",
         [](fpsim::FaultPlan& f) {
             f.AddFor(115, fpsim::Fault::None(), 10);
             f.AddFor(115, fpsim::Fault::LengthByte(0x1F));
             f.AddFor(115, fpsim::Fault::None(), 40);
             f.AddFor(115, fpsim::Fault::LengthByte(0x1F));
         },
         "Grafički logo nije ubačen!\nFP nije primio 2 od 96 redova.\n"
         "Štampa grafičkog logo-a je ostala kakva je bila.\n\n"
         "Stampac je vratio duzinu 31 - van opsega!"},
        // The printer declines "L1" without carrying it out.
        {"switch-on", [](fpsim::FaultPlan& f) { f.AddFor(43, fpsim::Fault::Refuse()); },
         "Grafički logo nije ubačen!\nFP nije uključio štampu logo-a.\n\nGreska 100"},
    };
    for (const auto& c : cases) {
        (void)AppPrinter().Send(43, "L0");
        dialogs.boxes.clear();
        ClearSent();
        c.faults(Faults());
        Upload();
        // Logo printing stays off; after a refused row "L1" is not even sent.
        EXPECT_FALSE(Printer().LogoOn()) << c.name;
        const auto sent = Sent();
        if (c.name == std::string("two rows")) {
            EXPECT_EQ(std::count(sent.begin(), sent.end(), "43 L1"), 0);
        }
        ASSERT_EQ(Boxes().size(), 1u) << c.name;
        EXPECT_EQ(Boxes()[0].first, Dialogs::Kind::Error) << c.name;
        EXPECT_TRUE(Boxes()[0].second.startsWith(QString::fromUtf8(c.text))) << Boxes()[0].second.toStdString();
    }
}

// A file that is no picture must not crash the window nor change it.
TEST_F(Logo, AFileThatIsNoPictureIsNamedAndChangesNothing)
{
    Choose(SaveBitmap("good.bmp", Filled(432, 96, Qt::black)));
    ASSERT_TRUE(window->ButtonUpisi->isEnabled());
    const QString before = window->Label1->text();

    QFile text(QDir::current().filePath("text.bmp"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("BM this is no bitmap at all\r\n");
    text.close();
    QFile cut(QDir::current().filePath("cut.bmp"));
    QFile good(QDir::current().filePath("good.bmp"));
    ASSERT_TRUE(good.open(QIODevice::ReadOnly));
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    cut.write(good.read(40));  // a bitmap cut off in its header
    cut.close();

    for (const char* name : {"text.bmp", "cut.bmp", "missing.bmp"}) {
        dialogs.boxes.clear();
        const QString path = QDir::current().filePath(QString::fromLatin1(name));
        Choose(path);
        ASSERT_EQ(Boxes().size(), 1u) << name;
        EXPECT_EQ(Boxes()[0].first, Dialogs::Kind::Error);
        EXPECT_TRUE(Boxes()[0].second.startsWith("Datoteka \"" + QDir::toNativeSeparators(path) + "\" nije slika"))
            << Boxes()[0].second.toStdString();
        EXPECT_TRUE(window->ButtonUpisi->isEnabled()) << name;
        EXPECT_EQ(window->Label1->text(), before) << name;
    }
    // ... and the picture loaded before is the one that goes.
    ClearSent();
    dialogs.boxes.clear();
    Upload();
    EXPECT_EQ(Rows().front(), Row(0, std::string(108, 'F')));

    // Before any picture was loaded, the button stays disabled.
    window->hide();
    window->show();
    Choose(QDir::current().filePath("text.bmp"));
    EXPECT_FALSE(window->ButtonUpisi->isEnabled());
    EXPECT_FALSE(window->Label1->isVisible());
}

// The upload job itself: a printer that falls silent ends it at that row
// (no "L1"); a printer that only sends busy bytes lets a stop through
// within a second.
TEST_F(Logo, TheUploadEndsAtALostPrinterAndTakesAStopWhileThePrinterIsBusy)
{
    class StopAt : public JobProgress {
    public:
        StopAt(SerialPort& port, std::int64_t at) : port_(port), at_(at) {}
        void Report(int, int, const char*) override {}
        bool StopRequested() override { return at_ >= 0 && port_.NowMs() >= at_; }
        SerialPort& port_;
        std::int64_t at_;
    };
    const std::vector<std::string> rows = LogoRowTexts(LogoDots(LogoDotCount, 1));

    Faults().Add(fpsim::Fault::None(), 5);
    Faults().Add(fpsim::Fault::Silence(), 100000);
    StopAt never(Sim(), -1);
    std::int64_t start = Sim().NowMs();
    LogoUploadResult r = UploadLogo(AppPrinter(), never, rows, false);
    EXPECT_TRUE(r.linkLost);
    EXPECT_FALSE(r.switchedOn);
    EXPECT_EQ(Rows().size(), 5u);
    EXPECT_LT(Sim().NowMs() - start, 10000);

    Faults().Clear();
    Faults().Add(fpsim::Fault::None(), 5);
    Faults().Add(fpsim::Fault::Busy(30 * 60 * 1000), 100000);
    StopAt soon(Sim(), Sim().NowMs() + 3000);
    r = UploadLogo(AppPrinter(), soon, rows, false);
    EXPECT_TRUE(r.stopped);
    EXPECT_FALSE(r.linkLost);
    EXPECT_FALSE(r.switchedOn);
    EXPECT_LT(Sim().NowMs() - soon.at_, 1000);
    EXPECT_TRUE(IsStopped(AppPrinter().Error()));
}

TEST_F(Logo, EscCloses)
{
    QTest::keyClick(window->Button2, Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
}

}  // namespace
