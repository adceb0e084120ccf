// fpctl's console: the events of the command layer (paper out, alerts) and
// the progress of long jobs on stderr, and Ctrl+C as a stop request.
#include <chrono>
#include <csignal>
#include <cstdio>
#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

#include "Codepage.h"
#include "Exception.h"
#include "P00_msg.h"
#include "fpctl_jobs.h"

namespace {

volatile std::sig_atomic_t interrupted = 0;

#ifdef _WIN32
// Ctrl+C and Ctrl+Break arrive on a thread of their own; the job sees the flag
// at its next step and ends the way it does on POSIX.
BOOL WINAPI OnConsoleControl(DWORD kind)
{
    if (kind != CTRL_C_EVENT && kind != CTRL_BREAK_EVENT)
        return FALSE;
    interrupted = 1;
    return TRUE;
}
#else
void OnInterrupt(int)
{
    interrupted = 1;
}
#endif

long long NowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

// ---- console events ----

namespace {

void Say(const char* kind, const QString& text)
{
    QString oneLine = text.trimmed();
    oneLine.replace(QLatin1Char('\n'), QLatin1Char(' '));
    std::fprintf(stderr, "fpctl: %s: %s\n", kind, oneLine.simplified().toLocal8Bit().constData());
}

}  // namespace

void ConsoleEvents::PaperOut()
{
    ++alerts;
    lastAlert = FromAnsi(MsgTable->GetText(3));
    Say("alert", lastAlert);
    // Nobody is there to change the roll.
    ended_ = true;
}

void ConsoleEvents::Alert(const Exception& e)
{
    ++alerts;
    lastAlert = ExceptionText(e);
    Say("alert", lastAlert);
}

// ---- console progress ----

void CatchFpctlInterrupt()
{
    interrupted = 0;
#ifdef _WIN32
    SetConsoleCtrlHandler(OnConsoleControl, TRUE);
#else
    struct sigaction sa {};
    sa.sa_handler = OnInterrupt;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, nullptr);
#endif
}

void PrepareFpctlConsole()
{
#ifdef _WIN32
    // The tool's texts are UTF-8; the console shows them as such only when told.
    SetConsoleOutputCP(CP_UTF8);
#else
    // A reader that goes away (fpctl ... | head -1) must not kill fpctl
    // before it can say so: the write then fails and the exit status is 4.
    std::signal(SIGPIPE, SIG_IGN);
#endif
}

bool StderrIsTerminal()
{
#ifdef _WIN32
    return _isatty(_fileno(stderr)) != 0;
#else
    return isatty(STDERR_FILENO) != 0;
#endif
}

bool FpctlInterrupted()
{
    return interrupted != 0;
}

ConsoleProgress::ConsoleProgress(bool show) : show_(show) {}

ConsoleProgress::~ConsoleProgress()
{
    if (shown_)
        std::fputc('\n', stderr);
}

void ConsoleProgress::Report(int done, int total, const char* what)
{
    if (!show_)
        return;
    const long long now = NowMs();
    if (now - lastMs_ < 100 && done < total)
        return;
    lastMs_ = now;
    shown_ = true;
    std::fprintf(stderr, "\r%s", StepText(done, total, what).c_str());
    std::fflush(stderr);
}

bool ConsoleProgress::StopRequested()
{
    return interrupted != 0;
}
