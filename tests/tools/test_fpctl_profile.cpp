// fpctl profile save/apply in-process against the virtual printer: the
// file it writes, the dry run that only reads, the apply, and a refused file.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

#include "FpctlFixture.h"

namespace {

// The fixture, run, path helpers and virtual printer come from FpctlTest.
class FpctlProfile : public FpctlTest {
protected:
    // Keeps only the received commands that are not "83" or "97" and do not start with "43 I" or
    // "107 R". The tests treat what is left as writes to the printer.
    std::vector<std::string> Writes()
    {
        std::vector<std::string> w;
        for (const std::string& c : Received())
            if (c.rfind("43 I", 0) != 0 && c != "83" && c != "97" && c.rfind("107 R", 0) != 0)
                w.push_back(c);
        return w;
    }
};

TEST_F(FpctlProfile, SaveDryRunAndApply)
{
    // Saves the printer's current settings so that the next steps have a valid profile to edit.
    const Run save = Job({"profile", "save", Path("radnja.json")});
    EXPECT_EQ(save.status, 0);
    EXPECT_EQ(save.out.Value("header_lines"), "10");
    EXPECT_EQ(save.out.Value("tax_mask"), "010110000");

    // The saved profile with one article more, and a changed line.
    QFile f(QString::fromStdString(Path("radnja.json")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray json = f.readAll();
    f.close();
    // Changes one header line in the raw JSON text before parsing, so exactly one header line
    // differs from the printer.
    json.replace("HVALA  NA  POSETI !", "Dodjite opet");
    QJsonObject root = QJsonDocument::fromJson(json).object();
    // Adds one article, with its price written with a decimal comma and its tax group given by its
    // Cyrillic letter.
    root.insert(QStringLiteral("articles"), QJsonArray{QJsonObject{{QStringLiteral("plu"), 9},
                                                                   {QStringLiteral("name"), QStringLiteral("Hleb")},
                                                                   {QStringLiteral("price"), QStringLiteral("45,5")},
                                                                   {QStringLiteral("tax"), QString::fromUtf8("Ђ")}}});
    json = QJsonDocument(root).toJson();
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(json);
    f.close();
    port.Printer().ClearCommands();

    // The dry run reports one changed line and one article, yet sends none of the commands Writes
    // keeps.
    const Run dry = Job({"profile", "apply", Path("radnja.json"), "--dry-run"});
    EXPECT_EQ(dry.status, 0);
    EXPECT_EQ(dry.out.Value("changes"), "1");
    EXPECT_EQ(dry.out.Value("articles"), "1");
    EXPECT_TRUE(Writes().empty()) << ::testing::PrintToString(Writes());

    port.Printer().ClearCommands();
    // The apply writes the changed header line and the new article, and counts ten items as
    // skipped. The price "45,5" goes out as "45.50", with a dot and two decimals.
    const Run apply = Job({"profile", "apply", Path("radnja.json")});
    EXPECT_EQ(apply.status, 0) << apply.out.Render(false);
    EXPECT_EQ(apply.out.Value("written"), "2");
    EXPECT_EQ(apply.out.Value("skipped"), "10");
    EXPECT_EQ(Writes(), (std::vector<std::string>{"43 6Dodjite opet",
                                                  "107 P\x80"
                                                  "9,45.50,Hleb"}));
}

TEST_F(FpctlProfile, ARefusedFileSendsNothingAndExitsNonZero)
{
    // Rows 2 and 3 both carry PLU 1. The message must name "red 3", and the refusal comes before
    // any command at all, reads included.
    QFile f(QString::fromStdString(Path("artikli.csv")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("PLU;naziv;cena;poreska grupa\n1;Hleb;45;\xD0\n1;Kifla;20;\xD0\n");
    f.close();
    const Run r = Job({"profile", "apply", Path("artikli.csv")});
    EXPECT_EQ(r.status, 4);
    EXPECT_NE(r.out.Value("message").find("red 3"), std::string::npos) << r.out.Value("message");
    EXPECT_EQ(r.out.Value("error"), "-1");
    EXPECT_TRUE(Received().empty());
}

// An article in a tax group the printer has off: the message names the
// group by its Cyrillic letter, in UTF-8, in both output forms.
TEST_F(FpctlProfile, TheRefusalNamesTheTaxLetterAsItIs)
{
    QFile f(QString::fromStdString(Path("artikli.csv")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("PLU;naziv;cena;poreska grupa\n1;Hleb;45;\xD0\x96\n");  // Ж, group 6: off (mask 010110000)
    f.close();
    const Run r = Job({"profile", "apply", Path("artikli.csv")});
    // Unlike a malformed file, this ends with status 1. It checks only that no write was sent,
    // since the printer's tax mask is needed to refuse the row.
    EXPECT_EQ(r.status, 1) << r.out.Render(false);
    const std::string text = r.out.Render(false);
    EXPECT_NE(text.find("koje nisu aktivne u FP: \xD0\x96"), std::string::npos) << text;
    // No '?' in the text means the letter was not replaced on its way to UTF-8.
    EXPECT_EQ(text.find('?'), std::string::npos) << text;
    const QJsonObject json = QJsonDocument::fromJson(QByteArray::fromStdString(r.out.Render(true))).object();
    EXPECT_TRUE(json.value("message").toString().contains(QString::fromUtf8("koje nisu aktivne u FP: Ж")))
        << r.out.Render(true);
    EXPECT_TRUE(Writes().empty());
}

// Files that must never reach the printer, through fpctl as the technician
// runs it: exit 4, the file or line named, nothing sent.
TEST_F(FpctlProfile, UnreadableOrBadFilesExitFourAndSendNothing)
{
    // Writes the bytes and returns the path. The QFile closes when the lambda returns, so the file
    // is complete before the job reads it.
    const auto write = [&](const char* name, const QByteArray& bytes) {
        QFile f(QString::fromStdString(Path(name)));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return Path(name);
    };
#ifdef Q_OS_UNIX
    // A FIFO and /dev/zero must both be refused as not regular files, before any content is read.
    ASSERT_EQ(mkfifo(Path("cev.json").c_str(), 0600), 0);
#endif
    const struct {
        std::string file;
        const char* named;
    } cases[] = {
#ifdef Q_OS_UNIX
        {"/dev/zero", "nije obican fajl"},
        {Path("cev.json"), "nije obican fajl"},
#endif
        {write("prvi.csv", "1O;Hleb;45,50;E\n2;Mleko;99;E\n"), "red 1"},
        {write("mesano.csv", "1;\xC4\x8Cokolada;1;A\n2;\xC8okolada;1;A\n"), "red 2"},
        {write("zaglavlje.json", "{\"format\":1,\"header\":[{\"text\":\"0HDR\\nLINE\"},{\"text\":\"\"},"
                                 "{\"text\":\"\"},{\"text\":\"\"},{\"text\":\"\"},{\"text\":\"\"},"
                                 "{\"text\":\"\"},{\"text\":\"\"},{\"text\":\"\"},{\"text\":\"\"}]}"),
         "header[0].text"},
    };
    // Covers a letter O in the PLU on row 1, a row 2 whose name differs in its bytes from row 1,
    // and a header text holding a line feed. Each case must exit 4 with error -1 and name its file
    // or line.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const Run r = Job({"profile", "apply", c.file});
        EXPECT_EQ(r.status, 4);
        EXPECT_NE(r.out.Value("message").find(c.named), std::string::npos) << r.out.Value("message");
        EXPECT_EQ(r.out.Value("error"), "-1");
    }
    // Checked once after all cases: none of the files caused a single command.
    EXPECT_TRUE(Received().empty());
}

#ifdef Q_OS_UNIX  // FIFOs and links as POSIX has them
// A file named on the command line is written only where nothing or a
// regular file is: a FIFO, a link to a file and a link to a device are
// refused with exit 4 and left as they were, and so is what a link leads to.
TEST_F(FpctlProfile, SaveNeverReplacesAFifoOrALinkAndExitsFour)
{
    // The link target gets known content, so the test can prove a save through the link did not
    // overwrite it.
    QFile target(QString::fromStdString(Path("tudji.json")));
    ASSERT_TRUE(target.open(QIODevice::WriteOnly));
    target.write("tudji\n");
    target.close();
    ASSERT_EQ(mkfifo(Path("cev.json").c_str(), 0600), 0);
    ASSERT_TRUE(QFile::link(QString::fromStdString(Path("tudji.json")), QString::fromStdString(Path("link.json"))));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/null"), QString::fromStdString(Path("null.json"))));
    const struct {
        const char* name;
        const char* reason;
    } cases[] = {
        {"cev.json", "FIFO"},
        {"link.json", "simbolicki link"},
        {"null.json", "simbolicki link"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each save must exit 4 and name both the reason and the full path it was given.
        const Run r = Job({"profile", "save", Path(c.name)});
        EXPECT_EQ(r.status, 4);
        EXPECT_NE(r.out.Value("message").find(c.reason), std::string::npos) << r.out.Value("message");
        EXPECT_NE(r.out.Value("message").find(Path(c.name)), std::string::npos) << r.out.Value("message");
    }
    // lstat does not follow links, so this checks that the FIFO itself is still a FIFO. The links
    // keep their targets, the target keeps its content, and /dev/null is still a character device.
    struct stat st {};
    ASSERT_EQ(lstat(Path("cev.json").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_EQ(QFileInfo(QString::fromStdString(Path("link.json"))).symLinkTarget(),
              QString::fromStdString(Path("tudji.json")));
    EXPECT_EQ(QFileInfo(QString::fromStdString(Path("null.json"))).symLinkTarget(), QStringLiteral("/dev/null"));
    ASSERT_TRUE(target.open(QIODevice::ReadOnly));
    EXPECT_EQ(target.readAll(), "tudji\n");
    ASSERT_EQ(stat("/dev/null", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
}
#endif

// "--dry-run" is accepted after "apply" or before the job name, and refused with "save" or with
// other jobs. "apply" without a file and an unknown subcommand are also refused.
TEST_F(FpctlProfile, ArgumentsOfTheJob)
{
    const struct {
        std::vector<std::string> args;
        bool good;
    } cases[] = {
        {{"--port", "sim", "profile", "save", "a.json"}, true},
        {{"--port", "sim", "profile", "apply", "a.csv", "--dry-run"}, true},
        {{"--port", "sim", "--dry-run", "profile", "apply", "a.json"}, true},
        {{"--port", "sim", "profile", "save", "a.json", "--dry-run"}, false},
        {{"--port", "sim", "profile", "apply"}, false},
        {{"--port", "sim", "profile", "load", "a.json"}, false},
        {{"--port", "sim", "identify", "--dry-run"}, false},
    };
    for (const auto& c : cases) {
        FpctlArgs a;
        std::string error;
        EXPECT_EQ(ParseFpctlArgs(c.args, a, error), c.good) << ::testing::PrintToString(c.args) << error;
    }
}

}  // namespace
