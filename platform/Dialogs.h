#pragma once
// Every message box, every modal showing of a window, the standard error box
// and the request to end the application go through one Dialogs object, so
// that windows can be driven headless in tests.
#include <QString>
#include <exception>
#include <functional>
#include <vector>

#include "Codepage.h"
#include "JobProgress.h"

class QDialog;

class Dialogs {
public:
    enum class Kind { Information, Warning, Error, Confirmation, Exception };
    static constexpr int ResultOk = 1;
    static constexpr int ResultCancel = 2;

    virtual ~Dialogs() = default;
    virtual void Information(const QString& text) = 0;
    virtual void Warning(const QString& text) = 0;
    virtual void Error(const QString& text) = 0;
    // OK and Cancel; closing the box by its title-bar button counts as Cancel.
    virtual bool Confirm(const QString& text) = 0;
    // The same before a step that cannot be undone or destroys printer data:
    // Cancel is the default button, so a stray Enter (and Esc) cancels.
    virtual bool ConfirmIrreversible(const QString& text) = 0;
    // Shows a window that starts new work (a menu, a programming window)
    // modally and returns its result (ResultOk, ResultCancel, ...). Once the
    // end of the run has been asked for, it is not shown: ResultCancel.
    virtual int ShowModal(QDialog& window) = 0;
    // Shows a window that tells the user something (the alert window)
    // modally. Like the message boxes it is shown even after the end of the
    // run has been asked for: it may be what explains the end.
    virtual int ShowMessageWindow(QDialog& window) = 0;
    // The standard error box for an exception that escaped a handler.
    virtual void ShowException(const std::exception& e) = 0;
    // Runs a long job with a progress window (caption: the job's name; the
    // step count, percentage and a stop button). Returns false when the user
    // stopped it; the job itself says what a stop leaves behind.
    virtual bool RunJob(const QString& caption, const std::function<void(JobProgress&)>& job) = 0;
    // Asks the application to end. The end takes effect once control is
    // back in the main event loop with no handler running, never from a
    // nested loop (a message box, an HTTP wait, a progress window).
    virtual void Terminate() = 0;
    virtual bool TerminateRequested() const = 0;
};

// The program-wide Dialogs object (production: message boxes on screen).
Dialogs& AppDialogs();
// Replaces it (tests); nullptr restores the production object, as at the
// start of a run (no end asked for).
void SetAppDialogs(Dialogs* dialogs);

// Runs a job with its progress window (dialogs.RunJob); an exception of
// the job reaches the caller once the progress window is gone. False when
// the user stopped it.
bool RunJobPassingErrors(Dialogs& dialogs, const QString& caption, const std::function<void(JobProgress&)>& job);

// A message that explains the end of the run (the alert of a lost printer,
// the error box of the command that lost it) says that the program closes
// now, so the user does not wait for the window to come back: text with
// that note when ending, else text as it is.
QString EndOfRunNote(const QString& text, bool ending);

// Test double: records every box, answers confirmations from a script, and
// runs a callback against a window while it is "shown".
class RecordingDialogs : public Dialogs {
public:
    struct Box {
        Kind kind;
        QString text;
        bool cancelIsDefault = false;  // a confirmation whose Enter cancels
    };
    std::vector<Box> boxes;
    std::vector<bool> confirmAnswers;          // taken in order; true when empty
    std::vector<QString> shownWindows;         // objectName of each window shown modally
    std::vector<QString> refusedWindows;       // ... and of each refused after the end was asked for
    // Called with the window while it is "shown"; returns the modal result.
    // Without it the window is shown, its show handlers run, and ResultOk is returned.
    std::function<int(QDialog&)> onShow;
    bool terminated = false;

    // Each job run, with every step it reported; StopRequested answers true
    // from the stopAtStep-th report on (counted from 1; 0 never stops).
    struct JobStep {
        int done;
        int total;
        std::string text;
    };
    struct Job {
        QString caption;
        std::vector<JobStep> steps;
        bool stopped = false;
    };
    std::vector<Job> jobs;
    int stopAtStep = 0;

    void Information(const QString& text) override { boxes.push_back({Kind::Information, text}); }
    void Warning(const QString& text) override { boxes.push_back({Kind::Warning, text}); }
    void Error(const QString& text) override { boxes.push_back({Kind::Error, text}); }
    bool Confirm(const QString& text) override { return Answer({Kind::Confirmation, text, false}); }
    bool ConfirmIrreversible(const QString& text) override { return Answer({Kind::Confirmation, text, true}); }
    bool Answer(const Box& box)
    {
        boxes.push_back(box);
        if (confirmAnswers.empty())
            return true;
        bool answer = confirmAnswers.front();
        confirmAnswers.erase(confirmAnswers.begin());
        return answer;
    }
    // As on screen: refused (ResultCancel, not shown) once the end of the
    // run has been asked for.
    int ShowModal(QDialog& window) override;  // in Dialogs.cpp
    int ShowMessageWindow(QDialog& window) override { return Show(window); }
    void ShowException(const std::exception& e) override
    {
        boxes.push_back({Kind::Exception, EndOfRunNote(ExceptionText(e), terminated)});
    }
    bool RunJob(const QString& caption, const std::function<void(JobProgress&)>& job) override;  // in Dialogs.cpp
    void Terminate() override { terminated = true; }
    bool TerminateRequested() const override { return terminated; }

private:
    int Show(QDialog& window);
};
