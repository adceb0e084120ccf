#include <gtest/gtest.h>

#include "fpctl_args.h"

namespace {

TEST(FpctlArgs, AcceptedLines)
{
    struct Case { std::vector<std::string> args; std::string port; int baud; int cmd; std::string data; } cases[] = {
        {{"--port", "ttyUSB0", "raw", "62"}, "ttyUSB0", 19200, 62, ""},
        {{"--port", "/dev/pts/3", "--baud", "57600", "raw", "90", "1"}, "/dev/pts/3", 57600, 90, "1"},
        {{"--baud", "9600", "--port", "COM1", "raw", "47", "A\\x2CB\\\\C\\xc0"}, "COM1", 9600, 47, "A,B\\C\xC0"},
    };
    for (auto& k : cases) {
        FpctlArgs a;
        std::string err;
        ASSERT_TRUE(ParseFpctlArgs(k.args, a, err)) << err;
        EXPECT_EQ(a.job, FpctlJob::Raw);
        EXPECT_EQ(a.port, k.port);
        EXPECT_EQ(a.baud, k.baud);
        EXPECT_EQ(a.cmd, k.cmd);
        EXPECT_EQ(a.data, k.data);
    }
}

TEST(FpctlArgs, NamedJobsAndOptions)
{
    struct Case {
        std::vector<std::string> args;
        FpctlJob job;
        int model, baud;
        bool json;
        std::string trace, file;
    } cases[] = {
        {{"--port", "p", "identify"}, FpctlJob::Identify, 0, 19200, false, "", ""},
        // The model sets the line speed unless --baud says otherwise, in either order.
        {{"--port", "p", "--model", "FP-600 (SG)", "--json", "status"}, FpctlJob::Status, 2, 57600, true, "", ""},
        {{"--port", "p", "--model", "sg", "--baud", "19200", "time", "get"}, FpctlJob::TimeGet, 2, 19200, false, "", ""},
        {{"--port", "p", "--baud", "9600", "--model", "SG", "time", "get"}, FpctlJob::TimeGet, 2, 9600, false, "", ""},
        {{"--port", "p", "--model", "other", "--trace", "t.log", "time", "set", "now"}, FpctlJob::TimeSet, 4, 19200, false, "t.log", ""},
        {{"--port", "p", "--model", "GP-550 (AJ)", "dump-fm"}, FpctlJob::DumpFm, 3, 19200, false, "", ""},
        {{"--port", "p", "save-plu", "my table.txt"}, FpctlJob::SavePlu, 0, 19200, false, "", "my table.txt"},
    };
    for (auto& k : cases) {
        FpctlArgs a;
        std::string err;
        ASSERT_TRUE(ParseFpctlArgs(k.args, a, err)) << ::testing::PrintToString(k.args) << ": " << err;
        EXPECT_EQ(a.job, k.job) << ::testing::PrintToString(k.args);
        EXPECT_EQ(a.model, k.model) << ::testing::PrintToString(k.args);
        EXPECT_EQ(a.baud, k.baud) << ::testing::PrintToString(k.args);
        EXPECT_EQ(a.json, k.json);
        EXPECT_EQ(a.trace, k.trace);
        EXPECT_EQ(a.file, k.file);
    }

    FpctlArgs a;
    std::string err;
    ASSERT_TRUE(ParseFpctlArgs({"--port", "p", "time", "set", "29-02-24 23:59:58"}, a, err)) << err;
    EXPECT_FALSE(a.setNow);
    EXPECT_EQ(a.clock.year, 2024);
    EXPECT_EQ(a.clock.month, 2);
    EXPECT_EQ(a.clock.day, 29);
    EXPECT_EQ(a.clock.hour * 10000 + a.clock.minute * 100 + a.clock.second, 235958);

    FpctlArgs h;
    ASSERT_TRUE(ParseFpctlArgs({"--help"}, h, err));
    EXPECT_TRUE(h.help);
}

TEST(FpctlArgs, UsageErrors)
{
    const std::vector<std::vector<std::string>> bad = {
        {},
        {"--port"},
        {"raw", "62"},
        {"--port", "x", "62"},
        {"--port", "x", "raw"},
        {"--port", "x", "raw", "6a"},
        {"--port", "x", "raw", "-1"},
        {"--port", "x", "raw", "62", "\\x4"},
        {"--port", "x", "raw", "62", "\\xZZ"},
        {"--port", "x", "raw", "62", "\\n"},
        {"--port", "x", "raw", "62", "a\\"},
        {"--port", "x", "raw", "62", "\\x00"},
        {"--port", "x", "--baud", "fast", "raw", "62"},
        {"--port", "x", "--speed", "1", "raw", "62"},
        {"--port", "x", "raw", "62", "a", "b"},
        {"--port", "x"},
        {"--port", "x", "identify", "now"},
        {"--port", "x", "status", "--json"},
        {"--port", "x", "time"},
        {"--port", "x", "time", "now"},
        {"--port", "x", "time", "get", "x"},
        {"--port", "x", "time", "set"},
        {"--port", "x", "time", "set", "now", "x"},
        {"--port", "x", "time", "set", "31-02-24 10:00:00"},
        {"--port", "x", "time", "set", "1-3-24 10:00:00"},
        {"--port", "x", "time", "set", "01-03-24 24:00:00"},
        {"--port", "x", "time", "set", "01.03.24 10:00:00"},
        {"--port", "x", "dump-fm", "a", "b"},
        {"--port", "x", "save-plu", ""},
        {"--port", "x", "--model", "FP-700", "identify"},
        {"--port", "x", "--trace", "", "identify"},
        {"--port", "x", "--model"},
        {"--port", "x", "reboot"},
    };
    for (auto& args : bad) {
        FpctlArgs a;
        std::string err;
        EXPECT_FALSE(ParseFpctlArgs(args, a, err)) << ::testing::PrintToString(args);
        EXPECT_FALSE(err.empty());
    }
}

TEST(FpctlArgs, ValuesAreEscapedOntoOneLine)
{
    struct Case { std::string in, out; } cases[] = {
        {"a\n\nStatus: 00", "a\\n\\nStatus: 00"},
        {"12\r\nerror=0", "12\\r\\nerror=0"},
        {"\x1b[2J\x07\x7f", "\\x1B[2J\\x07\\x7F"},
        {"C:\\x41", "C:\\\\x41"},
        {"\xC0\xC3\x80\xFF", "\\xC0\\xC3\\x80\\xFF"},
        {"1.22SR 09NOV03 1230,BB78", "1.22SR 09NOV03 1230,BB78"},
    };
    for (auto& k : cases)
        EXPECT_EQ(EscapeValue(k.in), k.out) << k.in;
}

}  // namespace

#include <cstdlib>
#include <sys/wait.h>

namespace {

int RunFpctl(const std::string& args)
{
    const char* bin = std::getenv("FP_BIN_DIR");
    if (!bin)
        return -1;
    const std::string cmd = std::string(bin) + "/tools/fpctl " + args + " >/dev/null 2>&1";
    const int rc = std::system(cmd.c_str());
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

TEST(FpctlProgram, ExitStatusForUsageAndPortErrors)
{
    if (!std::getenv("FP_BIN_DIR"))
        GTEST_SKIP() << "FP_BIN_DIR not set (run through ctest)";
    EXPECT_EQ(RunFpctl(""), 2);
    EXPECT_EQ(RunFpctl("--help"), 0);
    // A bad line is refused before the port is touched (that would be 3).
    EXPECT_EQ(RunFpctl("--port /dev/null-fp raw x62"), 2);
    EXPECT_EQ(RunFpctl("--port /dev/null-fp raw 62 '\\xG0'"), 2);
    EXPECT_EQ(RunFpctl("--port /dev/null-fp --model XX identify"), 2);
    EXPECT_EQ(RunFpctl("--port /dev/null-fp time set '31-02-24 10:00:00'"), 2);
    EXPECT_EQ(RunFpctl("--port /dev/null-fp raw 62"), 3);
    EXPECT_EQ(RunFpctl("--port /dev/null-fp --json status"), 3);
}

}  // namespace

TEST(FpctlArgs, DetectNeedsNoPortAndTakesThePortsToProbe)
{
    FpctlArgs a;
    std::string err;
    ASSERT_TRUE(ParseFpctlArgs({"detect"}, a, err)) << err;
    EXPECT_EQ(a.job, FpctlJob::Detect);
    EXPECT_TRUE(a.ports.empty());

    FpctlArgs b;
    ASSERT_TRUE(ParseFpctlArgs({"--json", "detect", "/dev/ttyUSB0", "ttyS1"}, b, err)) << err;
    EXPECT_TRUE(b.json);
    EXPECT_EQ(b.ports, (std::vector<std::string>{"/dev/ttyUSB0", "ttyS1"}));

    // Every other job still needs the port.
    FpctlArgs c;
    EXPECT_FALSE(ParseFpctlArgs({"identify"}, c, err));
}
