#include "Dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include "Codepage.h"
#include "JobWindow.h"

int RecordingDialogs::ShowModal(QDialog& window)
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

    int ShowModal(QDialog& window) override
    {
        // Once the end of the run is asked for, no new window comes up.
        if (terminating_)
            return ResultCancel;
        return window.exec();
    }

    bool RunJob(const QString& caption, const std::function<void(JobProgress&)>& job) override
    {
        return RunJobWithProgressWindow(caption, job);
    }

    void ShowException(const std::exception& e) override { Box(QMessageBox::Critical, FromAnsi(e.what()), false); }

    void Terminate() override
    {
        if (terminating_)
            return;
        terminating_ = true;
        QTimer::singleShot(0, qApp, [this] { QuitWhenIdle(); });
    }

    bool TerminateRequested() const override { return terminating_; }

private:
    bool Box(QMessageBox::Icon icon, const QString& text, bool withCancel)
    {
        QMessageBox box(icon, Caption(), text, withCancel ? QMessageBox::Ok | QMessageBox::Cancel : QMessageBox::Ok,
                        QApplication::activeWindow());
        // Texts come from the printer and the servers too: never read as HTML.
        box.setTextFormat(Qt::PlainText);
        if (withCancel) {
            box.setDefaultButton(QMessageBox::Ok);
            box.setEscapeButton(QMessageBox::Cancel);  // also what the title-bar close gives
        }
        ++boxes_;
        const int answer = box.exec();
        --boxes_;
        return answer == QMessageBox::Ok;
    }

    static QString Caption()
    {
        const QString name = QGuiApplication::applicationDisplayName();
        return name.isEmpty() ? QStringLiteral("Tivalo") : name;
    }

    // The message that explains why the run ends (for instance a lost link)
    // is still on screen when the request arrives: quit once it is closed.
    void QuitWhenIdle()
    {
        if (boxes_ > 0) {
            QTimer::singleShot(50, qApp, [this] { QuitWhenIdle(); });
            return;
        }
        QCoreApplication::quit();
    }

    bool terminating_ = false;
    int boxes_ = 0;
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
}
