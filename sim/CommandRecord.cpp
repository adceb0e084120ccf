#include "CommandRecord.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>

namespace fpsim {

namespace {

#ifdef __linux__
// GoogleTest's filter on the command line of a process: the test it runs.
std::string FilterOf(const std::string& cmdline)
{
    std::ifstream in(cmdline, std::ios::binary);
    const std::string flag = "--gtest_filter=";
    std::string name;
    for (std::string arg; std::getline(in, arg, '\0');)
        if (arg.compare(0, flag.size(), flag) == 0)
            name = arg.substr(flag.size());
    return name;
}

// The process that started this one: the fourth field of its status line,
// after the name in parentheses.
std::string ParentId()
{
    std::ifstream in("/proc/self/stat");
    std::string stat;
    std::getline(in, stat);
    const std::size_t close = stat.rfind(')');
    if (close == std::string::npos)
        return std::string();
    std::size_t begin = stat.find(' ', close + 2);  // past the state letter
    if (begin == std::string::npos)
        return std::string();
    ++begin;
    return stat.substr(begin, stat.find(' ', begin) - begin);
}
#endif

// The test this process runs, or the one that started it (a printer a test
// started, fpsim).
std::string RunName()
{
    if (const char* given = std::getenv("FP_SIM_RECORD_NAME"))
        return given;
    std::string name;
#ifdef __linux__
    name = FilterOf("/proc/self/cmdline");
    if (name.empty())
        name = FilterOf("/proc/" + ParentId() + "/cmdline");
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
