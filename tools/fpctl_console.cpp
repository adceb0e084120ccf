// fpctl's console: the events of the command layer (paper out, alerts) and
// the progress of long jobs on stderr, and Ctrl+C as a stop request.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <streambuf>
#include <string>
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

#ifdef _WIN32
// A console gets UTF-16 through WriteConsoleW: it then shows the Serbian
// letters whatever its code page (437, 852 or a UTF-8 switch it ignored).
// A pipe or a file gets the UTF-8 bytes.
HANDLE ConsoleOf(DWORD which)
{
    const HANDLE h = GetStdHandle(which);
    DWORD mode = 0;
    return h != nullptr && h != INVALID_HANDLE_VALUE && GetConsoleMode(h, &mode) ? h : nullptr;
}

// The length of text without an unfinished UTF-8 sequence at its end.
std::size_t WholeUtf8(const std::string& text)
{
    std::size_t end = text.size();
    std::size_t back = 0;
    while (end > 0 && back < 4 && (static_cast<unsigned char>(text[end - 1]) & 0xC0) == 0x80) {
        --end;
        ++back;
    }
    if (end == 0)
        return text.size();
    const auto lead = static_cast<unsigned char>(text[end - 1]);
    const std::size_t need = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
    return need > back ? end - 1 : text.size();
}

bool WriteConsoleUtf8(HANDLE console, const char* data, std::size_t size)
{
    if (size == 0)
        return true;
    const int n = MultiByteToWideChar(CP_UTF8, 0, data, static_cast<int>(size), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, data, static_cast<int>(size), wide.data(), n);
    const wchar_t* p = wide.data();
    DWORD left = static_cast<DWORD>(wide.size());
    while (left > 0) {
        DWORD written = 0;
        if (!WriteConsoleW(console, p, left, &written, nullptr) || written == 0)
            return false;
        p += written;
        left -= written;
    }
    return true;
}

// std::cerr into the console: every message is flushed whole (cerr is
// unit-buffered); a letter split between two writes waits for its end.
class ConsoleBuffer : public std::streambuf {
public:
    explicit ConsoleBuffer(HANDLE console) : console_(console) {}

protected:
    int_type overflow(int_type c) override
    {
        if (!traits_type::eq_int_type(c, traits_type::eof()))
            pending_.push_back(traits_type::to_char_type(c));
        return traits_type::not_eof(c);
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override
    {
        pending_.append(s, static_cast<std::size_t>(n));
        return n;
    }
    int sync() override
    {
        const std::size_t whole = WholeUtf8(pending_);
        const bool ok = WriteConsoleUtf8(console_, pending_.data(), whole);
        pending_.erase(0, whole);
        return ok ? 0 : -1;
    }

private:
    HANDLE console_;
    std::string pending_;
};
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
    std::cerr << "fpctl: " << kind << ": " << oneLine.simplified().toStdString() << "\n";
}

}  // namespace

void ConsoleEvents::PaperOut()
{
    ++alerts;
    lastAlert = FromAnsi(MsgTable->GetText(3));
    Say("upozorenje", lastAlert);
    // Nobody is there to change the roll.
    ended_ = true;
}

void ConsoleEvents::Alert(const Exception& e)
{
    ++alerts;
    lastAlert = ExceptionText(e);
    Say("upozorenje", lastAlert);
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
    // A console job never opens a window: no system box for a missing file
    // or a crash, which a script would wait on forever.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
    // Narrow writes (fprintf) reach a console that honours it as UTF-8.
    SetConsoleOutputCP(CP_UTF8);
    if (const HANDLE console = ConsoleOf(STD_ERROR_HANDLE)) {
        // Never freed: std::cerr is flushed once more after main returns.
        std::cerr.rdbuf(new ConsoleBuffer(console));
    }
#else
    // A reader that goes away (fpctl ... | head -1) must not kill fpctl
    // before it can say so: the write then fails and the exit status is 4.
    std::signal(SIGPIPE, SIG_IGN);
#endif
}

bool WriteFpctlOutput(const std::string& text)
{
#ifdef _WIN32
    if (const HANDLE console = ConsoleOf(STD_OUTPUT_HANDLE)) {
        std::fflush(stdout);
        return WriteConsoleUtf8(console, text.data(), text.size());
    }
#endif
    std::fwrite(text.data(), 1, text.size(), stdout);
    return std::fflush(stdout) == 0 && !std::ferror(stdout);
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
        std::cerr << '\n';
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
    std::cerr << '\r' << StepText(done, total, what) << std::flush;
}

bool ConsoleProgress::StopRequested()
{
    return interrupted != 0;
}
