// The trace of the frames on the line: what each line shows, the secrets it
// must not show, and its size bound.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <random>
#include <sstream>

#include "CommTrace.h"
#include "LinkContext.h"
#include "P00_fpcommand.h"
#include "LogRedact.h"
#include "P00_log.h"
#include "ScriptedPort.h"
#include <csignal>
#include <iostream>
#ifndef _WIN32
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

namespace fs = std::filesystem;

// Read in binary so the CR LF line ends reach Lines as written.
std::string Slurp(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Splits on CR LF only, so a bare LF stays inside a line. A trailing piece without CR LF is kept
// with "<no CR LF>" appended, so an unterminated last line fails any exact comparison.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> out;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = text.find("\r\n", at);
        if (end == std::string::npos) {
            out.push_back(text.substr(at) + "<no CR LF>");
            break;
        }
        out.push_back(text.substr(at, end - at));
        at = end + 2;
    }
    return out;
}

// Each test gets its own temporary directory. The trace file sits in "sub", which SetUp does not
// create, so a successful Open here also shows that the missing parent directory is made.
class Trace : public ::testing::Test {
protected:
    ScriptedPort port;
    LinkContext link;
    FPCommand00 c{link};
    fs::path dir;
    fs::path file;

    void SetUp() override
    {
        std::random_device random;
        // The random suffix keeps runs apart. create_directory returns false if the name already
        // exists, and the ASSERT then stops the test before it can touch another run's files.
        dir = fs::temp_directory_path() / ("fptrace_" + std::to_string(random()));
        ASSERT_TRUE(fs::create_directory(dir)) << dir;
        file = dir / "sub" / "trace.txt";
        link.Attach(&port);
        port.open = true;
        // Sequence 0x1F makes the first frame carry 0x20, the sequence the scripted replies use.
        link.seq = 0x1F;
    }
    void TearDown() override
    {
        // Removes the trace, its ".1" rotation, logs, links and FIFOs made by the tests in one go.
        fs::remove_all(dir);
    }
};

TEST_F(Trace, EveryFrameBothWaysWithRetriesNaksAndStrayBytes)
{
    FileTrace trace;
    std::string error;
    ASSERT_TRUE(trace.Open(file.string(), error)) << error;
    link.Attach(&port, &trace);

    // Flipping the low bit of the byte before the end marker (the last checksum digit) makes the
    // frame fail its checksum.
    auto badSum = ReplyFrame(0x20, 62, "05-03-15 14:07:09");
    badSum[badSum.size() - 2] ^= 1;
    // The two 0x16 bytes come with no delay right before the bad frame, and the trace must still
    // list them on a line of their own.
    ScriptedPort::Reply strayThenBad = ScriptedPort::Bytes({0x16, 0x16});
    for (auto b : badSum)
        strayThenBad.push_back({b, 0});
    // Attempt 1 gets a NAK, attempt 2 stray bytes and a bad checksum, attempt 3 a good reply,
    // which gives three TX lines.
    port.replies.push_back(ScriptedPort::Bytes({0x15}));
    port.replies.push_back(strayThenBad);
    port.replies.push_back(ScriptedPort::Bytes(ReplyFrame(0x20, 62, "05-03-15 14:07:09")));
    c.Execute(62, "");
    ASSERT_EQ(c.GetError(), 0);

    const auto lines = Lines(Slurp(file));
    // Hex bytes, then the same bytes as text with non-printable bytes shown as '.'. 0x20 shows as
    // a space.
    const std::string frame62 = "01 24 20 3E 05 30 30 38 37 03 | .$ >.0087.";
    const std::vector<std::string> expected = {
        "TX komanda 62, pokusaj 1 | " + frame62,
        "RX NAK | 15 | .",
        "TX komanda 62, pokusaj 2 | " + frame62,
        "RX zalutali bajtovi | 16 16 | ..",
        "RX pogresan BCC | 01 3C 20 3E",
        "TX komanda 62, pokusaj 3 | " + frame62,
        "RX odgovor | 01 3C 20 3E 30 35 2D",
    };
    ASSERT_EQ(lines.size(), expected.size()) << Slurp(file);
    // The stamp "YYYY-MM-DD HH:MM:SS.mmm " is 24 characters, which is why each line is compared
    // from offset 24.
    const std::regex stamp(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} )");
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_TRUE(std::regex_search(lines[i], stamp)) << lines[i];
        // Only the length of the expected text is compared, so the RX lines are pinned by their
        // first bytes and not by the rest of the frame.
        EXPECT_EQ(lines[i].substr(24, expected[i].size()), expected[i]);
    }
    // The good reply shows its text after the hex bytes.
    EXPECT_NE(lines.back().find("| .< >05-03-15 14:07:09."), std::string::npos) << lines.back();

    // A silent printer: each attempt shows what was sent and that nothing came.
    c.Execute(62, "");
    const auto more = Lines(Slurp(file));
    // A silent printer adds eight lines: four attempts, each with a TX line and a "nema odgovora"
    // line. lines.size()+1 is the first of those RX lines.
    ASSERT_EQ(more.size(), lines.size() + 8);
    EXPECT_EQ(more[lines.size() + 1].substr(24), "RX nema odgovora | | ");
    EXPECT_EQ(more.back().substr(24), "RX nema odgovora | | ");
}

TEST_F(Trace, GprsPinAndPasswordsNeverReachTheFile)
{
    // Only command 126 is redacted, and only for parameters 9, 2 and 5, whose value after the
    // comma becomes "***". Parameters 0 and C, and the same data under command 125, are shown
    // unchanged.
    struct Case { int cmd; std::string data, shown; } cases[] = {
        {126, "9,1234", "9,***"},
        {126, "2,846", "2,***"},
        {126, "5,dorvesan", "5,***"},
        {126, "9,", "9,***"},  // fails closed: even an empty PIN is not shown
        {126, "0,obveznik", "0,obveznik"},
        {126, "C,reset", "C,reset"},
        {125, "9,1234", "9,1234"},
    };
    for (auto& k : cases)
        EXPECT_EQ(RedactForLog(k.cmd, k.data.c_str()), k.shown) << k.cmd << " " << k.data;

    FileTrace trace;
    std::string error;
    ASSERT_TRUE(trace.Open(file.string(), error)) << error;
    link.Attach(&port, &trace);
    // A printer that echoes the PIN back does not get it into the trace either.
    port.replies.push_back(ScriptedPort::Bytes(ReplyFrame(0x20, 126, "P,1234")));
    // The printer echoes "P,1234", so the reply must be masked as well as the command.
    c.Execute(126, "9,1234");
    port.replies.push_back(ScriptedPort::Bytes(ReplyFrame(0x21, 126, "")));
    c.Execute(126, "0,obveznik");

    const std::string text = Slurp(file);
    const auto lines = Lines(text);
    // Two exchanges, each with one TX and one RX line.
    ASSERT_EQ(lines.size(), 4u) << text;
    EXPECT_EQ(text.find("1234"), std::string::npos) << text;
    // The hex form of "1234" must not appear either.
    EXPECT_EQ(text.find("31 32 33 34"), std::string::npos) << text;
    // The length byte 0x2A (0x24 for empty data plus 6) still counts the real six data bytes while
    // the data shows as "9,***". The four checksum digits are starred too, since they are computed
    // over the hidden bytes.
    EXPECT_NE(lines[0].find("skriveno | 01 2A 20 7E 39 2C 2A 2A 2A 05 2A 2A 2A 2A 03 | .* ~9,***.****."),
              std::string::npos)
        << lines[0];
    // The echoed value keeps its length and shows as four stars.
    EXPECT_NE(lines[1].find("P,****"), std::string::npos) << lines[1];
    // The unredacted command shows in full: the sequence byte 0x21 as '!' and command 126 as '~'.
    EXPECT_NE(lines[2].find("| ..!~0,obveznik."), std::string::npos) << lines[2];
}

TEST_F(Trace, RenamedToDotOneAtTheSizeLimit)
{
    // A small limit so thirty exchanges force at least one rotation.
    constexpr long long limit = 1000;
    // An older rotation is replaced, not kept.
    fs::create_directories(file.parent_path());
    // A ".1" file left from before must be overwritten by the rotation, not kept alongside it.
    std::ofstream(file.string() + ".1") << "old";
    FileTrace trace(limit);
    std::string error;
    ASSERT_TRUE(trace.Open(file.string(), error)) << error;
    link.Attach(&port, &trace);
    for (int i = 0; i < 30; ++i) {
        // Execute advances the sequence by one before sending, so the reply carries link.seq + 1.
        // From 0x1F over thirty runs it stays below 0x7F, so it never wraps.
        port.replies.push_back(ScriptedPort::Bytes(ReplyFrame(static_cast<std::uint8_t>(link.seq + 1), 62, "05-03-15 14:07:09")));
        c.Execute(62, "");
    }
    const fs::path old = file.string() + ".1";
    ASSERT_TRUE(fs::exists(old));
    // Both files stay within the limit, and ".1" being over half of it shows rotation happened
    // near the limit and not after every few lines.
    EXPECT_LE(fs::file_size(file), static_cast<std::uintmax_t>(limit));
    EXPECT_LE(fs::file_size(old), static_cast<std::uintmax_t>(limit));
    EXPECT_GT(fs::file_size(old), static_cast<std::uintmax_t>(limit / 2));
    // Both hold whole lines only, the newest exchange last.
    for (const fs::path& p : {file, old}) {
        const std::string text = Slurp(p);
        EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
        for (const auto& line : Lines(text))
            EXPECT_EQ(line.substr(0, 2), "20") << line;
    }
    // The current file ends with the last exchange's reply.
    EXPECT_NE(Lines(Slurp(file)).back().find("RX odgovor"), std::string::npos);
}

TEST_F(Trace, TheProgramsTraceFollowsItsPath)
{
    std::string error;
    // StartCommTrace sets up the program-wide trace that ProgramCommTrace returns.
    ASSERT_TRUE(StartCommTrace(file.string(), error)) << error;
    ASSERT_NE(ProgramCommTrace(), nullptr);
    link.Attach(&port, ProgramCommTrace());
    port.replies.push_back(ScriptedPort::Bytes(ReplyFrame(0x20, 62, "05-03-15 14:07:09")));
    c.Execute(62, "");
    // One exchange gives one TX and one RX line.
    EXPECT_EQ(Lines(Slurp(file)).size(), 2u);

    // Empty: off. A path that cannot be written: off, and the reason names it.
    ASSERT_TRUE(StartCommTrace("", error));
    EXPECT_EQ(ProgramCommTrace(), nullptr);
    link.Attach(&port, ProgramCommTrace());
    c.Execute(62, "");
    EXPECT_EQ(Lines(Slurp(file)).size(), 2u);
    // A directory cannot be opened as the trace file: the call fails, the trace stays off, and the
    // reason names the path.
    EXPECT_FALSE(StartCommTrace(dir.string(), error));
    EXPECT_EQ(ProgramCommTrace(), nullptr);
    EXPECT_NE(error.find(dir.string()), std::string::npos) << error;
    // Stopped so the program-wide trace does not carry over to later tests.
    StopCommTrace();
}

TEST_F(Trace, RedactionFailsClosedOnShortDataAndHidesEchoedValuesBothWays)
{
    FileTrace trace;
    std::string error;
    ASSERT_TRUE(trace.Open(file.string(), error)) << error;
    link.Attach(&port, &trace);
    // Each case sends command 126 and scripts the printer's echo; the "hidden" text must be absent
    // from the whole file.
    struct Case {
        std::string data;   // sent with command 126
        std::string echo;   // the printer's reply text
        std::string hidden; // never in the file
    } cases[] = {
        {"X", "X", "X"},                               // one byte other than "S": no throw, hidden
        {"", "", ""},                                  // nothing to hide
        {"10,topsecret", "10,topsecret", "topsecret"}, // a two-digit parameter
        {"9,", "9,", ""},
        {",q", "q", "q"},
    };
    // Starts at 0x20 to match the fixture's sequence 0x1F, rising by one per exchange.
    std::uint8_t seq = 0x20;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.data);
        port.replies.push_back(ScriptedPort::Bytes(ReplyFrame(seq++, 126, k.echo)));
        // Data shorter than a parameter and a comma, such as "X" or "", must be handled without
        // throwing and without ending the exchange in an error.
        EXPECT_NO_THROW(c.Execute(126, k.data.c_str()));
        EXPECT_EQ(c.GetError(), 0);
    }
    const std::string text = Slurp(file);
    EXPECT_EQ(text.find("topsecret"), std::string::npos) << text;
    for (const auto& line : Lines(text)) {
        // "01 24" is the start of a frame with no data. Every other command 126 frame, including
        // "X" and ",q" with no readable parameter, must be marked "skriveno", so unclear data is
        // hidden rather than shown.
        if (line.find("TX komanda 126") != std::string::npos && line.find("| 01 24 ") == std::string::npos) {
            EXPECT_NE(line.find("skriveno"), std::string::npos) << line;
        }
    }
    // The one-byte value: neither its frame byte nor its echo shows.
    const auto lines = Lines(text);
    ASSERT_GE(lines.size(), 2u);
    // 0x58 is the ASCII code of 'X'. It must show neither in the first TX line nor in its RX echo.
    EXPECT_EQ(lines[0].find(" 58 "), std::string::npos) << lines[0];
    EXPECT_EQ(lines[1].find(" 58 "), std::string::npos) << lines[1];
}

#ifndef _WIN32  // file modes; on Windows the user's profile folder keeps files private
TEST_F(Trace, TraceAndCommunicationLogAreTheOwnersOnly)
{
    // With umask 022 a plain create would leave files readable by group and others. Expecting 0600
    // anyway shows the code sets the mode itself. The old umask is restored before the checks.
    const mode_t old = umask(022);
    FileTrace trace;
    std::string error;
    ASSERT_TRUE(trace.Open(file.string(), error)) << error;
    trace.Close();
    Log log;
    // The "log" directory does not exist yet, so Write must create it.
    log.Path = (dir / "log" / "comm.txt").string();
    log.Write("; linija");
    umask(old);
    for (const fs::path& p : {file, dir / "log" / "comm.txt"}) {
        ASSERT_TRUE(fs::exists(p)) << p;
        // Masking with perms::all drops set-id and sticky bits, so only the read, write and
        // execute bits are compared.
        EXPECT_EQ(fs::status(p).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write) << p;
    }
}
#endif

#ifndef _WIN32  // file modes
// A trace or log file left readable by others (made by hand, or by an older
// version) becomes the owner's only when it is opened again.
TEST_F(Trace, AnExistingTraceOrLogBecomesTheOwnersOnly)
{
    const fs::path logFile = dir / "comm.txt";
    for (const fs::path& p : {file, logFile}) {
        fs::create_directories(p.parent_path());
        std::ofstream(p) << "stari red\n";
        // Made 0644 beforehand, so the test sees Open and Write narrow an existing file's mode.
        fs::permissions(p, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                               fs::perms::others_read);
    }
    FileTrace trace;
    std::string error;
    ASSERT_TRUE(trace.Open(file.string(), error)) << error;
    trace.Close();
    Log log;
    log.Path = logFile.string();
    log.Write("; linija");
    for (const fs::path& p : {file, logFile}) {
        EXPECT_EQ(fs::status(p).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write) << p;
        // rfind with position 0 checks that the file still begins with the old line, so it was
        // appended to and not truncated.
        EXPECT_EQ(Slurp(p).rfind("stari red\n", 0), 0u) << p;  // appended to, not replaced
    }
}
#endif

#ifndef _WIN32  // a file size limit stands for a full disk; POSIX only
TEST_F(Trace, ATraceThatCannotBeWrittenSaysSo)
{
    FileTrace trace;
    std::string error;
    ASSERT_TRUE(trace.Open(file.string(), error)) << error;
    link.Attach(&port, &trace);
    // Any write that makes the file larger fails (EFBIG), as on a full disk.
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    void (*oldSignal)(int) = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    small.rlim_cur = 0;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    port.replies.push_back(ScriptedPort::Bytes(ReplyFrame(0x20, 62, "05-03-15 14:07:09")));
    c.Execute(62, "");
    // Restored at once, so the checks below and later tests can write files again.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldSignal);
    EXPECT_EQ(c.GetError(), 0);  // the exchange itself is not harmed
    std::string reason;
    // The failure is kept and reported afterwards, with a reason naming the file.
    EXPECT_TRUE(trace.Failed(reason));
    EXPECT_NE(reason.find(file.string()), std::string::npos) << reason;
}
#endif

#ifndef _WIN32  // links, FIFOs, owners and modes as POSIX has them
// A trace or log path that leads elsewhere or is not ours is refused, with
// the reason on stderr for the log: the file behind it keeps its bytes and
// its mode.
TEST_F(Trace, ATraceOrLogNeverFollowsALinkNorTouchesAnotherUsersFile)
{
    const fs::path target = dir / "tudji.txt";
    std::ofstream(target) << "tudji red\n";
    // The link's target is readable by others, so a followed link would show up as a changed mode
    // or content.
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                fs::perms::others_read);
    const fs::path link = dir / "trace_link.txt";
    fs::create_symlink(target, link);
    const fs::path fifo = dir / "cev.txt";
    // A FIFO opened for writing with no reader could block, so the trace must refuse it instead.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const fs::path foreign = dir / "drugi.txt";
    std::ofstream(foreign) << "tudji red\n";
    fs::permissions(foreign, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                 fs::perms::others_read);
    const bool root = geteuid() == 0;
    if (root) {
        // Only root can give a file to another owner (uid 54321 here). Without root that case is
        // skipped below.
        ASSERT_EQ(chown(foreign.c_str(), 54321, 54321), 0);
    }
    const struct {
        fs::path path;
        const char* reason;
    } cases[] = {
        {link, "simbolicki link"},
        {fifo, "FIFO"},
        {foreign, "drugom korisniku"},
    };
    for (const auto& k : cases) {
        if (k.path == foreign && !root) {
            // Printed in gtest's own style, since GTEST_SKIP would end the remaining cases too.
            std::cout << "[  SKIPPED ] another user's file: only root can give a file away\n";
            continue;
        }
        SCOPED_TRACE(k.path.string());
        FileTrace trace;
        std::string error;
        EXPECT_FALSE(trace.Open(k.path.string(), error));
        EXPECT_NE(error.find(k.path.string()), std::string::npos) << error;
        EXPECT_NE(error.find(k.reason), std::string::npos) << error;
        Log log;
        log.Path = k.path.string();
        // Log reports its refusal on stderr, which is captured with gtest's internal helpers.
        testing::internal::CaptureStderr();
        log.Write("; linija");
        log.Write("; druga linija");
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find(k.path.string()), std::string::npos) << said;
        EXPECT_NE(said.find(k.reason), std::string::npos) << said;
        // Two writes but one message: the first and last position of the reason are the same.
        EXPECT_EQ(said.find(k.reason), said.rfind(k.reason)) << "said once: " << said;
    }
    // After all the attempts, the link is still a link and the FIFO still a FIFO.
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(fs::symlink_status(fifo).type(), fs::file_type::fifo);
    for (const fs::path& p : {target, foreign}) {
        // The files behind them keep their bytes and their 0644 mode.
        EXPECT_EQ(Slurp(p), "tudji red\n") << p;
        EXPECT_EQ(fs::status(p).permissions() & fs::perms::all,
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read)
            << p;
    }
}
#endif

}  // namespace
