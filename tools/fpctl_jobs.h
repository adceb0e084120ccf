#pragma once
// The named jobs of fpctl. Each runs the functions the windows use (the
// command layer's reads, the identification, the status captions, the
// clock setting, the long jobs), so the command line and the windows cannot
// disagree about what a printer says.
#include <QByteArray>
#include <QStringList>
#include <csignal>
#include <string>
#include <vector>

#include "AnsiString.h"
#include "CommandLayer.h"
#include "JobProgress.h"
#include "PortList.h"
#include "fpctl_args.h"


// What a job prints: keys and values in order, as key=value lines (values
// escaped onto one line) or as one JSON object (texts in UTF-8).
// Two kinds of text: bytes the printer sent (Text, List), which key=value
// lines show escaped from 0x80 so that the technician sees them as they
// came, and the tool's own words (Say, SayList: messages, file names,
// captions), which reach the terminal as UTF-8, so that a Cyrillic tax
// letter or a "č" in a path stays readable. Control bytes are escaped in both.
class JobOutput {
public:
    // Narrow texts are code page 1250; the IBFM's model letters are 1251.
    enum class Code { Cp1250, Cp1251, Utf8 };

    void Text(const char* key, const AnsiString& value, Code code = Code::Cp1250);
    void Say(const char* key, const QString& value);
    void SayList(const char* key, const QStringList& items);
    void Number(const char* key, long long value);
    void Flag(const char* key, bool value);
    void Null(const char* key);
    // key=value once per item; a JSON array.
    void List(const char* key, const std::vector<AnsiString>& items);
    // Groups of keys (one per port): each block's key=value lines after a
    // blank line; a JSON array of objects.
    void Blocks(const char* key, std::vector<JobOutput> blocks);

    // Drops key (a value a later outcome makes untrue).
    void Remove(const std::string& key);

    // The whole output as it goes out with --csv (a table for a
    // spreadsheet), in place of the keys; empty: none (an error's keys show).
    void Document(const QByteArray& bytes) { document_ = bytes.toStdString(); }
    const std::string& DocumentText() const { return document_; }

    std::string Render(bool json) const;
    bool Has(const std::string& key) const;
    // The text value of key ("" when there is none) as stored: code page
    // bytes for Text, UTF-8 for Say; for tests and callers.
    std::string Value(const std::string& key) const;
    // The text value of key as characters, whatever its kind.
    QString Unicode(const std::string& key) const;

private:
    enum class Kind { Text, Number, Flag, Null, List, Blocks };
    struct Item {
        std::string key;
        Kind kind;
        std::vector<AnsiString> texts;
        long long number = 0;
        Code code = Code::Cp1250;
        std::vector<JobOutput> blocks = {};
    };
    std::vector<Item> items_;
    std::string document_;
};

// Ctrl+C is caught for the whole run: it asks the job to end after the
// exchange under way (the command layer's end request, a long job's stop),
// and fpctl then exits 130 without writing a file.
void CatchFpctlInterrupt();
// Once at start: Windows' console written in UTF-16 and no system boxes,
// or SIGPIPE ignored (POSIX).
void PrepareFpctlConsole();
// Writes fpctl's output (UTF-8) to stdout: UTF-16 into a Windows console,
// the bytes as they are into a pipe or file. False when it was not written.
bool WriteFpctlOutput(const std::string& text);
// Progress is drawn only on a terminal.
bool StderrIsTerminal();
bool FpctlInterrupted();

// Ctrl+C as the stop source of every exchange (ExchangeStopScope): a wait
// for a silent printer or one that sends busy bytes ends within
// FPStopCheckMs, in every job and not only in the long ones.
class InterruptStop : public JobProgress {
public:
    void Report(int, int, const char*) override {}
    bool StopRequested() override { return FpctlInterrupted(); }
};

// What fpctl says when Ctrl+C stopped a job: what was stopped, that no file
// was written when the job writes one (and wrote none), and that the
// printer may still carry out a command whose reply was not waited for.
QString FpctlStoppedText(const FpctlArgs& a, bool fileNotWritten, bool mayStillRun);

// What the command layer would show goes to stderr: nobody is there to
// answer it. The paper prompt waits for a person (new paper), so it asks the
// job to end instead of waiting forever; a lost link does so already.
class ConsoleEvents : public CommandEvents {
public:
    int alerts = 0;       // messages shown
    QString lastAlert;    // the last of them, for the output's message


    void PaperOut() override;
    void Alert(const Exception& e) override;
    void EndRun() override { ended_ = true; }
    // A lost link, no paper, or Ctrl+C: the job ends after the exchange under way.
    bool EndRequested() const override { return ended_ || FpctlInterrupted(); }

private:
    bool ended_ = false;
};

// Progress of a long job: one line on stderr, rewritten in place at most
// every 100 ms, when stderr is a terminal. Ctrl+C (CatchFpctlInterrupt)
// asks the job to stop between two exchanges.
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
};

// Runs a's job on the command layer fp (its link's port is open; its
// events are a ConsoleEvents), and fills out, always with an error key
// (0, the printer's code, or -1 for a failure that is not the printer's)
// and a message when it is not 0. Returns the exit status (FpctlExit):
// Failed also when a read of the job had to report a printer error.
int RunFpctlJob(const FpctlArgs& a, CommandLayer& fp, ConsoleEvents& events, JobOutput& out);

// ---- runners of the job table (fpctl_table.cpp) ----
// On the open port: what the windows' functions read and write, into out.
int RunFpctlRaw(const FpctlArgs& a, CommandLayer& fp, JobOutput& out);
int RunFpctlIdentify(const FpctlArgs& a, CommandLayer& fp, JobOutput& out);
int RunFpctlStatus(const FpctlArgs& a, CommandLayer& fp, JobOutput& out);
int RunFpctlTimeGet(const FpctlArgs& a, CommandLayer& fp, JobOutput& out);
int RunFpctlTimeSet(const FpctlArgs& a, CommandLayer& fp, JobOutput& out);
// The long jobs: FILE, or the name the window uses, in the files directory.
int RunFpctlDumpFm(const FpctlArgs& a, CommandLayer& fp, JobOutput& out);
int RunFpctlSavePlu(const FpctlArgs& a, CommandLayer& fp, JobOutput& out);
// `fpctl ports`: the serial ports of this system (RenderPorts); fp is not used.
int RunFpctlPorts(const FpctlArgs& a, CommandLayer* fp, JobOutput& out);

// `fpctl book`: the service book from the journals (no port; fp is not used).
int RunFpctlBook(const FpctlArgs& a, CommandLayer* fp, JobOutput& out);

// Appends text as a JSON string: quotes, backslashes and control bytes escaped.
void AppendJsonString(std::string& out, const QByteArray& utf8);

// `fpctl ports`: one block of key=value lines per port (a blank line
// between them), or {"error":0,"ports":[{...}]}.
std::string RenderPorts(const std::vector<PortEntry>& ports, bool json);

// detect: probes a.ports (none: every serial port listed and a.port, or the
// configured port when this system has it) for printers, with its progress
// on stderr. Needs no open port; it never touches fp or its link.
//
// Output: error (0 when a printer was found, else -1), message when it is
// not 0, found (key=value only); then one block per port: port, device,
// outcome (found, silent, garbage, busy, denied, missing, skipped), for a
// printer baud, model, firmware, ibfm; holder (busy), reason, text (the
// Serbian line). JSON has "printers" (the found ports' blocks) before
// "ports" (every port's). Returns Done when one was found, Stopped after
// Ctrl+C, else Failed.
int RunFpctlDetect(const FpctlArgs& a, CommandLayer* fp, JobOutput& out);
// True when this system has the port: listed among the serial ports, or a
// device file (a pseudo-terminal, a link) under that name.
bool FpctlPortExists(const QString& port);
