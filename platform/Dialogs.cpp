#include "Dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <exception>

#include "Application.h"
#include "Codepage.h"
#include "JobWindow.h"

int RecordingDialogs::ShowModal(QDialog& window)
{
    if (terminated) {
        refusedWindows.push_back(window.objectName());
        return ResultCancel;
    }
    return Show(window);
}

int RecordingDialogs::Show(QDialog& window)
{
    shownWindows.push_back(window.objectName());
    window.setResult(0);
    window.show();  // the window's show handlers run here
    int result = ResultOk;
    if (onShow) {
        result = onShow(window);
    } else if (!window.isVisible() && window.result() != 0) {
        result = window.result();  // the window closed itself while being shown
    }
    if (window.isVisible())
        window.hide();
    return result;
}

bool RecordingDialogs::RunJob(const QString& caption, const std::function<void(JobProgress&)>& job)
{
    class Recorder : public JobProgress {
    public:
        Recorder(std::vector<Job>& jobs, std::size_t index, int stopAt) : jobs_(jobs), index_(index), stopAt_(stopAt) {}
        void Report(int done, int total, const char* what) override
        {
            jobs_[index_].steps.push_back({done, total, StepText(done, total, what)});
        }
        bool StopRequested() override
        {
            Job& record = jobs_[index_];
            if (stopAt_ > 0 && static_cast<int>(record.steps.size()) >= stopAt_)
                record.stopped = true;
            return record.stopped;
        }

    private:
        std::vector<Job>& jobs_;  // by index: a job may run another
        std::size_t index_;
        int stopAt_;
    };
    jobs.push_back({caption, {}, false});
    Recorder progress(jobs, jobs.size() - 1, stopAtStep);
    job(progress);
    return !jobs.back().stopped;
}

namespace {

// Message boxes and modal windows on screen.
class QtDialogs : public Dialogs {
public:
    void Information(const QString& text) override { Box(QMessageBox::Information, text, false); }
    void Warning(const QString& text) override { Box(QMessageBox::Warning, text, false); }
    void Error(const QString& text) override { Box(QMessageBox::Critical, text, false); }
    bool Confirm(const QString& text) override { return Box(QMessageBox::Question, text, true); }
    bool ConfirmIrreversible(const QString& text) override
    {
        return Box(QMessageBox::Question, text, true, QMessageBox::Cancel);
    }

    int ShowModal(QDialog& window) override
    {
        // Once the end of the run is asked for, no new work is started.
        if (terminating_)
            return ResultCancel;
        const int result = Exec(window, true);
        // Closed because the run ends: as if the user had cancelled it.
        return terminating_ && result == QDialog::Rejected ? ResultCancel : result;
    }

    bool RunJob(const QString& caption, const std::function<void(JobProgress&)>& job) override
    {
        return RunJobWithProgressWindow(caption, job);
    }

    int ShowMessageWindow(QDialog& window) override { return Exec(window, false); }

    void ShowException(const std::exception& e) override
    {
        Box(QMessageBox::Critical, EndOfRunNote(ExceptionText(e), terminating_), false);
    }

    void Terminate() override
    {
        if (terminating_)
            return;
        terminating_ = true;
        QuitLater(0);
    }

    bool TerminateRequested() const override { return terminating_; }

    // A new run in the same process (tests): no end asked for, and a quit
    // still pending from the last one is dropped.
    void Restart()
    {
        terminating_ = false;
        ++run_;
    }

private:
    // A modal loop this object runs: the window, how deep the event delivery
    // and the loops were when it started, and whether the end of the run
    // closes it (a working window) or leaves it to the user (a message).
    struct Modal {
        QPointer<QDialog> window;
        int eventDepth;
        int loopLevel;
        bool closedAtEnd;
    };

    int Exec(QDialog& window, bool closedAtEnd)
    {
        const int loopLevel = QThread::currentThread()->loopLevel();
        modals_.push_back({&window, GuardedApplication::EventDepth(), loopLevel, closedAtEnd});
        struct Pop {
            std::vector<Modal>& m;
            ~Pop() { m.pop_back(); }
        } pop{modals_};
        return window.exec();
    }

    bool Box(QMessageBox::Icon icon, const QString& text, bool withCancel,
             QMessageBox::StandardButton defaultButton = QMessageBox::Ok)
    {
        QMessageBox box(icon, Caption(), text, withCancel ? QMessageBox::Ok | QMessageBox::Cancel : QMessageBox::Ok,
                        QApplication::activeWindow());
        // Texts come from the printer and the servers too: never read as HTML.
        box.setTextFormat(Qt::PlainText);
        // The tool's own windows speak Serbian; Qt has no Serbian texts for
        // the standard buttons.
        box.button(QMessageBox::Ok)->setText(QStringLiteral("U redu"));
        box.setDefaultButton(defaultButton);
        if (withCancel) {
            box.button(QMessageBox::Cancel)->setText(QStringLiteral("Odustani"));
            box.setEscapeButton(QMessageBox::Cancel);  // also what the title-bar close gives
        }
        return Exec(box, false) == QMessageBox::Ok;
    }

    static QString Caption()
    {
        const QString name = QGuiApplication::applicationDisplayName();
        return name.isEmpty() ? QStringLiteral("Tivalo") : name;
    }

    // How much deeper than the call that runs a loop an event arrives while
    // that loop is idle: one on Linux; on Windows a timer's event is handed on
    // by the event dispatcher's own event, one level deeper (measured under
    // Wine: a 50 ms timer in the main loop at depth two).
#ifdef Q_OS_WIN
    static constexpr int IdleDepthInALoop = 2;
#else
    static constexpr int IdleDepthInALoop = 1;
#endif

    void QuitLater(int ms)
    {
        QTimer::singleShot(ms, qApp, [this, run = run_] {
            if (run == run_)
                QuitWhenIdle();
        });
    }

    // The request usually comes from deep inside a handler, and the message
    // that explains it (a box, the alert window) or the rest of the handler
    // (an HTTP post, the closing message) is still to come. A quit from a
    // nested loop would close all of those at once; so it waits until the
    // main loop itself delivers this call, with no handler below it. Working
    // windows left open on the way there are closed one by one, each once
    // its own loop delivers this call with no handler of it running, so the
    // loops unwind to the main loop without any window doing more work.
    void QuitWhenIdle()
    {
        const int loopLevel = QThread::currentThread()->loopLevel();
        const int eventDepth = GuardedApplication::EventDepth();
        if (!modals_.empty()) {
            const Modal& inner = modals_.back();
            const bool idleInIt = loopLevel == inner.loopLevel + 1 && eventDepth <= inner.eventDepth + IdleDepthInALoop;
            if (inner.closedAtEnd && idleInIt && inner.window)
                inner.window->reject();
            QuitLater(50);
            return;
        }
        if (loopLevel != 1 || eventDepth > IdleDepthInALoop) {
            QuitLater(50);
            return;
        }
        QCoreApplication::quit();
    }

    std::vector<Modal> modals_;
    bool terminating_ = false;
    unsigned run_ = 0;
};

QtDialogs& Production()
{
    static QtDialogs dialogs;
    return dialogs;
}

Dialogs* current = nullptr;

}  // namespace

Dialogs& AppDialogs()
{
    return current ? *current : Production();
}

void SetAppDialogs(Dialogs* dialogs)
{
    current = dialogs;
    if (!dialogs)
        Production().Restart();
}

QString EndOfRunNote(const QString& text, bool ending)
{
    static const QString note = QStringLiteral("Program se sada zatvara.");
    if (!ending || text.endsWith(note))
        return text;
    return text + QStringLiteral("\n\n") + note;
}

bool RunJobPassingErrors(Dialogs& dialogs, const QString& caption, const std::function<void(JobProgress&)>& job)
{
    std::exception_ptr failure;
    const bool finished = dialogs.RunJob(caption, [&](JobProgress& progress) {
        try {
            job(progress);
        } catch (...) {
            failure = std::current_exception();
        }
    });
    if (failure)
        std::rethrow_exception(failure);
    return finished;
}
