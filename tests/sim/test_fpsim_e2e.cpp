// fpctl talking to fpsim over a real pseudo-terminal, through the tool's
// QSerialPort path, and fpsim's handling of its arguments.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "FpsimProcess.h"

using fpsim::FpsimProcess;
using fpsim::RunProgram;

namespace {

std::string BinDir()
{
    return fpsim::BuildDir();
}

// exit starts at -1 and is overwritten by the program's result, while out and err collect its
// standard output and standard error.
struct Outcome {
    int exit = -1;
    std::string out, err;
};

Outcome Fpctl(const std::vector<std::string>& args)
{
    Outcome o;
    o.exit = RunProgram(BinDir() + "/tools/fpctl", args, o.out, o.err);
    return o;
}

std::string Line(const std::string& out, const std::string& key)
{
    const std::size_t at = out.find(key + "=");
    if (at == std::string::npos)
        return "<none>";
    const std::size_t start = at + key.size() + 1;
    return out.substr(start, out.find('\n', start) - start);
}

// Each test gets its own temporary directory for links and trace files and its own FpsimProcess.
class FpsimEndToEnd : public ::testing::Test {
protected:
    std::filesystem::path dir;
    FpsimProcess sim;

    void SetUp() override
    {
        // Skipping here leaves dir empty, which TearDown checks before removing anything.
        if (access((BinDir() + "/tools/fpctl").c_str(), X_OK) != 0 ||
            access(fpsim::FindFpsim().c_str(), X_OK) != 0)
            GTEST_SKIP() << "fpctl or fpsim not built";
        // mkdtemp rewrites the XXXXXX in place, so the template has to be a writable array rather
        // than a string literal.
        char tmpl[] = "/tmp/fpsim_e2e_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
    }
    void TearDown() override
    {
        // The simulator is stopped before its directory is removed, giving it the chance to delete
        // its own link first.
        sim.Stop();
        if (!dir.empty())
            std::filesystem::remove_all(dir);
    }
};

TEST_F(FpsimEndToEnd, FpctlDetectListsThePrinterFoundAndSaysWhenThereIsNone)
{
    // The link is named after a path that does not exist, so one detect run covers both a miss and
    // a hit, and the expected device is the link's canonical target, the pseudo-terminal fpsim
    // opened.
    const std::string link = (dir / "ttyFP").string();
    std::string error;
    ASSERT_TRUE(sim.Start(fpsim::FindFpsim(), {"--model", "SG", "--link", link, "--strict-baud"}, error)) << error;
    const std::string missing = (dir / "none").string();

    // Named by its link: reported under that name, at the printer's speed.
    Outcome o = Fpctl({"--json", "detect", missing, link});
    // Only the JSON up to the text field is compared; if that field were absent, find would give
    // npos and substr would compare the whole output instead.
    ASSERT_EQ(o.exit, 0) << o.out << o.err;
    // The sentence (text) is the search's own; the values are pinned here.
    EXPECT_EQ(o.out.substr(0, o.out.find(",\"text\":")),
              "{\"error\":0,\"printers\":[{\"port\":\"" + link + "\",\"device\":\"" +
                  std::filesystem::canonical(link).string() +
                  "\",\"outcome\":\"found\",\"baud\":57600,\"model\":\"FP-600 (SG)\",\"firmware\":\"1.00SR "
                  "25JUN12 1500,1538\",\"ibfm\":\"СГ000000\"");

    // With only the missing path there is nothing to find, so the tool exits 1 with error -1 and
    // an empty printers array.
    o = Fpctl({"--json", "detect", missing});
    EXPECT_EQ(o.exit, 1) << o.out << o.err;
    // rfind with position 0 only matches at the start, so this is a starts-with check on the JSON.
    EXPECT_EQ(o.out.rfind("{\"error\":-1,\"message\":\"nijedan stampac nije pronadjen\",\"printers\":[],", 0), 0u)
        << o.out;
    // Without --json the same run reports per-port text lines, and the missing path gets its own
    // text line.
    o = Fpctl({"detect", missing});
    EXPECT_EQ(o.exit, 1);
    EXPECT_NE(o.out.find("\ntext=" + missing + ": ne postoji\n"), std::string::npos) << o.out;
}

TEST_F(FpsimEndToEnd, FpctlReadsThePrinterAndReopensThePort)
{
    const std::string link = (dir / "ttyFP").string();
    std::string error;
    ASSERT_TRUE(sim.Start(fpsim::FindFpsim(), {"--model", "FP-600 (SG)", "--link", link, "--fiscalized"}, error))
        << error;
    // The simulator's own device is a pseudo-terminal, and the path handed to --link is a symbolic
    // link to it, not a copy.
    EXPECT_EQ(sim.Device().rfind("/dev/pts/", 0), 0u) << sim.Device();
    struct stat st{};
    ASSERT_EQ(lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));

    // Each fpctl run opens and closes the port; the printer must outlive that.
    Outcome o = Fpctl({"--port", link, "--baud", "57600", "raw", "62"});
    ASSERT_EQ(o.exit, 0) << o.out << o.err;
    EXPECT_EQ(Line(o.out, "error"), "0");
    const std::string clock = Line(o.out, "reply");
    // The clock reply is 17 characters with a dash at index 2 and a colon at index 11; the status
    // is six bytes written as 12 hex digits.
    ASSERT_EQ(clock.size(), 17u) << clock;
    EXPECT_EQ(clock[2], '-');
    EXPECT_EQ(clock[11], ':');
    EXPECT_EQ(Line(o.out, "status").size(), 12u);

    o = Fpctl({"--port", link, "--baud", "57600", "raw", "90", "1"});
    ASSERT_EQ(o.exit, 0) << o.out << o.err;
    EXPECT_EQ(Line(o.out, "reply").substr(0, 24), "1.00SR 25JUN12 1500,1538");
    // Status byte 5 bit 3: fiscalized.
    EXPECT_TRUE(std::stoi(Line(o.out, "status").substr(10, 2), nullptr, 16) & 0x08);

    // Here the device is opened directly rather than through the link, and the unparseable
    // argument makes fpctl exit 1 with error 100 and a message.
    o = Fpctl({"--port", sim.Device(), "--baud", "57600", "raw", "62", "bad"});
    EXPECT_EQ(o.exit, 1) << o.out << o.err;
    EXPECT_EQ(Line(o.out, "error"), "100");
    EXPECT_NE(Line(o.out, "message"), "<none>");
}

TEST_F(FpsimEndToEnd, FaultsFromTheCommandLineReachTheTool)
{
    std::string error;
    ASSERT_TRUE(sim.Start(fpsim::FindFpsim(), {"--faults", "nak*4"}, error)) << error;
    // The faults given on fpsim's command line are used up by this first command, which fails with
    // error 4, so the next run gets a normal reply.
    Outcome o = Fpctl({"--port", sim.Device(), "raw", "62"});
    EXPECT_EQ(o.exit, 1) << o.out << o.err;
    EXPECT_EQ(Line(o.out, "error"), "4");
    o = Fpctl({"--port", sim.Device(), "raw", "99"});
    EXPECT_EQ(o.exit, 0) << o.out << o.err;
    EXPECT_EQ(Line(o.out, "reply"), "000000000   ");
}

TEST_F(FpsimEndToEnd, FpctlNamedJobWithJsonAndTraceOverThePty)
{
    std::string error;
    ASSERT_TRUE(sim.Start(fpsim::FindFpsim(), {"--model", "FP-600 (SG)", "--fiscalized", "--faults", "nak"}, error))
        << error;
    const std::string trace = (dir / "trace.txt").string();
    // The simulator refuses the first frame once, so identify only succeeds because fpctl retries,
    // and the trace file records both attempts.
    Outcome o = Fpctl({"--port", sim.Device(), "--model", "SG", "--json", "--trace", trace, "identify"});
    ASSERT_EQ(o.exit, 0) << o.out << o.err;
    EXPECT_EQ(o.out.rfind("{\"model\":\"FP-600 (SG)\",\"firmware\":\"1.00SR 25JUN12 1500,1538\","
                          "\"firmware_supported\":true,",
                          0),
              0u)
        << o.out;
    EXPECT_NE(o.out.find("\"fiscalized\":true"), std::string::npos) << o.out;
    EXPECT_EQ(o.out.back(), '\n');

    FILE* f = std::fopen(trace.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    char buf[4096] = {};
    // At most 4095 bytes are read, keeping the last byte of buf zero; anything later in the trace
    // is not looked at.
    const std::size_t n = std::fread(buf, 1, sizeof buf - 1, f);
    std::fclose(f);
    const std::string text(buf, n);
    // The first command was refused once and sent again.
    const std::size_t nak = text.find(" RX NAK | 15 | .\r\n");
    ASSERT_NE(nak, std::string::npos) << text;
    // Both attempts carry the run's first sequence byte (a random one).
    const std::string first = " TX komanda 62, pokusaj 1 | 01 24 ", second = " TX komanda 62, pokusaj 2 | 01 24 ";
    const std::size_t one = text.find(first), two = text.find(second);
    ASSERT_NE(one, std::string::npos) << text;
    ASSERT_NE(two, std::string::npos) << text;
    EXPECT_LT(one, nak) << text;
    EXPECT_GT(two, nak) << text;
    // The five characters after each prefix are the sequence byte and the command byte in hex, and
    // 3E is command 62.
    EXPECT_EQ(text.substr(one + first.size(), 5), text.substr(two + second.size(), 5)) << text;
    EXPECT_EQ(text.substr(one + first.size() + 3, 2), "3E") << text;
    EXPECT_NE(text.find(" RX odgovor | 01 "), std::string::npos) << text;
}

TEST_F(FpsimEndToEnd, StopsOnSignalAndRemovesItsLink)
{
    const std::string link = (dir / "ttyFP").string();
    std::string error;
    ASSERT_TRUE(sim.Start(fpsim::FindFpsim(), {"--link", link}, error)) << error;
    // Stop returns a wait status, so a clean exit needs both WIFEXITED and a zero exit code, and
    // the link must be gone afterwards.
    const int status = sim.Stop();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    struct stat st{};
    EXPECT_NE(lstat(link.c_str(), &st), 0);
}

TEST_F(FpsimEndToEnd, LeavesAFileThatIsNotALinkAlone)
{
    const std::string path = (dir / "regular").string();
    FILE* f = std::fopen(path.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    Outcome o;
    // fpsim must refuse to replace an existing regular file, exit 1, and leave the file where it
    // was.
    o.exit = RunProgram(fpsim::FindFpsim(), {"--link", path}, o.out, o.err, 5000);
    EXPECT_EQ(o.exit, 1);
    EXPECT_NE(o.err.find("not a symbolic link"), std::string::npos) << o.err;
    struct stat st{};
    ASSERT_EQ(lstat(path.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
}

// A usage error is one line that points to --help, not the whole help.
TEST_F(FpsimEndToEnd, BadArgumentsSayOneLineAndExit2)
{
    const std::vector<std::vector<std::string>> bad = {
        {"--model"},        {"--model", "FP-999"}, {"--baud", "fast"}, {"--baud", "0"},
        {"--delay-ms", "-1"}, {"--faults", "explode"}, {"--link", ""},  {"extra"},
    };
    for (const auto& args : bad) {
        Outcome o;
        o.exit = RunProgram(fpsim::FindFpsim(), args, o.out, o.err, 5000);
        EXPECT_EQ(o.exit, 2) << args[0];
        EXPECT_EQ(o.err.rfind("fpsim: ", 0), 0u) << o.err;
        // The first newline being the last character means the message is exactly one line; an
        // empty err would also pass here but fails the starts-with check above.
        EXPECT_EQ(o.err.find('\n'), o.err.size() - 1) << o.err;
        EXPECT_NE(o.err.find("pogledajte fpsim --help"), std::string::npos) << o.err;
        EXPECT_TRUE(o.out.empty()) << args[0];
    }
    Outcome help;
    // Asking for --help succeeds and prints to standard output, unlike the usage errors.
    help.exit = RunProgram(fpsim::FindFpsim(), {"--help"}, help.out, help.err, 5000);
    EXPECT_EQ(help.exit, 0);
    EXPECT_NE(help.out.find("--pace"), std::string::npos);
}

}  // namespace
