#pragma once
// Runs the fpsim program as a child process and learns its device path;
// used by the end-to-end tests and the benchmarks.
#include <string>
#include <sys/types.h>
#include <vector>

namespace fpsim {

// The build directory: $FP_BIN_DIR, else the parent of the running
// program's directory (programs live one level below it).
std::string BuildDir();
// BuildDir()/sim/fpsim.
std::string FindFpsim();
// BuildDir()/tools/fpctl.
std::string FindFpctl();

class FpsimProcess {
public:
    FpsimProcess() = default;
    ~FpsimProcess();
    FpsimProcess(const FpsimProcess&) = delete;
    FpsimProcess& operator=(const FpsimProcess&) = delete;

    // Starts the program with args and waits up to timeoutMs for the device
    // path it prints; false (with the reason) when it does not come.
    bool Start(const std::string& program, const std::vector<std::string>& args, std::string& error,
               int timeoutMs = 5000);
    const std::string& Device() const { return device_; }
    pid_t Pid() const { return pid_; }
    // SIGTERM, then the exit status as waitpid reports it (-1 when not running).
    int Stop();

private:
    pid_t pid_ = -1;
    std::string device_;
};

// Runs a program to its end; returns its exit code (-1 when it could not
// run or was killed) and what it wrote to stdout and stderr.
int RunProgram(const std::string& program, const std::vector<std::string>& args, std::string& out,
               std::string& err, int timeoutMs = 30000);

}  // namespace fpsim
