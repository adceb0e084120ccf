// The long-job runner: steps reported in order, a stop honoured between two
// exchanges, and the progress window kept away from short jobs.
#include <gtest/gtest.h>

#include <QApplication>
#include <QProgressDialog>
#include <QPushButton>

#include "Dialogs.h"
#include "JobWindow.h"
#include "LinkContext.h"
#include "P00_fpcommand.h"
#include "SimPort.h"

namespace {

// A job as the windows run them: one clock read per step, a report before
// every exchange. Returns the number of exchanges sent.
int ReadClockTimes(FPCommand00& cmd, JobProgress& progress, int n)
{
    // Step reports k of n and returns false once a stop is asked for. The break comes before
    // Execute, so a stopped job never starts another exchange: the stop test counts on this to see
    // exactly k - 1 frames.
    int sent = 0;
    for (int k = 0; k < n; ++k) {
        if (!progress.Step(k, n, "Blok"))
            break;
        cmd.Execute(62, "");
        ++sent;
    }
    return sent;
}

class JobRunner : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The link is attached to the port before the port is opened. With Instant timing each
        // Execute completes at once, so the tests never wait on the simulated printer.
        link.Attach(&port);
        port.Open();
    }

    // Counts the commands the simulated printer has logged. That log is shared by every job run on
    // this fixture until it is cleared.
    int Received() { return static_cast<int>(port.Printer().Commands().size()); }

    fpsim::SimPort port{fpsim::SimPort::Timing::Instant};
    LinkContext link;
    FPCommand00 cmd{link};
};

TEST_F(JobRunner, StepsAreReportedInOrderAndEveryExchangeIsSent)
{
    RecordingDialogs dialogs;
    int sent = 0;
    EXPECT_TRUE(dialogs.RunJob(QStringLiteral("Citanje"), [&](JobProgress& p) { sent = ReadClockTimes(cmd, p, 4); }));
    ASSERT_EQ(dialogs.jobs.size(), 1u);
    EXPECT_EQ(dialogs.jobs[0].caption, QStringLiteral("Citanje"));
    ASSERT_EQ(dialogs.jobs[0].steps.size(), 4u);
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(dialogs.jobs[0].steps[k].done, k);
        EXPECT_EQ(dialogs.jobs[0].steps[k].total, 4);
    }
    EXPECT_EQ(dialogs.jobs[0].steps[2].text, "Blok 2 / 4");
    EXPECT_EQ(sent, 4);
    EXPECT_EQ(Received(), 4);
}

TEST_F(JobRunner, AStopAtStepKEndsTheJobBeforeItsNextExchange)
{
    // The checks pin a stop at step k to exactly k - 1 exchanges. For k = 3, reports 0 and 1 are
    // each followed by a frame, and the third report ends the loop, so sent is 2.
    for (int k : {1, 3, 5}) {
        // The printer's log is cleared so each k counts only its own exchanges on the shared port.
        port.Printer().ClearCommands();
        RecordingDialogs dialogs;
        dialogs.stopAtStep = k;
        int sent = -1;
        EXPECT_FALSE(dialogs.RunJob(QStringLiteral("Citanje"), [&](JobProgress& p) { sent = ReadClockTimes(cmd, p, 10); }))
            << k;
        EXPECT_TRUE(dialogs.jobs[0].stopped);
        EXPECT_EQ(sent, k - 1) << k;
        EXPECT_EQ(Received(), k - 1) << k;
        // An error of 0 shows the stop fell between two exchanges and never inside one.
        EXPECT_EQ(cmd.GetError(), 0) << "a frame was cut at step " << k;
    }
}

// Returns the first visible progress dialog among the top-level widgets, or nullptr when none is
// shown.
QProgressDialog* ShownProgressWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QProgressDialog*>(w); d && d->isVisible())
            return d;
    return nullptr;
}

TEST_F(JobRunner, ProductionWindowStaysHiddenForAShortJob)
{
    bool seen = false;
    // The window is looked for from inside the job, while it would still be up. Twenty instant
    // exchanges end before the default delay lets it appear.
    EXPECT_TRUE(RunJobWithProgressWindow(QStringLiteral("Citanje"), [&](JobProgress& p) {
        ReadClockTimes(cmd, p, 20);
        seen = ShownProgressWindow() != nullptr;
    }));
    EXPECT_FALSE(seen);
    EXPECT_EQ(Received(), 20);
}

TEST_F(JobRunner, ProductionWindowShowsTheCountAndItsStopButtonStopsTheJob)
{
    QString caption, label;
    int sent = 0;
    // Shown at once and updated on every step, so the test need not wait.
    const bool finished = RunJobWithProgressWindow(
        QStringLiteral("Citanje fiskalne memorije"),
        [&](JobProgress& p) {
            for (int k = 0; k < 10; ++k) {
                p.Report(k, 10, "Blok");
                if (k == 3) {
                    QProgressDialog* window = ShownProgressWindow();
                    ASSERT_NE(window, nullptr);
                    caption = window->windowTitle();
                    label = window->labelText();
                    // The button is clicked only after the caption and label are read, since the
                    // stop may close the window.
                    window->findChild<QPushButton*>()->click();
                    p.Report(k, 10, "Blok");  // the click is seen at the next report
                }
                // The stop is checked before each exchange, so the click at k = 3 leaves exchanges
                // 0 to 2 sent, three in all.
                if (p.StopRequested())
                    break;
                cmd.Execute(62, "");
                ++sent;
            }
        },
        0, 0);
    EXPECT_FALSE(finished);
    EXPECT_EQ(caption, QStringLiteral("Citanje fiskalne memorije"));
    EXPECT_EQ(label, QStringLiteral("Blok 3 / 10"));
    EXPECT_EQ(sent, 3);
    EXPECT_EQ(Received(), 3);
    // Once the job returns, no progress window is left visible.
    EXPECT_EQ(ShownProgressWindow(), nullptr);
}

}  // namespace
