#pragma once
// One fixture for the window tests: a temporary working directory, the
// dialogs double, the virtual printer on simulated time as the port of the
// frame exchange, and a fresh command layer (the windows' events: its alerts
// reach the alert window) with the status window.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "Dialogs.h"
#include "P00_FP.h"
#include "P00_YellowMsg.h"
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
        yellow = std::make_unique<TFormYellowMsg>();
        FormYellowMsg = yellow.get();
        layer = std::make_unique<CommandLayer>(WindowCommandEvents());
        SetAppPrinter(layer.get());
        UsePort(port);
        savedFP_ = FormFP;
        fp = std::make_unique<TFormFP>();
        FormFP = fp.get();
    }

    void TearDown() override
    {
        FormFP = savedFP_;
        fp.reset();
        SetAppPrinter(nullptr);
        layer.reset();
        FormYellowMsg = savedYellow_;
        yellow.reset();
        SetAppDialogs(nullptr);
        QDir::setCurrent(savedDir_);
        SetServiceBookCachePath(QString());
    }

    fpsim::PrinterModel& Printer() { return port.Model(); }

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
    QString savedDir_;
    TFormYellowMsg* savedYellow_ = nullptr;
    TFormFP* savedFP_ = nullptr;
};
