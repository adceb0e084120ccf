#pragma once
// The named jobs of fpctl. Each runs the functions the windows use (the
// command layer's reads, the identification, the status captions, the
// clock setting, the long jobs), so the command line and the windows cannot
// disagree about what a printer says.
#include <csignal>
#include <string>
#include <vector>

#include "AnsiString.h"
#include "Dialogs.h"
#include "JobProgress.h"
#include "fpctl_args.h"

class TFormFP;

// What a job prints: keys and values in order, as key=value lines (values
// escaped onto one line) or as one JSON object (texts in UTF-8).
class JobOutput {
public:
    // Narrow texts are code page 1250; the IBFM's model letters are 1251.
    enum class Code { Cp1250, Cp1251 };

    void Text(const char* key, const AnsiString& value, Code code = Code::Cp1250);
    void Number(const char* key, long long value);
    void Flag(const char* key, bool value);
    void Null(const char* key);
    // key=value once per item; a JSON array.
    void List(const char* key, const std::vector<AnsiString>& items);

    std::string Render(bool json) const;
    // The text value of key ("" when there is none); for tests and callers.
    std::string Value(const std::string& key) const;

private:
    enum class Kind { Text, Number, Flag, Null, List };
    struct Item {
        std::string key;
        Kind kind;
        std::vector<AnsiString> texts;
        long long number = 0;
        Code code = Code::Cp1250;
    };
    std::vector<Item> items_;
};

// Boxes and windows of the shared functions go to stderr: nobody is there
// to answer them. A prompt that waits for a person (new paper) asks the job
// to end instead of waiting forever; a lost link does so already.
class ConsoleDialogs : public Dialogs {
public:
    explicit ConsoleDialogs(TFormFP* fp = nullptr) : fp_(fp) {}
    int alerts = 0;  // boxes and alert windows shown

    void Information(const QString& text) override;
    void Warning(const QString& text) override;
    void Error(const QString& text) override;
    bool Confirm(const QString& text) override;  // no one to say OK: refused
    int ShowModal(QDialog& window) override;
    int ShowMessageWindow(QDialog& window) override { return ShowModal(window); }
    void ShowException(const std::exception& e) override;
    bool RunJob(const QString& caption, const std::function<void(JobProgress&)>& job) override;
    void Terminate() override { terminated_ = true; }
    bool TerminateRequested() const override { return terminated_; }

private:
    void Say(const char* kind, const QString& text);
    TFormFP* fp_;
    bool terminated_ = false;
};

// Progress of a long job: one line on stderr, rewritten in place at most
// every 100 ms, when stderr is a terminal. Ctrl-C asks the job to stop
// between two exchanges.
class ConsoleProgress : public JobProgress {
public:
    explicit ConsoleProgress(bool show);
    ~ConsoleProgress() override;
    void Report(int done, int total, const char* what) override;
    bool StopRequested() override;

private:
    bool show_;
    bool shown_ = false;
    long long lastMs_ = -1000;
    struct sigaction saved_ {};
};

// Runs a's job on fp's command object (the port is FPPort and open) with
// dialogs as the program's dialogs, and fills out. Returns the exit status:
// 0 good, 1 printer error (also when a read of the job had to report one).
int RunFpctlJob(const FpctlArgs& a, TFormFP& fp, ConsoleDialogs& dialogs, JobOutput& out);
