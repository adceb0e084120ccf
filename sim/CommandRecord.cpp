#include "CommandRecord.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>

namespace fpsim {

namespace {

// The test this process runs, from GoogleTest's filter on its command line;
// handed on to the printers it starts through the environment.
std::string RunName()
{
    if (const char* given = std::getenv("FP_SIM_RECORD_NAME"))
        return given;
    std::string name;
#ifdef __linux__
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    const std::string flag = "--gtest_filter=";
    for (std::string arg; std::getline(in, arg, '\0');)
        if (arg.compare(0, flag.size(), flag) == 0)
            name = arg.substr(flag.size());
    if (!name.empty())
        ::setenv("FP_SIM_RECORD_NAME", name.c_str(), 0);
#endif
    return name.empty() ? std::string("run") : name;
}

std::string ProgramName()
{
#ifdef __linux__
    std::ifstream in("/proc/self/comm");
    std::string comm;
    std::getline(in, comm);
    if (!comm.empty())
        return comm;
#endif
    return "program";
}

std::string Escaped(const std::string& data)
{
    std::string out;
    for (unsigned char c : data) {
        if (c >= 0x20 && c < 0x7F && c != '\\') {
            out += static_cast<char>(c);
        } else {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        }
    }
    return out;
}

}  // namespace

int NextRecordedModel()
{
    static std::atomic<int> next{0};
    return next++;
}

void RecordCommand(int model, int cmd, const std::string& data, bool refused)
{
    static const char* folder = std::getenv("FP_SIM_RECORD");
    if (!folder || !*folder)
        return;
    static std::mutex lock;
    static const std::string path = std::string(folder) + "/" + RunName() + "." + ProgramName() + ".log";
    const std::string line = std::to_string(model) + " " + std::to_string(cmd) + (refused ? " refused " : " ok ") +
                             Escaped(data) + "\n";
    std::lock_guard<std::mutex> hold(lock);
    if (std::FILE* f = std::fopen(path.c_str(), "ab")) {
        std::fwrite(line.data(), 1, line.size(), f);
        std::fclose(f);
    }
}

}  // namespace fpsim
