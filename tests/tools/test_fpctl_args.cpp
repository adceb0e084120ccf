#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <cstdio>
#include <set>
#include <sstream>
#include <QFile>
#ifdef Q_OS_UNIX
#include <pty.h>
#include <unistd.h>
#endif

#include "FpctlFixture.h"
#include "fpctl_args.h"
#include "fpctl_jobs.h"

namespace {

// A command line as a technician types it, through the parser and, when it
// parses, the job on the virtual printer: what reaches the printer and the
// exit status.
class FpctlLine : public FpctlTest {
protected:
    int Run(const std::vector<std::string>& args, JobOutput& out)
    {
        port.Printer().ClearCommands();
        FpctlArgs a;
        std::string error;
        if (!ParseFpctlArgs(args, a, error))
            return 2;
        if (a.help || a.version || a.job == FindFpctlJob("ports"))
            return 0;
        consoleLayer.Link().Attach(&port);
        return RunFpctlJob(a, consoleLayer, console, out);
    }
};

TEST_F(FpctlLine, OptionsAnywhereBeforeTheEndMarkAreNeverSent)
{
    struct Case {
        std::vector<std::string> args;
        int exit;
        std::vector<std::string> sent;
        bool json;
    } cases[] = {
        {{"--port", "sim", "raw", "90", "1"}, 0, {"90 1"}, false},
        {{"raw", "90", "1", "--port", "sim", "--json"}, 0, {"90 1"}, true},
        {{"raw", "--json", "90", "--port=sim", "1"}, 0, {"90 1"}, true},
        {{"--port=sim", "--model=SG", "--baud=19200", "raw", "62"}, 0, {"62"}, false},
        // After "--" a dash is data, and so is an option's name.
        {{"--port", "sim", "raw", "62", "--", "--json"}, 1, {"62 --json"}, false},
        {{"--port", "sim", "--json", "--", "raw", "62", "-h"}, 1, {"62 -h"}, true},
        // Unknown options and jobs, options without their value: nothing is sent.
        {{"--port", "sim", "raw", "62", "--jsno"}, 2, {}, false},
        {{"--port", "sim", "raw", "62", "-x"}, 2, {}, false},
        {{"--port", "sim", "--json=yes", "raw", "62"}, 2, {}, false},
        {{"--port", "sim", "raw", "62", "--baud"}, 2, {}, false},
        // A command byte below 0x20 is a frame's control byte, never a command.
        {{"--port", "sim", "raw", "0"}, 2, {}, false},
        {{"--port", "sim", "raw", "31", "1"}, 2, {}, false},
        {{"--port", "sim", "reboot", "62"}, 2, {}, false},
        {{"raw", "62"}, 2, {}, false},
        {{"--port", "sim", "raw", "62", "--", "a", "b"}, 2, {}, false},
        // Help and version win wherever they stand before "--".
        {{"--port", "sim", "raw", "62", "--help"}, 0, {}, false},
        {{"raw", "62", "-h"}, 0, {}, false},
        {{"--bogus", "--version"}, 0, {}, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(::testing::PrintToString(k.args));
        JobOutput out;
        EXPECT_EQ(Run(k.args, out), k.exit);
        EXPECT_EQ(Received(), k.sent);
        FpctlArgs a;
        std::string error;
        if (ParseFpctlArgs(k.args, a, error) && !a.help && !a.version) {
            EXPECT_EQ(a.json, k.json);
        }
    }
}

TEST_F(FpctlLine, DumpWithHelpAfterItWritesNoFile)
{
    JobOutput out;
    EXPECT_EQ(Run({"--port", "sim", "dump-fm", "--help"}, out), 0);
    EXPECT_TRUE(Received().empty());
    EXPECT_TRUE(QDir::current().entryList(QDir::Files).isEmpty());
    // A file named with a dash is still possible, after "--".
    FpctlArgs a;
    std::string error;
    ASSERT_TRUE(ParseFpctlArgs({"--port", "sim", "dump-fm", "--", "--help"}, a, error)) << error;
    EXPECT_EQ(a.file, "--help");
}

// Every job's output carries error, also when the job fails away from the
// printer; raw gives the reply's bytes as they came.
TEST_F(FpctlLine, EveryOutcomeHasTheErrorKey)
{
    Printer().MakeFiscalized("123456", "123456789");
    struct Case {
        std::vector<std::string> args;
        int exit;
        std::string error;
    } cases[] = {
        {{"--port", "sim", "status"}, 0, "0"},
        {{"--port", "sim", "time", "get"}, 0, "0"},
        {{"--port", "sim", "identify"}, 0, "0"},
        // A file that cannot be written: 4, not a printer error.
        {{"--port", "sim", "save-plu", "no-such-dir/table.txt"}, 4, "-1"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(::testing::PrintToString(k.args));
        JobOutput out;
        EXPECT_EQ(Run(k.args, out), k.exit);
        EXPECT_TRUE(out.Has("error"));
        EXPECT_EQ(out.Value("error"), k.error);
        EXPECT_EQ(out.Has("message"), k.exit != 0);
    }

    JobOutput raw;
    Printer().SetFirmware("1.22\xC8SR 09NOV03 1230", "BB78");
    ASSERT_EQ(Run({"--port", "sim", "raw", "90", "1"}, raw), 0);
    const std::string reply = raw.Value("reply");
    std::string hex;
    for (unsigned char c : reply) {
        char two[3];
        std::snprintf(two, sizeof two, "%02X", c);
        hex += two;
    }
    EXPECT_NE(reply.find('\xC8'), std::string::npos);
    EXPECT_EQ(raw.Value("reply_hex"), hex);

    // A printer that goes silent after the first reads of identify.
    port.Faults().AddScript("none*3,silence*40");
    JobOutput out;
    EXPECT_EQ(Run({"--port", "sim", "identify"}, out), 1);
    EXPECT_NE(out.Value("error"), "0");
    EXPECT_TRUE(out.Has("message"));
}

#ifdef Q_OS_UNIX  // a pseudo-terminal behind a by-id link
// `fpctl ports` from a list of candidates: the stable by-id path is the name
// to open, as in the "Setup" dialog.
TEST(FpctlPorts, ListedWithTheirStablePathsInBothForms)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    char name[256];
    int master = -1, slave = -1;
    ASSERT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
    const QString pts = QString::fromLocal8Bit(name);
    const QString link = dir.filePath("usb-FTDI_FT232R_A10K1-if00-port0");
    ASSERT_TRUE(QFile::link(pts, link));

    const std::vector<PortCandidate> candidates = {
        {QFileInfo(pts).fileName(), pts, "FT232R USB UART", "FTDI", "A10K1"},
        {"ttyS0", "/dev/ttyS0-none", "", "", ""},
    };
    const auto ports = ListPorts(candidates, dir.path());
    ASSERT_EQ(ports.size(), 2u);
    EXPECT_EQ(ports[0].name, link);
    EXPECT_EQ(ports[0].byId, link);
    EXPECT_EQ(ports[1].name, "ttyS0");
    EXPECT_TRUE(ports[1].byId.isEmpty());
    EXPECT_EQ(PortLabel(ports[0]), QFileInfo(pts).fileName() + " - FT232R USB UART, FTDI, s/n A10K1 [" + link + "]");

    const std::string text = RenderPorts(ports, false);
    EXPECT_EQ(text, "port=" + link.toStdString() + "\ndevice=" + pts.toStdString() + "\nby_id=" +
                        link.toStdString() +
                        "\ndescription=FT232R USB UART\nmanufacturer=FTDI\nserial_number=A10K1\n\n"
                        "port=ttyS0\ndevice=/dev/ttyS0-none\nby_id=\ndescription=\nmanufacturer=\nserial_number=\n");
    QJsonParseError parse{};
    const QJsonObject json =
        QJsonDocument::fromJson(QByteArray::fromStdString(RenderPorts(ports, true)), &parse).object();
    ASSERT_EQ(parse.error, QJsonParseError::NoError);
    EXPECT_EQ(json.value("error").toInt(-2), 0);
    const QJsonArray list = json.value("ports").toArray();
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].toObject().value("port").toString(), link);
    EXPECT_EQ(list[0].toObject().value("serial_number").toString(), "A10K1");
    EXPECT_EQ(list[1].toObject().value("by_id").toString(), "");
    close(master);
    close(slave);
}
#endif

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
        EXPECT_EQ(a.job, FindFpctlJob("raw"));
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
        const char* job;
        int model, baud;
        bool json;
        std::string trace, file;
    } cases[] = {
        {{"--port", "p", "identify"}, "identify", 0, 19200, false, "", ""},
        // The model sets the line speed unless --baud says otherwise, in either order.
        {{"--port", "p", "--model", "FP-600 (SG)", "--json", "status"}, "status", 2, 57600, true, "", ""},
        {{"--port", "p", "--model", "sg", "--baud", "19200", "time", "get"}, "time get", 2, 19200, false, "", ""},
        {{"--port", "p", "--baud", "9600", "--model", "SG", "time", "get"}, "time get", 2, 9600, false, "", ""},
        {{"--port", "p", "--model", "other", "--trace", "t.log", "time", "set", "now"}, "time set", 4, 19200, false, "t.log", ""},
        {{"--port", "p", "--model", "GP-550 (AJ)", "dump-fm"}, "dump-fm", 3, 19200, false, "", ""},
        {{"--port", "p", "save-plu", "my table.txt"}, "save-plu", 0, 19200, false, "", "my table.txt"},
    };
    for (auto& k : cases) {
        FpctlArgs a;
        std::string err;
        ASSERT_TRUE(ParseFpctlArgs(k.args, a, err)) << ::testing::PrintToString(k.args) << ": " << err;
        EXPECT_EQ(a.job, FindFpctlJob(k.job)) << ::testing::PrintToString(k.args);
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

// A job is one row of the table: its words reach that row (never another
// row's, nor "unknown job"), and --help lists it by them.
TEST(FpctlArgs, EveryJobOfTheTableIsReachedByItsWordsAndListedInTheHelp)
{
    const std::string help = FpctlUsage();
    std::set<std::string> names;
    for (const FpctlJobRow& job : FpctlJobTable()) {
        SCOPED_TRACE(job.words);
        EXPECT_TRUE(names.insert(job.words).second) << "two rows, one name";
        EXPECT_EQ(FindFpctlJob(job.words), &job);
        EXPECT_NE(help.find("\n  " + std::string(job.words)), std::string::npos) << help;
        ASSERT_NE(job.run, nullptr);
        std::vector<std::string> args = {"--port", "p"};
        std::istringstream words(job.words);
        for (std::string w; words >> w;)
            args.push_back(w);
        FpctlArgs a;
        std::string error;
        // Refused or not (a FILE or CMD missing), the line names this job.
        const bool good = ParseFpctlArgs(args, a, error);
        EXPECT_EQ(a.job, &job) << error;
        EXPECT_TRUE(good || job.parse) << error;
    }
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
        {"--port", "x", "status", "--jsn"},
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
        {"book", "--due", "x"},
        {"book", "--due", "-1"},
        {"book", "--due"},
        {"book", "--due", "7", "AG12345678"},
        {"book", "--csv", "--json"},
        {"book", "--csv=1"},
        {"book", "AG1", "AG2"},
        {"--port", "x", "identify", "--csv"},
        {"--port", "x", "status", "--due", "3"},
    };
    for (auto& args : bad) {
        FpctlArgs a;
        std::string err;
        EXPECT_FALSE(ParseFpctlArgs(args, a, err)) << ::testing::PrintToString(args);
        EXPECT_FALSE(err.empty());
    }
}

// The parser's refusals reach the technician in fpctl's words, with the
// option as it was typed, wherever it stands on the line.
TEST(FpctlArgs, RefusalsNameTheOptionInFpctlsWords)
{
    struct Case {
        std::vector<std::string> args;
        std::string error;
    } cases[] = {
        {{"--port", "x", "status", "--jsn"}, "nepoznata opcija: --jsn"},
        {{"--port", "x", "raw", "62", "-x"}, "nepoznata opcija: -x"},
        {{"--port", "x", "raw", "-1"}, "nepoznata opcija: -1"},
        {{"--port=x", "--speed=9600", "raw", "62"}, "nepoznata opcija: --speed"},
        {{"--port", "x", "raw", "62", "--baud"}, "--baud trazi vrednost"},
        {{"raw", "62", "--port"}, "--port trazi vrednost"},
        {{"--port", "x", "--json=yes", "raw", "62"}, "--json ne prima vrednost"},
        {{"book", "--csv=1"}, "--csv ne prima vrednost"},
        // The value of an option is never read as one, however it looks.
        {{"--trace", "--json", "raw", "62"}, "nedostaje --port (ni [port] default nije zadat u podesavanjima)"},
    };
    for (const Case& k : cases) {
        FpctlArgs a;
        std::string error;
        EXPECT_FALSE(ParseFpctlArgs(k.args, a, error)) << ::testing::PrintToString(k.args);
        EXPECT_EQ(error, k.error) << ::testing::PrintToString(k.args);
    }
}

// Words reach the job and the options byte for byte, UTF-8 or not (a code
// page 1250 letter in DATA, a Serbian letter in a file name).
TEST(FpctlArgs, WordsPassTheParserByteForByte)
{
    FpctlArgs a;
    std::string error;
    ASSERT_TRUE(ParseFpctlArgs({"raw", "--port", "/tmp/\xC4\x8D\xFF", "47", "\xC8\xE8\\x41", "--json"}, a, error))
        << error;
    EXPECT_EQ(a.port, "/tmp/\xC4\x8D\xFF");
    EXPECT_EQ(a.data, "\xC8\xE8" "A");
    EXPECT_TRUE(a.json);

    FpctlArgs b;
    ASSERT_TRUE(ParseFpctlArgs({"--port", "p", "--trace=\xC5\xBEurnal.log", "save-plu", "--", "-\xC8.txt"}, b, error))
        << error;
    EXPECT_EQ(b.trace, "\xC5\xBEurnal.log");
    EXPECT_EQ(b.file, "-\xC8.txt");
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

// The tool's own words reach the terminal as UTF-8; what could act on the
// terminal or is not UTF-8 is escaped as in a printer value.
TEST(FpctlArgs, OwnTextsStayReadableAndOnOneLine)
{
    struct Case { std::string in, out; } cases[] = {
        {"koje nisu aktivne u FP: \xD0\x96", "koje nisu aktivne u FP: \xD0\x96"},       // Ж
        {"/home/\xC4\x8D" "edomir/Poseta.txt", "/home/\xC4\x8D" "edomir/Poseta.txt"},         // č
        {"a\nb\rc\\d\x1b[2J\x7f", "a\\nb\\rc\\\\d\\x1B[2J\\x7F"},
        {"\xC2\x9B" "31m", "\\xC2\\x9B31m"},                                           // C1 CSI
        {"\xE2\x80\xAE" "txt.exe", "\\xE2\\x80\\xAEtxt.exe"},                       // right-to-left override
        {"\xC8itanje", "\\xC8itanje"},                                                   // code page 1250, not UTF-8
        {"\xC0\x8A", "\\xC0\\x8A"},                                                    // overlong line feed
        {"\xED\xA0\x80", "\\xED\\xA0\\x80"},                                         // surrogate
        {"\xF0\x9F\x96", "\\xF0\\x9F\\x96"},                                         // cut short
    };
    for (const Case& k : cases)
        EXPECT_EQ(EscapeOwnText(k.in), k.out) << k.in;
}

// A job given no --port takes the configured one; --port wins; ports and
// detect take none (detect probes the configured port as a candidate).
TEST(FpctlArgs, TheConfiguredPortServesWhenNoPortIsGiven)
{
    struct Case {
        std::vector<std::string> args;
        std::string configured;
        bool good;
        std::string port;
    } cases[] = {
        {{"raw", "62"}, "ttyUSB0", true, "ttyUSB0"},
        {{"--port", "ttyS1", "raw", "62"}, "ttyUSB0", true, "ttyS1"},
        {{"raw", "62"}, "", false, ""},
        {{"record"}, "ttyUSB0", true, "ttyUSB0"},
        {{"record"}, "", true, ""},
        {{"detect"}, "ttyUSB0", true, ""},
        {{"ports"}, "ttyUSB0", true, ""},
    };
    for (const Case& k : cases) {
        FpctlArgs a;
        std::string error;
        EXPECT_EQ(ParseFpctlArgs(k.args, a, error, k.configured), k.good) << ::testing::PrintToString(k.args);
        if (k.good) {
            EXPECT_EQ(a.port, k.port) << ::testing::PrintToString(k.args);
        }
    }
}

}  // namespace

#ifdef Q_OS_UNIX  // fpctl as a process through the shell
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
#endif

TEST(FpctlArgs, DetectNeedsNoPortAndTakesThePortsToProbe)
{
    FpctlArgs a;
    std::string err;
    ASSERT_TRUE(ParseFpctlArgs({"detect"}, a, err)) << err;
    EXPECT_EQ(a.job, FindFpctlJob("detect"));
    EXPECT_TRUE(a.ports.empty());

    FpctlArgs b;
    ASSERT_TRUE(ParseFpctlArgs({"--json", "detect", "/dev/ttyUSB0", "ttyS1"}, b, err)) << err;
    EXPECT_TRUE(b.json);
    EXPECT_EQ(b.ports, (std::vector<std::string>{"/dev/ttyUSB0", "ttyS1"}));

    // Every other job still needs the port.
    FpctlArgs c;
    EXPECT_FALSE(ParseFpctlArgs({"identify"}, c, err));
}
