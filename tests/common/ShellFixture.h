#pragma once
// One fixture for the window tests: a temporary working directory, the
// dialogs double, the virtual printer on simulated time as the port of the
// frame exchange, and the command layer with its alert window.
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

// Readable failure messages for Qt texts.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

class ShellTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        savedDir_ = QDir::currentPath();
        QDir::setCurrent(dir.path());
        // A test that starts over within itself begins with a clean record.
        dialogs.boxes.clear();
        dialogs.shownWindows.clear();
        dialogs.onShow = {};
        dialogs.terminated = false;
        SetAppDialogs(&dialogs);
        savedPort_ = FPPort;
        FPPort = &port;
        savedYellow_ = FormYellowMsg;
        yellow = std::make_unique<TFormYellowMsg>();
        FormYellowMsg = yellow.get();
        savedFP_ = FormFP;
        fp = std::make_unique<TFormFP>();
        FormFP = fp.get();
    }

    void TearDown() override
    {
        FormFP = savedFP_;
        fp.reset();
        FormYellowMsg = savedYellow_;
        yellow.reset();
        FPPort = savedPort_;
        SetAppDialogs(nullptr);
        QDir::setCurrent(savedDir_);
    }

    fpsim::PrinterModel& Printer() { return port.Model(); }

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
    std::unique_ptr<TFormFP> fp;

private:
    QString savedDir_;
    SerialPort* savedPort_ = nullptr;
    TFormYellowMsg* savedYellow_ = nullptr;
    TFormFP* savedFP_ = nullptr;
};
