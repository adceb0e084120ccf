// Start-up and the main menu, driven by keys and clicks: model choice, line
// speed, the menu keys and panels, key "1" with the setup dialog.
#include <gtest/gtest.h>

#include <algorithm>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "MainTivalo.h"
#include "P10_Login.h"
#include "Panel.h"
#include "PortSetup.h"
#include "Settings.h"
#include "ShellFixture.h"
#include "ShellOpen.h"
#ifdef Q_OS_UNIX
#include "SimPtyDevice.h"
#endif

namespace {

// Each test gets a fresh model window and main window from the shell fixture, both reaching the
// fixture's one virtual printer. Tests that loop over cases call TearDown and then SetUp at the
// top of each pass, so every case starts with new windows and an empty printer record.
class MainWindow : public ShellTest {
protected:
    // The base SetUp must run first, because Own and the fixture's port come from it.
    void SetUp() override
    {
        ShellTest::SetUp();
        login = &Own(FormLogin);
        main = &Own(FormMainTivalo);
        // The main window's port reaches the fixture's virtual printer by the name "sim".
        main->ComPortFiskal.SetSimFactory([this] {
            // Counts how many ports the factory built; KeyOneReopensThePortWhateverTheDialogSays
            // expects only one over two reopenings.
            ++simPortsMade;
            // Every port made here forwards to the same fixture port, so what the printer was told
            // carries over from one opening to the next.
            return std::unique_ptr<SerialPort>(new ForwardPort(port));
        });
    }

    // The shell-open handler is cleared before the base teardown because
    // ContactLabelsOpenMailAndBrowser installs one that captures a local vector by reference.
    void TearDown() override
    {
        SetShellOpenHandler({});
        ShellTest::TearDown();
    }

    // Shows the main window; the model window answers with the keys given
    // after selecting item (or -1 to leave the preset one).
    void Start(int item, std::function<void()> keys)
    {
        // The hook acts only on the model window: it sets the list item, then sends the keys. It
        // returns the dialog's own result after those keys, so the outcome the keys produced is
        // what the modal show reports.
        dialogs.onShow = [this, item, keys](QDialog& w) {
            if (&w == login) {
                if (item >= 0)
                    login->CBFP->setCurrentIndex(item);
                keys();
            }
            return w.result();
        };
        // Showing the main window is what brings up the model window; the tests expect "FormLogin"
        // to be the only window shown here.
        main->show();
        // The hook is cleared so that windows opened later by menu keys do not run this
        // model-window lambda again.
        dialogs.onShow = {};
    }
    // Enter on the list accepts whichever item is current; an item of -1 leaves the preset one in
    // place.
    void StartWith(int item)
    {
        Start(item, [this] { QTest::keyClick(login->CBFP, Qt::Key_Return); });
    }

    TFormLogin* login = nullptr;
    TFormMainTivalo* main = nullptr;
    int simPortsMade = 0;
};

// Building the windows alone registers the port and applies the default settings. It opens no
// connection and sends nothing to the printer.
TEST_F(MainWindow, ConstructionRegistersThePortAndSendsNothing)
{
    EXPECT_EQ(layer->Link().Port(), &main->ComPortFiskal);
    EXPECT_EQ(main->ComPortFiskal.Port(), AppSettings().defaultPort.toStdString());
    EXPECT_FALSE(main->ComPortFiskal.Connected());
    EXPECT_EQ(main->PanelFP->text(), "PanelFP");
    EXPECT_EQ(main->windowTitle(), "Orvis - Tivalo r3.2.200");
    EXPECT_EQ(login->CBFP->currentText(), "FP-550 (AG)");
    EXPECT_TRUE(Received().empty());
}

// Item -1 keeps the preset first entry, so FPType is 0. Only FP-600 (item 2) switches the line to
// 57600; every other model uses 19200.
TEST_F(MainWindow, ModelChoiceSetsTypeSpeedAndPanel)
{
    const struct {
        int item;
        const char* text;
        int baud;
    } cases[] = {
        {-1, "FP-550 (AG)", 19200}, {1, "FP-550+ (SJ)", 19200}, {2, "FP-600 (SG)", 57600},
        {3, "GP-550 (AJ)", 19200},  {4, "OTHER", 19200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Each pass replaces the windows, so one case's choice cannot leak into the next. Gtest's
        // own TearDown still runs once after the loop.
        TearDown();
        SetUp();
        StartWith(c.item);
        EXPECT_EQ(dialogs.shownWindows, std::vector<QString>{"FormLogin"});
        EXPECT_EQ(main->FPType, c.item < 0 ? 0 : c.item);
        EXPECT_EQ(main->ComPortFiskal.BaudRate(), c.baud);
        EXPECT_EQ(main->PanelFP->text(), c.text);
        EXPECT_FALSE(dialogs.terminated);
        EXPECT_TRUE(Received().empty());
    }
}

// A click on Panel2 accepts the model window just as Enter does, with item 2 already selected.
TEST_F(MainWindow, OkPanelChoosesToo)
{
    Start(2, [this] { QTest::mouseClick(login->Panel2, Qt::LeftButton); });
    EXPECT_EQ(main->FPType, 2);
    EXPECT_FALSE(dialogs.terminated);
}

// Every way out of the model window must give a Cancel result, end the run and send nothing.
TEST_F(MainWindow, CancelledModelChoiceEndsTheRun)
{
    const std::pair<const char*, std::function<void(TFormLogin&)>> cases[] = {
        // The window sees the key first, even while the list has the focus.
        {"0 on the list", [](TFormLogin& l) { QTest::keyClick(l.CBFP, '0'); }},
        {"Esc", [](TFormLogin& l) { QTest::keyClick(l.CBFP, Qt::Key_Escape); }},
        {"title-bar close", [](TFormLogin& l) { l.close(); }},
    };
    for (const auto& [name, cancel] : cases) {
        SCOPED_TRACE(name);
        TearDown();
        SetUp();
        // The binding is copied into the capture because a structured binding cannot be captured
        // directly by a C++17 lambda.
        Start(-1, [this, cancel = cancel] { cancel(*login); });
        EXPECT_EQ(login->result(), Dialogs::ResultCancel);
        EXPECT_TRUE(dialogs.terminated);
        EXPECT_TRUE(Received().empty());
    }
}

// Down moves from the preset item 0 to item 1, and Enter accepts it, so FPType is 1.
TEST_F(MainWindow, OtherKeysGoToTheModelList)
{
    Start(-1, [this] {
        QTest::keyClick(login->CBFP, Qt::Key_Down);
        QTest::keyClick(login->CBFP, Qt::Key_Return);
    });
    EXPECT_EQ(main->FPType, 1);
}

// Key 0, Esc and a click on Panel[10] (labelled panel 0) must all hide the main window and end the
// run.
TEST_F(MainWindow, ExitKeysAndPanelCloseTheWindowAndEndTheRun)
{
    const std::pair<const char*, std::function<void(TFormMainTivalo&)>> cases[] = {
        {"0", [](TFormMainTivalo& m) { QTest::keyClick(&m, '0'); }},
        {"Esc", [](TFormMainTivalo& m) { QTest::keyClick(&m, Qt::Key_Escape); }},
        {"panel 0", [](TFormMainTivalo& m) { QTest::mouseClick(m.Panel[10], Qt::LeftButton); }},
    };
    for (const auto& [name, exit] : cases) {
        SCOPED_TRACE(name);
        TearDown();
        SetUp();
        StartWith(-1);
        // Checking that the window is visible first makes the later hidden check mean the exit did
        // it.
        ASSERT_TRUE(main->isVisible());
        exit(*main);
        EXPECT_FALSE(main->isVisible());
        EXPECT_TRUE(dialogs.terminated);
    }
}

// Every menu key from 2 to 9 is bound to its own named dialog. Each key press and each panel click
// must show that dialog once, with no message box and with the main window left open.
TEST_F(MainWindow, MenuKeysAndPanelsOpenTheirWindows)
{
    // Key 4 would otherwise give a "Samo za FP-600!" box instead of a window.
    StartWith(2);  // FP-600: key 4 opens its window too
    std::vector<std::unique_ptr<QDialog>> windows;
    for (char key : {'2', '3', '4', '5', '6', '7', '8', '9'}) {
        windows.push_back(std::make_unique<QDialog>());
        windows.back()->setObjectName(QStringLiteral("Window") + key);
        QDialog* w = windows.back().get();
        main->BindKey(key, [w] { return w; });
    }
    // This drops "FormLogin" from the start, so only the menu's windows are compared.
    dialogs.shownWindows.clear();
    for (char key : {'2', '3', '4', '5', '6', '7', '8', '9'})
        QTest::keyClick(main, key);
    for (int k : {2, 3, 4, 5, 6, 7, 8, 9})
        QTest::mouseClick(main->Panel[k], Qt::LeftButton);
    const std::vector<QString> once = {"Window2", "Window3", "Window4", "Window5",
                                       "Window6", "Window7", "Window8", "Window9"};
    // The keys run first and then the panels, in the same order, so the expected list is the eight
    // names twice over.
    std::vector<QString> twice = once;
    twice.insert(twice.end(), once.begin(), once.end());
    EXPECT_EQ(dialogs.shownWindows, twice);
    EXPECT_TRUE(dialogs.boxes.empty());
    EXPECT_TRUE(main->isVisible());
}

// For every model but FP-600, key 4 and panel 4 each give one information box instead of the bound
// window, which makes two boxes and no window.
TEST_F(MainWindow, KeyFourIsOnlyForFP600)
{
    for (int item : {0, 1, 3, 4}) {
        SCOPED_TRACE(item);
        TearDown();
        SetUp();
        StartWith(item);
        QDialog gprs;
        main->BindKey('4', [&gprs] { return &gprs; });
        dialogs.shownWindows.clear();
        QTest::keyClick(main, '4');
        QTest::mouseClick(main->Panel[4], Qt::LeftButton);
        EXPECT_TRUE(dialogs.shownWindows.empty());
        ASSERT_EQ(Boxes().size(), 2u);
        for (const auto& [kind, text] : Boxes()) {
            EXPECT_EQ(kind, Dialogs::Kind::Information);
            EXPECT_EQ(text, "Samo za FP-600!");
        }
    }
}

// Letters, space, plus, Enter and a click on the model panel must change nothing: no window, no
// box, no end and no traffic.
TEST_F(MainWindow, LettersAndOtherKeysDoNothing)
{
    StartWith(-1);
    dialogs.shownWindows.clear();
    for (char key : {'a', 'Z', ' ', '+'})
        QTest::keyClick(main, key);
    QTest::keyClick(main, Qt::Key_Return);
    QTest::mouseClick(main->PanelFP, Qt::LeftButton);
    EXPECT_TRUE(main->isVisible());
    EXPECT_TRUE(dialogs.boxes.empty());
    EXPECT_TRUE(dialogs.shownWindows.empty());
    EXPECT_FALSE(dialogs.terminated);
    EXPECT_TRUE(Received().empty());
}

// The loop runs Cancel first, then OK, and both passes set 7 data bits in the dialog. The port is
// reopened either way, but the 7 is kept only on OK; on Cancel the 8 already in place stays.
TEST_F(MainWindow, KeyOneReopensThePortWhateverTheDialogSays)
{
    StartWith(2);
    // The name "sim" makes the reopening go through the factory to the virtual printer.
    main->ComPortFiskal.SetPort("sim");
    for (bool ok : {false, true}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        const int opensBefore = port.Opens();
        dialogs.onShow = [ok](QDialog& w) {
            auto& setup = dynamic_cast<ComSetupFrm&>(w);
            EXPECT_EQ(setup.windowTitle(), "Setup");
            EXPECT_EQ(setup.Settings().port, "sim");
            setup.CBDataBits->setCurrentIndex(setup.CBDataBits->findData(7));
            QTest::mouseClick(ok ? setup.ButtonOK : setup.ButtonCancel, Qt::LeftButton);
            return w.result();
        };
        // The printer's command record and the boxes are cleared so each pass is checked on its
        // own.
        port.Printer().ClearCommands();
        dialogs.boxes.clear();
        QTest::keyClick(main, '1');
        EXPECT_EQ(port.Opens(), opensBefore + 1);
        EXPECT_TRUE(main->ComPortFiskal.Connected());
        EXPECT_EQ(main->ComPortFiskal.Settings().dataBits, ok ? 7 : 8);
        EXPECT_EQ(main->ComPortFiskal.BaudRate(), 57600);
        // Then the printer is identified: probe, clock, display, firmware,
        // PIB (nine zeros on a new printer: no report), and the clock message;
        // what it read goes into the visit journal without a command more.
        EXPECT_EQ(Received(), (std::vector<std::string>{"62", "62", "62", "90 1", "99"}));
        // The clock message is the only box a successful identification shows.
        ASSERT_EQ(Boxes().size(), 1u);
        EXPECT_EQ(Boxes()[0].first, Dialogs::Kind::Information);
        EXPECT_TRUE(Boxes()[0].second.startsWith("Vreme u Stampacu je:\n\n")) << Boxes()[0].second.toStdString();
        EXPECT_TRUE(Boxes()[0].second.endsWith("\n\nDisplay JE konektovan")) << Boxes()[0].second.toStdString();
    }
    // One virtual printer for the whole run: it remembers what it was told.
    EXPECT_EQ(simPortsMade, 1);
    EXPECT_FALSE(dialogs.terminated);
}

TEST_F(MainWindow, ExchangesRunUnderTheBusyCursorAfterTheWindowsAreRepainted)
{
    // Counts paint events on the main window. It returns false so the painting itself still goes
    // ahead.
    struct PaintCount : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* e) override
        {
            paints += e->type() == QEvent::Paint;
            return false;
        }
    } spy;
    // What the port sees while the windows block: the cursor, and how often
    // the main window had been painted.
    struct Watch : ForwardPort {
        // Wraps the forwarding port so that every write records the state of the user interface at
        // that moment.
        Watch(SerialPort& to, const PaintCount& spy) : ForwardPort(to), spy_(spy) {}
        std::vector<bool> busy;
        std::vector<int> paints;
        // Each write stores whether the override cursor is the wait cursor and how many paints had
        // happened by then, then passes the bytes on unchanged.
        int Write(const void* b, int n) override
        {
            const QCursor* cursor = QApplication::overrideCursor();
            busy.push_back(cursor && cursor->shape() == Qt::WaitCursor);
            paints.push_back(spy_.paints);
            return ForwardPort::Write(b, n);
        }
        const PaintCount& spy_;
    };
    // Set when the factory builds the port. The port object owns the Watch; the test keeps only
    // this pointer to read what it recorded.
    Watch* watch = nullptr;
    main->ComPortFiskal.SetSimFactory([&] {
        auto made = std::make_unique<Watch>(port, spy);
        watch = made.get();
        return std::unique_ptr<SerialPort>(std::move(made));
    });
    StartWith(-1);
    // The window must be on screen before paints can be counted.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
    main->ComPortFiskal.SetPort("sim");
    // The filter is installed only after start-up, so the count starts at zero here.
    main->installEventFilter(&spy);
    int paintsWhileSetupUp = -1;
    // Records the paint count while the setup dialog is up, then accepts the dialog without a
    // click.
    dialogs.onShow = [&](QDialog&) {
        paintsWhileSetupUp = spy.paints;
        return static_cast<int>(QDialog::Accepted);
    };

    QTest::keyClick(main, '1');

    ASSERT_NE(watch, nullptr);
    ASSERT_FALSE(watch->busy.empty());
    // Not one write may happen outside the wait cursor.
    EXPECT_EQ(std::count(watch->busy.begin(), watch->busy.end(), false), 0);
    // Painted once the setup dialog was gone, before the printer was asked anything.
    EXPECT_GT(watch->paints.front(), paintsWhileSetupUp);
    // Back in an event loop, the cursor is the user's again.
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// An edited port path that does not exist is accepted in the dialog. The user gets an Exception
// box naming the cause, the path is still stored, the port stays closed and the menu stays open.
TEST_F(MainWindow, KeyOneWithAPortThatCannotBeOpenedSaysWhy)
{
    StartWith(-1);
    dialogs.onShow = [](QDialog& w) {
        auto& setup = dynamic_cast<ComSetupFrm&>(w);
        setup.CBPort->setEditText(QStringLiteral("/dev/ttyNoSuchPort7"));
        return static_cast<int>(QDialog::Accepted);
    };
    QTest::keyClick(main, '1');
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].first, Dialogs::Kind::Exception);
    EXPECT_TRUE(Boxes()[0].second.contains("takav uredjaj ne postoji")) << Boxes()[0].second.toStdString();
    EXPECT_EQ(main->ComPortFiskal.Port(), "/dev/ttyNoSuchPort7");
    EXPECT_FALSE(main->ComPortFiskal.Connected());
    EXPECT_TRUE(main->isVisible());  // the menu stays usable
    EXPECT_FALSE(dialogs.terminated);
}

// The handler catches what would be opened: the mail label gives "mailto:" followed by the
// configured address, and the web label gives the configured web address.
TEST_F(MainWindow, ContactLabelsOpenMailAndBrowser)
{
    std::vector<QString> opened;
    SetShellOpenHandler([&](const QString& target) { opened.push_back(target); });
    StartWith(-1);
    QTest::mouseClick(main->LabelMail, Qt::LeftButton);
    QTest::mouseClick(main->LabelWeb, Qt::LeftButton);
    EXPECT_EQ(opened, (std::vector<QString>{"mailto:" + AppSettings().mailAddress, AppSettings().webAddress}));
}

// "Pronađi štampač" in the model window and "[port] default=auto" at start,
// against a virtual printer on a pseudo-terminal named as the configured port.
class PrinterSearchAtStart : public MainWindow {
protected:
    // Settings are saved after the base SetUp so that TearDown can put back whatever ConfigurePort
    // changed.
    void SetUp() override
    {
        MainWindow::SetUp();
        saved_ = AppSettings();
    }
    void TearDown() override
    {
        SetAppSettings(saved_);
        MainWindow::TearDown();
    }
    // Changes only the default port and leaves every other setting as it was.
    void ConfigurePort(const QString& port)
    {
        AppSettingsData s = AppSettings();
        s.defaultPort = port;
        SetAppSettings(s);
    }
    AppSettingsData saved_;
};

#ifdef Q_OS_UNIX  // the printer on a pseudo-terminal
// Pressing Space on the find button runs the search against a simulated FP-600 on a
// pseudo-terminal. The confirmation answer decides whether the model, speed and port are taken.
TEST_F(PrinterSearchAtStart, FoundPrinterIsOfferedAndTakenOnlyWhenConfirmed)
{
    SimDevice sim("FP-600", 57600);
    const QString path = QString::fromStdString(sim.host.SlavePath());
    ConfigurePort(path);
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes);
        TearDown();
        SetUp();
        ConfigurePort(path);
        // The single confirmation the search asks is answered with this value.
        dialogs.confirmAnswers = {yes};
        Start(-1, [this] {
            login->ButtonFind->setFocus();
            QTest::keyClick(login->ButtonFind, Qt::Key_Space);
            QTest::keyClick(login->CBFP, Qt::Key_Return);
        });
        ASSERT_EQ(dialogs.jobs.size(), 1u);
        EXPECT_EQ(dialogs.jobs[0].caption, "Traženje štampača");
        const auto asked = std::find_if(dialogs.boxes.begin(), dialogs.boxes.end(),
                                        [](const auto& b) { return b.kind == Dialogs::Kind::Confirmation; });
        ASSERT_NE(asked, dialogs.boxes.end());
        EXPECT_TRUE(asked->text.endsWith(QStringLiteral("Da li da izaberem port %1 i model FP-600 (SG)?").arg(path)))
            << asked->text.toStdString();
        // If the user refuses, the preset model 0 at 19200 stays and FoundPort remains empty.
        EXPECT_EQ(main->FPType, yes ? 2 : 0);
        EXPECT_EQ(main->ComPortFiskal.BaudRate(), yes ? 57600 : 19200);
        EXPECT_EQ(login->FoundPort, yes ? path : QString());
        if (yes) {
            EXPECT_EQ(main->ComPortFiskal.Port(), path.toStdString());
        }
        EXPECT_FALSE(dialogs.terminated);
        EXPECT_TRUE(Received().empty());  // the search never used the tool's own port
    }
}
#endif

// With the port set to "auto", the search runs while the main window is shown, before the model
// window appears.
TEST_F(PrinterSearchAtStart, AutoSearchesBeforeTheModelWindowShows)
{
#ifdef Q_OS_WIN
    // This searches the machine's own ports: under Wine COM1.. are the test
    // machine's UARTs, whose opening Wine's serial layer can block without
    // end. The search itself runs under Wine on a served COM port instead.
    GTEST_SKIP() << "searches the machine's own serial ports";
#endif
    ConfigurePort(QStringLiteral("auto"));
    // The value 99 makes the check fail if the model window never came up.
    std::size_t jobsBeforeModelWindow = 99;
    // The offer is refused, so the model stays at the preset 0 whatever the search finds.
    dialogs.confirmAnswers = {false};  // a printer on this machine is not taken
    dialogs.onShow = [&](QDialog& w) {
        if (&w == login) {
            jobsBeforeModelWindow = dialogs.jobs.size();
            QTest::keyClick(login->CBFP, Qt::Key_Return);
        }
        return w.result();
    };
    main->show();
    dialogs.onShow = {};
    EXPECT_EQ(jobsBeforeModelWindow, 1u);
    EXPECT_EQ(main->FPType, 0);
    EXPECT_FALSE(dialogs.terminated);
}

}  // namespace
