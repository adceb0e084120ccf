// fpctl's console: the events of the command layer (paper out, alerts) and
// the progress of long jobs on stderr, and Ctrl+C as a stop request.
#include <chrono>
#include <csignal>
#include <cstdio>

#include "Codepage.h"
#include "Exception.h"
#include "P00_msg.h"
#include "fpctl_jobs.h"

namespace {

volatile std::sig_atomic_t interrupted = 0;

void OnInterrupt(int)
{
    interrupted = 1;
}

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
    struct sigaction sa {};
    sa.sa_handler = OnInterrupt;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, nullptr);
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
