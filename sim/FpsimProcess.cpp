/*
 * Starts and stops the suite's programs for tests. It locates the build directory, runs fpsim in
 * the background until it prints its device path, and runs a program to completion with its output
 * captured. Both paths spawn with posix_spawn, with stdin on /dev/null, and wait with poll against
 * a steady-clock deadline. Stop, also run by the destructor, ends the background child with
 * SIGTERM and reaps it.
 */
#include "FpsimProcess.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// posix_spawn is handed the current environment, so variables such as FP_SIM_RECORD reach the
// child.
extern char** environ;

namespace fpsim {

namespace {

// Uses the steady clock, so deadlines are not moved by changes to the wall clock.
std::int64_t NowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

pid_t Spawn(const std::string& program, const std::vector<std::string>& args, int outFd, int errFd)
{
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    // The child's standard input is /dev/null, so it reads nothing.
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    // A negative descriptor leaves that stream as the parent's.
    if (outFd >= 0)
        posix_spawn_file_actions_adddup2(&fa, outFd, 1);
    if (errFd >= 0)
        posix_spawn_file_actions_adddup2(&fa, errFd, 2);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, program.c_str(), &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    // posix_spawn reports failure through its return code, which becomes -1 here.
    return rc == 0 ? pid : -1;
}

}  // namespace

std::string BuildDir()
{
    // FP_BIN_DIR, when set and non-empty, overrides the lookup.
    if (const char* dir = std::getenv("FP_BIN_DIR"); dir && *dir)
        return dir;
    char exe[4096] = {};
    // readlink does not terminate the text, so the length n bounds it; on failure the path is
    // empty.
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    std::string path(exe, n > 0 ? static_cast<std::size_t>(n) : 0);
    path = path.substr(0, path.rfind('/'));  // the program's directory
    // Takes the parent of the program's directory: /b/tests/t gives /b, under which sim/fpsim and
    // tools/fpctl are looked for.
    return path.substr(0, path.rfind('/'));
}

std::string FindFpsim()
{
    return BuildDir() + "/sim/fpsim";
}

std::string FindFpctl()
{
    return BuildDir() + "/tools/fpctl";
}

FpsimProcess::~FpsimProcess()
{
    Stop();
}

bool FpsimProcess::Start(const std::string& program, const std::vector<std::string>& args, std::string& error,
                         int timeoutMs)
{
    int pipeFd[2];
    if (pipe(pipeFd) != 0) {
        error = std::strerror(errno);
        return false;
    }
    pid_ = Spawn(program, args, pipeFd[1], -1);
    // The parent closes its write end so that a read sees end of file once the child exits or
    // closes its output.
    close(pipeFd[1]);
    if (pid_ < 0) {
        close(pipeFd[0]);
        error = "cannot start " + program;
        return false;
    }
    std::string line;
    const std::int64_t end = NowMs() + timeoutMs;
    // Reads until the first newline, the deadline, or end of file, whichever comes first; the line
    // may arrive in pieces.
    while (line.find('\n') == std::string::npos) {
        const std::int64_t left = end - NowMs();
        pollfd pfd{pipeFd[0], POLLIN, 0};
        if (left <= 0 || poll(&pfd, 1, static_cast<int>(left)) <= 0)
            break;
        char buf[256];
        const ssize_t n = read(pipeFd[0], buf, sizeof buf);
        if (n <= 0)
            break;
        line.append(buf, static_cast<std::size_t>(n));
    }
    close(pipeFd[0]);
    if (line.find('\n') == std::string::npos) {
        error = program + " printed no device path";
        // A child that printed no path is terminated and reaped rather than left running.
        Stop();
        return false;
    }
    // Only the first line is kept; any bytes after it are dropped with the pipe.
    device_ = line.substr(0, line.find('\n'));
    return true;
}

int FpsimProcess::Stop()
{
    // Returns -1 when no child runs, otherwise the raw waitpid status. pid_ is reset, so a second
    // Stop does nothing.
    if (pid_ < 0)
        return -1;
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return status;
}

int RunProgram(const std::string& program, const std::vector<std::string>& args, std::string& out,
               std::string& err, int timeoutMs)
{
    int o[2], e[2];
    if (pipe(o) != 0)
        return -1;
    if (pipe(e) != 0) {
        close(o[0]);
        close(o[1]);
        return -1;
    }
    const pid_t pid = Spawn(program, args, o[1], e[1]);
    close(o[1]);
    close(e[1]);
    out.clear();
    err.clear();
    const std::int64_t end = NowMs() + timeoutMs;
    bool openO = true, openE = true;
    while ((openO || openE) && pid > 0) {
        const std::int64_t left = end - NowMs();
        if (left <= 0)
            break;
        // A closed stream's slot gets descriptor -1, which poll skips.
        pollfd p[2] = {{openO ? o[0] : -1, POLLIN, 0}, {openE ? e[0] : -1, POLLIN, 0}};
        if (poll(p, 2, static_cast<int>(left)) <= 0)
            break;
        char buf[4096];
        for (int i = 0; i < 2; ++i) {
            // POLLHUP and POLLERR also lead to a read, whose result of 0 or less marks that stream
            // closed.
            if (!(p[i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            const ssize_t n = read(i == 0 ? o[0] : e[0], buf, sizeof buf);
            if (n <= 0)
                (i == 0 ? openO : openE) = false;
            else
                (i == 0 ? out : err).append(buf, static_cast<std::size_t>(n));
        }
    }
    close(o[0]);
    close(e[0]);
    if (pid <= 0)
        return -1;
    // A stream still open means the deadline passed or poll failed; SIGKILL makes sure the waitpid
    // below returns.
    if (openO || openE)
        kill(pid, SIGKILL);  // out of time
    int status = 0;
    waitpid(pid, &status, 0);
    // A child ended by a signal, that kill included, reports -1, the same as a spawn failure.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace fpsim
