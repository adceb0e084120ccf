#include "JobWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProgressDialog>
#include <memory>

#include "Busy.h"
#include "PushButtons.h"

namespace {

class WindowProgress : public JobProgress {
public:
    WindowProgress(const QString& caption, int showAfterMs, int updateMs)
        : caption_(caption), showAfterMs_(showAfterMs), updateMs_(updateMs)
    {
        clock_.start();
    }

    void Report(int done, int total, const char* what) override
    {
        // Most steps only read the clock: the window is redrawn a few times a
        // second at most, so the job keeps the line busy.
        const qint64 now = clock_.elapsed();
        if (now - lastUpdate_ < updateMs_)
            return;
        if (!window_ && now < showAfterMs_)
            return;
        lastUpdate_ = now;
        if (!window_)
            Open();
        window_->setMaximum(total > 0 ? total : 1);
        window_->setValue(done < total ? done : total);
        window_->setLabelText(QString::fromStdString(StepText(done, total, what)));
        QApplication::processEvents();  // paint, and take the stop button
        stopped_ = stopped_ || window_->wasCanceled();
    }

    // Also asked by an exchange that waits for a busy or silent printer, when
    // no step is reported: the window then shows up and takes the stop
    // button on its own.
    bool StopRequested() override
    {
        const qint64 now = clock_.elapsed();
        if (!stopped_ && now - lastPoll_ >= updateMs_ && (window_ || now >= showAfterMs_)) {
            lastPoll_ = now;
            if (!window_)
                Open();
            QApplication::processEvents();
            stopped_ = window_->wasCanceled();
        }
        return stopped_;
    }

private:
    void Open()
    {
        window_ = std::make_unique<QProgressDialog>(QApplication::activeWindow());
        window_->setWindowTitle(caption_);
        window_->setCancelButtonText(QStringLiteral("Prekini"));
        window_->setWindowModality(Qt::ApplicationModal);
        window_->setMinimumDuration(0);
        window_->setAutoClose(false);
        window_->setAutoReset(false);
        window_->setMinimumWidth(320);
        NoDefaultButtons(window_.get());
        window_->show();
    }

    QString caption_;
    int showAfterMs_;
    int updateMs_;
    QElapsedTimer clock_;
    qint64 lastUpdate_ = -1000000;
    qint64 lastPoll_ = -1000000;
    std::unique_ptr<QProgressDialog> window_;
    bool stopped_ = false;
};

}  // namespace

bool RunJobWithProgressWindow(const QString& caption, const std::function<void(JobProgress&)>& job,
                              int showAfterMs, int updateMs)
{
    const NoBusyCursor ownWindow;  // the progress window's stop button must look clickable
    WindowProgress progress(caption, showAfterMs, updateMs);
    job(progress);
    return !progress.StopRequested();
}
