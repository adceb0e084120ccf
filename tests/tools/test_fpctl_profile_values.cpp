// fpctl profile save and apply with printer values a profile cannot hold:
// the save names the value and writes nothing, the apply refuses the file
// before command 83 or 43 is carried out; both exit 4.
#include <gtest/gtest.h>

#include <QFile>

#include "FpctlFixture.h"

namespace {

using FpctlProfileValues = FpctlTest;

TEST_F(FpctlProfileValues, ASaveOfALineTheProfileCannotHoldNamesItAndWritesNothing)
{
    const struct {
        const char* what;
        std::string line;
        const char* problem;
    } cases[] = {
        {"60 characters", std::string(60, 'x'), "linija je duza od 30 znakova"},
        {"a NUL", std::string("RADNJA\0ULICA", 12), "linija sadrzi kontrolni znak"},
        {"a line feed", "RADNJA\nULICA", "linija sadrzi kontrolni znak"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Printer().SetHeaderLine(2, c.line);
        const Run r = Job({"profile", "save", Path("radnja.json")});
        EXPECT_EQ(r.status, 4) << r.out.Render(false);
        EXPECT_NE(r.out.Value("message").find("header[2].text: " + std::string(c.problem)), std::string::npos)
            << r.out.Value("message");
        EXPECT_FALSE(QFile::exists(QString::fromStdString(Path("radnja.json"))));
    }
    // The same printer with a line it can hold saves a profile that applies.
    Printer().SetHeaderLine(2, "RADNJA \xDD"
                               "A\xDD"
                               "AK");
    EXPECT_EQ(Job({"profile", "save", Path("radnja.json")}).status, 0);
    EXPECT_EQ(Job({"profile", "apply", Path("radnja.json"), "--dry-run"}).status, 0);
}

TEST_F(FpctlProfileValues, AnApplyOfARateThatIsNoNumberSendsNothing)
{
    for (const char* rate : {"\"A\"", "\"\"", "\"-5\"", "\"1e3\"", "\"inf\"", "-5"}) {
        SCOPED_TRACE(rate);
        QFile f(QString::fromStdString(Path("porezi.json")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QByteArray("{\"format\":1,\"taxes\":{\"mask\":\"010110000\",\"rates\":[\"0\",\"0\",\"0\",") + rate +
                ",\"10\",\"0\",\"0\",\"0\",\"0\"]}}");
        f.close();
        port.Printer().ClearCommands();
        const Run r = Job({"profile", "apply", Path("porezi.json")});
        EXPECT_EQ(r.status, 4) << r.out.Render(false);
        EXPECT_NE(r.out.Value("message").find("taxes.rates[3]"), std::string::npos) << r.out.Value("message");
        EXPECT_TRUE(Received().empty());
    }
}

}  // namespace
