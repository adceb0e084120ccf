// The fiscalization window: what it shows, the chain of refusals and checks
// before command 72, the command itself, and what follows it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>
#include <QFileInfo>
#include <QPushButton>
#include <QTest>

#include "AnswerPort.h"
#include "FiscalFixture.h"
#include "LabeledEdit.h"
#include "P10_Fiskalizacija.h"

namespace {

using fpsim::Fault;
using Kind = Dialogs::Kind;

// The full data of command 72 as the printer must receive it: two prefix bytes followed by the six
// IBFM digits set in SetUp. FiscalizesThenReportsThenTellsTheUser also checks these bytes one by
// one.
const std::string fiscalize = "72 \xC0\xC3" "123456";
// These are the commands the report sends after an accepted command 72, in this order. They are
// appended to the expected traffic after success, and a refused command 72 must be followed by
// none of them.
const std::vector<std::string> reportCommands = {"90 1", "99", "62", "90 1", "68", "107 I", "83"};
const QString success = QStringLiteral("Printer je Uspesno Fiskalizovan!\nSrecan Rad!");
// This is the confirmation asked before anything is sent. Every case that gets past the model
// refusals shows it as its first box.
const QString question = QStringLiteral("Da li zelite da fiskalizujete printer?");

class Fiskalizacija : public FiscalTest {
protected:
    void SetUp() override
    {
        FiscalTest::SetUp();
        // Tests that need another dialogs object or on-screen mode point this at a newly owned
        // window instead.
        window = &Own(FormFiskalizacija);
        // Ready for fiscalization: IBFM and PIB written, not fiscalized yet.
        Printer().SetIbfm("123456");
        Printer().SetPib("123456789");
    }
    // Opens the window and forgets what opening it sent and showed.
    void Open()
    {
        window->show();
        // Showing the window sends the six reads checked in OpeningShowsWhatFiscalizationFixes and
        // may raise the firmware notice. Clearing all of it makes each test's expectations start
        // at the click.
        ClearReceived();
        dialogs.boxes.clear();
        dialogs.shownWindows.clear();
    }
    // Button1 starts the chain of question, checks and command 72.
    void Fiskalizuj() { QTest::mouseClick(window->Button1, Qt::LeftButton); }
    // Builds the same "cmd data" text as Received, but from the printer behind a chosen port, so a
    // case that switches to another port can be read there. For example, cmd 90 with data "1"
    // gives "90 1", and cmd 90 with empty data gives "90".
    static std::vector<std::string> Sent(fpsim::SimPort& on)
    {
        std::vector<std::string> out;
        for (const auto& r : on.Printer().Commands())
            out.push_back(std::to_string(r.cmd) + (r.data.empty() ? "" : " " + r.data));
        return out;
    }

    TFormFiskalizacija* window = nullptr;
};

TEST_F(Fiskalizacija, OpeningShowsWhatFiscalizationFixes)
{
    window->show();
    EXPECT_EQ(window->windowTitle(), "Fiskalizacija");
    // Opening sends exactly these reads, in this order, before the user does anything.
    EXPECT_EQ(Received(), (std::vector<std::string>{"62", "99", "90 1", "83", "97", "90 1"}));
    const QString time = window->LEditVreme->text();
    // Only the parts of the time are checked, so the test holds under any date and time format the
    // locale applies.
    EXPECT_TRUE(time.contains("14") && time.contains("07") && time.contains("09")) << time.toStdString();
    EXPECT_EQ(window->LEditPib->text(), "123456789");
    EXPECT_EQ(window->LEditIbfm->text(), QString::fromUtf8("АГ123456"));
    // Each of the nine tax-mask boxes mirrors one character of the printer's mask, and none of
    // them can be edited.
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(window->CheckBoxMask[i]->isChecked(), Printer().TaxMask()[i] == '1') << i;
        EXPECT_FALSE(window->CheckBoxMask[i]->isEnabled());
        EXPECT_TRUE(window->LEditProc[i]->isReadOnly());
    }
    EXPECT_EQ(window->LEditProc[3]->text(), "20.00");
    EXPECT_EQ(window->LEFirmware->text(), "1.22SR 09NOV03 1230,BB78");
    // Firmware 1.22 is shown in red, with a notice, each time the window opens.
    EXPECT_EQ(window->LEFirmware->palette().color(QPalette::Text), QColor(Qt::red));
    EXPECT_EQ(Boxes(), (std::vector<std::pair<Kind, QString>>{
                           {Kind::Information, "U fiskalnom printeru je firmware 1.22 !"}}));

    window->hide();
    dialogs.boxes.clear();
    // Reopening with other firmware and a midnight clock shows that both the red colour and the
    // notice depend on the firmware read at each opening.
    Printer().SetFirmware("1.00SR 25JUN12 1500", "1538");
    Printer().SetNow({2015, 3, 5, 0, 0, 0});
    window->show();
    EXPECT_EQ(window->LEFirmware->palette().color(QPalette::Text), QColor(Qt::black));
    EXPECT_TRUE(Boxes().empty());
    EXPECT_FALSE(window->LEditVreme->text().contains("00")) << "midnight: the date alone";

    // A failed clock read (not a lost link) leaves a time of day alone.
    window->hide();
    // A reply to command 62 with an out-of-range length byte makes the clock read fail while the
    // link stays up.
    port.Faults().AddFor(62, Fault::LengthByte(0x1F));
    window->show();
    const QString zero = window->LEditVreme->text();
    EXPECT_TRUE(zero.contains("00") && !zero.contains("1899") && !zero.contains("99")) << zero.toStdString();
}

TEST_F(Fiskalizacija, EscAndOdustaniClose)
{
    Open();
    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
    Open();
    QTest::mouseClick(window->Button2, Qt::LeftButton);
    EXPECT_FALSE(window->isVisible());
    // Button2 rejects the dialog. Neither way of closing sends anything.
    EXPECT_EQ(window->result(), QDialog::Rejected);
    EXPECT_TRUE(Received().empty());
}

TEST_F(Fiskalizacija, RefusalsAndChecksBeforeTheCommand)
{
    // This second simulated port is not part of the fixture. The model-letter case switches to it
    // so the check on the model letters fails.
    fpsim::SimPort gp550{fpsim::SimPort::Timing::Instant, "GP-550 (AJ)"};  // letters АЈ
    struct Case {
        const char* what;
        std::function<void()> arrange;
        fpsim::SimPort* printer;
        std::vector<std::pair<Kind, QString>> boxes;
        std::vector<std::string> sent;
        // Tells whether the box asks the application to end. Only the model-letter and firmware
        // cases do.
        bool ends;
    } cases[] = {
        {"OTHER", [this] { ChooseModel(4); }, &port,
         {{Kind::Information, "Za izabrani tip stampaca ( OTHER ) nije dozvoljena fiskalizacija!"}}, {}, false},
        {"GP-550", [this] { ChooseModel(3); }, &port,
         {{Kind::Information, "Proizvodjac ne dozvoljava fiskalizaciju mimo svog programa!"}}, {}, false},
        {"Cancel", [this] { dialogs.confirmAnswers = {false}; }, &port, {{Kind::Confirmation, question}}, {}, false},
        {"model letters of no fiscal printer", [&] { UsePort(gp550); }, &gp550,
         {{Kind::Confirmation, question},
          {Kind::Information, "Slovna oznaka modela ne odgovara izabranom printeru!"}},
         {"90 1"}, true},
        {"unsupported firmware", [this] { Printer().SetFirmware("1.10SR 19DEC14 1000", "F8DA"); }, &port,
         {{Kind::Confirmation, question}, {Kind::Information, "Pogresan firmware: 1.10SR 19DEC14 1000,F8DA"}},
         {"90 1", "90 1"}, true},
    };
    // The OTHER and GP-550 refusals come before the question and send nothing. Cancel stops at the
    // question. The last two cases pass the question and send "90 1" reads before refusing.
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Tearing down and setting up again gives each case a fresh window and printer, because
        // the cases change the chosen model, the port and the dialog answers.
        TearDown();
        SetUp();
        Open();
        c.arrange();
        // gp550 keeps its commands across cases, so it is cleared here to count only what this
        // click sends.
        gp550.Printer().ClearCommands();
        Fiskalizuj();
        EXPECT_EQ(Boxes(), c.boxes);
        EXPECT_EQ(Sent(*c.printer), c.sent);
        EXPECT_EQ(dialogs.terminated, c.ends);
        // No case may leave the printer fiscalized.
        EXPECT_FALSE(Printer().Fiscalized());
    }
}

TEST_F(Fiskalizacija, FiscalizesThenReportsThenTellsTheUser)
{
    // Notes how many commands the printer had received when each box came up.
    class Noting : public RecordingDialogs {
    public:
        // Called on each Information box to note how many commands had been received by then.
        std::function<std::size_t()> count;
        std::vector<std::size_t> at;
        void Information(const QString& text) override
        {
            at.push_back(count());
            RecordingDialogs::Information(text);
        }
    } noting;
    noting.count = [this] { return Received().size(); };
    // The window is rebuilt with noting as its dialogs so its boxes are recorded there.
    window = &Own(FormFiskalizacija, noting);
    Open();
    noting.boxes.clear();  // what opening showed
    noting.at.clear();
    // Application-level dialogs also go to noting for the click. They are restored afterwards so
    // the rest of the fixture uses dialogs again.
    SetAppDialogs(&noting);
    Fiskalizuj();
    SetAppDialogs(&dialogs);

    // Before command 72 the click sends "90 1" twice and "90" once, so command 72 is at index 3,
    // which is the one checked byte by byte below.
    std::vector<std::string> expected = {"90 1", "90 1", "90", fiscalize};
    expected.insert(expected.end(), reportCommands.begin(), reportCommands.end());
    EXPECT_EQ(Received(), expected);
    const std::string& data = port.Printer().Commands()[3].data;
    EXPECT_EQ(std::vector<unsigned char>(data.begin(), data.end()),
              (std::vector<unsigned char>{0xC0, 0xC3, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36}));
    EXPECT_TRUE(Printer().Fiscalized());
    ASSERT_EQ(noting.boxes.size(), 2u);
    EXPECT_EQ(noting.boxes[0].kind, Kind::Confirmation);
    EXPECT_EQ(noting.boxes[1].text, success);
    // There is one Information box, raised when the count equals all 11 expected commands (4
    // before the report plus its 7). So success is announced only after the report.
    EXPECT_EQ(noting.at, std::vector<std::size_t>{expected.size()});  // after the report
    // The report's log holds the IBFM and PIB, and exactly one request reaches the server.
    EXPECT_TRUE(FileBytes("FPDiag_log.txt").contains(", AG123456, 123456789, "));
    EXPECT_EQ(server.requests.size(), 1u);
    EXPECT_FALSE(noting.terminated);
    EXPECT_TRUE(window->isVisible());
}

TEST_F(Fiskalizacija, RefusedFiscalizationIsShownOnceWithoutReport)
{
    // With this PIB the simulated printer refuses command 72 with error 100.
    Printer().SetPib("000000000");  // no taxpayer: the printer refuses
    Open();
    Fiskalizuj();
    // The traffic ends at command 72: no report commands, no log file, no server request.
    EXPECT_EQ(Received(), (std::vector<std::string>{"90 1", "90 1", "90", fiscalize}));
    ASSERT_EQ(Boxes().size(), 2u);
    EXPECT_EQ(Boxes()[1].first, Kind::Error);
    EXPECT_TRUE(Boxes()[1].second.startsWith("Neuspesna Fiskalizacija\n\nGreska 100!\n\nStatus: "))
        << Boxes()[1].second.toStdString();
    EXPECT_FALSE(QFileInfo::exists("FPDiag_log.txt"));
    EXPECT_TRUE(server.requests.empty());
    EXPECT_TRUE(window->isVisible());
}

TEST_F(Fiskalizacija, NoFiscalizationWithoutAFreshlyReadIbfm)
{
    // The IBFM read for the command fails.
    Open();
    // The first two 90 commands are answered and the following twenty meet silence, so the read
    // just before command 72 fails and 72 is never sent.
    port.Faults().AddFor(90, Fault::None(), 2);
    port.Faults().AddFor(90, Fault::Silence(), 20);
    Fiskalizuj();
    EXPECT_EQ(Received(), (std::vector<std::string>{"90 1", "90 1"}));
    ASSERT_EQ(Boxes().size(), 2u);
    EXPECT_EQ(Boxes()[1].first, Kind::Error);
    EXPECT_TRUE(Boxes()[1].second.startsWith("Neuspesna Fiskalizacija\n\nStampac se ne javlja"))
        << Boxes()[1].second.toStdString();
    EXPECT_FALSE(Printer().Fiscalized());

    // The read answers, but without the model letters in field 4.
    AnswerPort answers;
    UsePort(answers);
    dialogs.boxes.clear();
    // Scripted answers are given in order. The third leaves the field after the fourth comma
    // empty, so only the fresh read before the command lacks the IBFM.
    answers.Say("1.22SR 09NOV03 1230,BB78,00100000,SNAG004711,\xC0\xC3" "123456");
    answers.Say("1.22SR 09NOV03 1230,BB78,00100000,SNAG004711,\xC0\xC3" "123456");
    answers.Say("1.22SR 09NOV03 1230,BB78,00100000,SNAG004711,");
    Fiskalizuj();
    ASSERT_EQ(answers.requests.size(), 3u);
    EXPECT_EQ(answers.requests[2].cmd, 90);
    ASSERT_EQ(Boxes().size(), 2u);
    EXPECT_EQ(Boxes()[1].first, Kind::Error);
    EXPECT_TRUE(Boxes()[1].second.startsWith("Neuspesna Fiskalizacija\n\nBroj fiskalnog modula (IBFM) nije procitan")) << Boxes()[1].second.toStdString();
    // Unlike the model-letter mismatch, a missing IBFM does not end the run.
    EXPECT_FALSE(dialogs.terminated);
    UsePort(port);
}

TEST_F(Fiskalizacija, FailedReportDoesNotHideTheFiscalization)
{
    // A directory under the log file's name makes the report's write fail.
    ASSERT_TRUE(QDir().mkdir("FPDiag_log.txt"));  // the report cannot keep its log
    Open();
    Fiskalizuj();
    EXPECT_TRUE(Printer().Fiscalized());
    // The boxes are the question, the success message, then the error naming the log file. The
    // failed report does not replace the announcement of a done fiscalization.
    ASSERT_EQ(Boxes().size(), 3u);
    EXPECT_EQ(Boxes()[1], std::make_pair(Kind::Information, success));
    EXPECT_EQ(Boxes()[2].first, Kind::Error);
    EXPECT_TRUE(Boxes()[2].second.contains("FPDiag_log.txt")) << Boxes()[2].second.toStdString();
    EXPECT_TRUE(server.requests.empty());
}

// A message that ends the run ends it, with the windows on screen: once
// "Slovna oznaka ..." is closed the fiscalization window and the menu under
// it close without more printer traffic, and the main loop ends by itself.
TEST_F(Fiskalizacija, EndingMessageClosesTheOpenWindowsAndEndsTheRun)
{
    OnScreen();
    window = &Own(FormFiskalizacija);
    // A printer that refuses 90 "1": no IBFM, so no accepted model letters.
    port.Faults().AddFor(90, Fault::Refuse(), 1000);

    std::vector<QString> seen;  // box texts; the alert window's text; other windows' titles
    std::size_t sentAtTheEnd = 0;
    bool clicked = false;
    QDialog menu;  // the fiscalization menu, as far as this run is concerned
    menu.setWindowTitle(QStringLiteral("Fiskalizacija - meni"));
    QTimer user;
    // Stands in for a user, polling the active modal widget every 20 ms. It presses OK on each
    // box, accepts the alert window, and clicks fiscalize once on the window.
    QObject::connect(&user, &QTimer::timeout, [&] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || !w->isVisible())
            return;
        if (auto* box = qobject_cast<QMessageBox*>(w)) {
            seen.push_back(box->text());
            if (box->text() == "Slovna oznaka modela ne odgovara izabranom printeru!")
                sentAtTheEnd = Received().size();
            box->button(QMessageBox::Ok)->click();
        } else if (w == yellow.get()) {
            seen.push_back(yellow->LabelMsg->text().section('\n', 0, 0));
            yellow->accept();
        } else if (w == window && !clicked) {
            clicked = true;
            seen.push_back(w->windowTitle());
            // From a call of its own: a timer does not fire again inside its own handler.
            QTimer::singleShot(0, window, [this] { Fiskalizuj(); });
        }
    });
    user.start(20);
    // The menu is shown modally first. 50 ms later, from inside the menu's modal loop, the window
    // is shown modally on top, giving the two nested windows that the ending message must close.
    QTimer::singleShot(0, &menu, [&] {
        QTimer::singleShot(50, &menu, [&] { AppDialogs().ShowModal(*window); });
        AppDialogs().ShowModal(menu);
    });
    bool ended = true;
    // This guard quits the loop after 20 s and marks the run as not ended by itself, so a hang
    // fails instead of blocking.
    QTimer::singleShot(20000, [&ended] {
        ended = false;
        QCoreApplication::quit();
    });
    QApplication::exec();

    EXPECT_TRUE(ended) << "the run ended by itself";
    EXPECT_EQ(seen, (std::vector<QString>{"Komanda 90", "Fiskalizacija", question, "Komanda 90",
                                          "Slovna oznaka modela ne odgovara izabranom printeru!"}));
    EXPECT_TRUE(AppDialogs().TerminateRequested());
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(menu.isVisible());
    EXPECT_GT(sentAtTheEnd, 0u);
    EXPECT_EQ(Received().size(), sentAtTheEnd) << "nothing sent after the ending message";
    EXPECT_FALSE(Printer().Fiscalized());
}

}  // namespace

namespace {

// Enter on the question keeps the printer as it is.
TEST_F(Fiskalizacija, TheQuestionDefaultsToCancel)
{
    Open();
    dialogs.confirmAnswers = {false};
    Fiskalizuj();
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].text, question);
    // Cancel is the default button, so Enter on the question leaves the printer unfiscalized and
    // nothing is sent.
    EXPECT_TRUE(dialogs.boxes[0].cancelIsDefault);
    EXPECT_TRUE(Received().empty());
}

}  // namespace
