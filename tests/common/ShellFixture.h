#pragma once
// One fixture for the window tests: a temporary working directory, the
// dialogs double, the virtual printer on simulated time as the port of the
// frame exchange, and a fresh command layer (the windows' events: its alerts
// reach the alert window) with the status window. Own(FormX) makes a window
// of the program on them for one test; MainWindowTest adds the model window
// and the main window.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QTemporaryDir>
#include <QWidget>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "Dialogs.h"
#include "MainTivalo.h"
#include "P00_FP.h"
#include "P00_YellowMsg.h"
#include "P10_Login.h"
#include "SimPort.h"
#include "ServiceBook.h"
#include "VisitJournal.h"

// Readable failure messages for Qt texts.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

// Forwards to another port, so that a port the program makes itself (the
// main window's "sim") reaches the fixture's printer and the test sees what
// it received.
class ForwardPort : public SerialPort {
public:
    explicit ForwardPort(SerialPort& to) : to_(to) {}
    void Open() override { to_.Open(); }
    void Close() override { to_.Close(); }
    bool Connected() const override { return to_.Connected(); }
    std::string Port() const override { return "sim"; }
    void SetPort(const std::string&) override {}
    void ClearBuffer(bool i, bool o) override { to_.ClearBuffer(i, o); }
    int Write(const void* b, int n) override { return to_.Write(b, n); }
    int Read(void* b, int n) override { return to_.Read(b, n); }
    void SetBaudRate(int r) override { to_.SetBaudRate(r); }
    int BaudRate() const override { return to_.BaudRate(); }
    std::int64_t NowMs() const override { return to_.NowMs(); }
    void Serve(const LinkContext* link) override
    {
        SerialPort::Serve(link);
        to_.Serve(link);
    }

private:
    SerialPort& to_;
};

class ShellTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        savedDir_ = QDir::currentPath();
        QDir::setCurrent(dir.path());
        AppJournal().Restart();  // the journal of this test goes into its own folder
        SetServiceBookCachePath(dir.filePath(QStringLiteral("book-cache.cbor")));  // not the user's
        // A test that starts over within itself begins with a clean record.
        dialogs.boxes.clear();
        dialogs.shownWindows.clear();
        dialogs.jobs.clear();
        dialogs.onShow = {};
        dialogs.terminated = false;
        SetAppDialogs(&dialogs);
        savedYellow_ = FormYellowMsg;
        layer = std::make_unique<CommandLayer>(WindowCommandEvents());
        SetAppPrinter(layer.get());
        UsePort(port);
        yellow = std::make_unique<TFormYellowMsg>(*layer, dialogs);
        FormYellowMsg = yellow.get();
        savedFP_ = FormFP;
        fp = std::make_unique<TFormFP>(*layer, dialogs);
        FormFP = fp.get();
    }

    void TearDown() override
    {
        // The test's own windows first, the last made first, each global
        // pointer back to what it was.
        while (!owned_.empty()) {
            owned_.back().restore();
            owned_.pop_back();
        }
        FormFP = savedFP_;
        fp.reset();
        SetAppPrinter(nullptr);
        layer.reset();
        FormYellowMsg = savedYellow_;
        yellow.reset();
        ui_ = &dialogs;
        SetAppDialogs(nullptr);
        QDir::setCurrent(savedDir_);
        SetServiceBookCachePath(QString());
    }

    fpsim::PrinterModel& Printer() { return port.Model(); }

    // A window of the program made on the fixture's command layer and
    // dialogs (or those given), in its global pointer (where menus and
    // other windows find it) until the test ends; it is destroyed then.
    template <typename Form>
    Form& Own(Form*& global)
    {
        return Own(global, *ui_);
    }
    template <typename Form>
    Form& Own(Form*& global, Dialogs& with)
    {
        auto window = std::make_unique<Form>(*layer, with);
        Form& made = *window;
        owned_.push_back({std::move(window), [&global, saved = global] { global = saved; }});
        global = &made;
        return made;
    }
    // Puts other on the windows' line (the command layer's link) in place
    // of the fixture's printer, or the fixture's back after a main window
    // claimed the line for its own port.
    void UsePort(SerialPort& other) { layer->Link().Attach(&other); }

    // Commands the virtual printer carried out, as "cmd" or "cmd data".
    std::vector<std::string> Received()
    {
        std::vector<std::string> out;
        for (const auto& r : port.Printer().Commands())
            out.push_back(std::to_string(r.cmd) + (r.data.empty() ? "" : " " + r.data));
        return out;
    }

    // The boxes and windows on screen instead of the recording double, for
    // the tests that run the program's own modal loops: the alert window and
    // the windows made from here on show themselves.
    void OnScreen()
    {
        SetAppDialogs(nullptr);
        ui_ = &AppDialogs();
        yellow = std::make_unique<TFormYellowMsg>(*layer, *ui_);
        FormYellowMsg = yellow.get();
    }

    // Kinds and texts of the boxes shown, in order.
    std::vector<std::pair<Dialogs::Kind, QString>> Boxes() const
    {
        std::vector<std::pair<Dialogs::Kind, QString>> out;
        for (const auto& b : dialogs.boxes)
            out.emplace_back(b.kind, b.text);
        return out;
    }

    QTemporaryDir dir;
    RecordingDialogs dialogs;
    fpsim::SimPort port{fpsim::SimPort::Timing::Instant};
    std::unique_ptr<TFormYellowMsg> yellow;
    std::unique_ptr<CommandLayer> layer;
    std::unique_ptr<TFormFP> fp;

private:
    struct Owned {
        std::unique_ptr<QWidget> window;
        std::function<void()> restore;
    };
    std::vector<Owned> owned_;
    Dialogs* ui_ = &dialogs;
    QString savedDir_;
    TFormYellowMsg* savedYellow_ = nullptr;
    TFormFP* savedFP_ = nullptr;
};

// The window fixture with the model window and the main window, as the
// program has them when a menu opens: windows read the model chosen at
// start from them. The main window claims the line for its own port; the
// fixture's printer takes it back.
class MainWindowTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        login = &Own(FormLogin);
        main = &Own(FormMainTivalo);
        UsePort(port);
    }

    // The model chosen at start, as the model window and the main window keep it.
    void ChooseModel(int fpType)
    {
        login->CBFP->setCurrentIndex(fpType);
        main->FPType = fpType;
    }

    TFormLogin* login = nullptr;
    TFormMainTivalo* main = nullptr;
};
