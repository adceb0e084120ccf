// The diagnostic report's pieces that need no printer: texts, the version
// file, the log line, the form and the log file itself.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "DateTime.h"
#include "Exception.h"
#include "Http.h"
#include "Identification.h"
#include "Settings.h"

namespace {

QDateTime PcNow() { return QDateTime(QDate(2015, 3, 5), QTime(14, 7, 9)); }

TEST(DiagTimeDifference, TextAndLogField)
{
    struct Case {
        TDateTime printer;
        const char* text;
        const char* logField;
    };
    const Case cases[] = {
        {EncodeDateTime(2015, 3, 3, 11, 7, 9), "-2 dana, 03:00:00", "-2 da"},   // 2 days 3 h behind
        {EncodeDateTime(2015, 3, 5, 14, 8, 24), "00:01:15", "00:01"},           // 75 s ahead
        {EncodeDateTime(2015, 3, 5, 14, 5, 54), "00:01:15", "00:01"},           // 75 s behind: no sign
        {EncodeDateTime(2015, 3, 6, 14, 7, 9), "1 dana, 00:00:00", "1 dan"},    // exactly one day
        {EncodeDateTime(2015, 3, 4, 14, 7, 10), "23:59:59", "23:59"},           // a second short of a day behind
        {EncodeDateTime(2015, 3, 5, 14, 7, 9), "00:00:00", "00:00"},
        {0, "-42068 dana, 14:07:09", "-4206"},                                   // failed clock read
    };
    for (const Case& c : cases) {
        const std::string text = TimeDifferenceText(c.printer - ToTDateTime(PcNow()));
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(text.substr(0, 5), c.logField) << c.text;
    }
}

TEST(DiagTimeDifference, RoundsToWholeMillisecondsBeforeDroppingThem)
{
    const double ms = 1.0 / 86400000.0;
    const double second = 1000 * ms;
    const struct {
        double days;
        const char* text;
    } cases[] = {
        {1999.6 * ms, "00:00:02"},  // 1999.6 ms -> 2000 ms
        {1999.4 * ms, "00:00:01"},
        {-2.5, "-2 dana, 12:00:00"},  // whole days toward zero
        {0.4 * ms, "00:00:00"},
        {-0.4 * ms, "00:00:00"},
        {second, "00:00:01"},
        {-second, "00:00:01"},  // under a day: no sign
        {1.0, "1 dana, 00:00:00"},
        {-1.0, "-1 dana, 00:00:00"},
        {1.0 - 0.4 * ms, "1 dana, 00:00:00"},  // a day to the millisecond is a day
        {-(1.0 - 0.4 * ms), "-1 dana, 00:00:00"},
        {1.0 - second, "23:59:59"},
        {-46369.5, "-46369 dana, 12:00:00"},  // an unread printer clock against a PC of 2026
    };
    for (const auto& c : cases)
        EXPECT_EQ(TimeDifferenceText(c.days), c.text) << c.days;
}

TEST(DiagModelLetters, KnownSpellingsAndTheRest)
{
    const std::pair<const char*, const char*> cases[] = {
        {"\xC0\xC3" "123456", "AG"}, {"\x41\xC3" "123456", "AG"}, {"\xC0\xA3" "123456", "AJ"},
        {"AG123456", "AJ"},          {"ag123456", "AJ"},          {"\xD1\xC3" "123456", "SG"},
        {"XX123456", "SG"},          {"xX1", "SG"},               {"\xD1\xA3" "123456", "SJ"},
        {"\xC7\xC8" "1", "ZI"},      {"\xCB\xCA" "1", "LK"},      {"\xC0\xC8" "1", "AI"},
        {"\xC0\xCA" "1", "AK"},      {"QW123456", "QW"},          {"\xC1\xC2" "12", "\xC1\xC2"},
        {"A", "A"},                  {"", ""},
    };
    for (const auto& [ibfm, letters] : cases)
        EXPECT_EQ(IbfmModelLetters(ibfm), letters) << ibfm;
}

class DiagFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        saved = QDir::currentPath();
        QDir::setCurrent(dir.path());
    }
    void TearDown() override { QDir::setCurrent(saved); }

    static void Write(const QString& name, const QByteArray& content)
    {
        QFile f(name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    static QByteArray Read(const QString& name)
    {
        QFile f(name);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
    }

    QTemporaryDir dir;
    QString saved;
};

TEST_F(DiagFiles, SuiteVersionFromVersionFile)
{
    EXPECT_EQ(ReadSuiteVersion("Version.ini"), "0.0.000");  // no file

    const std::pair<QByteArray, const char*> cases[] = {
        {"[Version]\r\nSuiteLink=3.2.100\r\n", "3.2.100"},
        {"[Version]\nsuitelink=1.0.7", "1.0.7"},                 // any letter case, LF lines, no final break
        {"HarvelLink 3.1\r\nLink=9\r\n", "HarvelLink 3.1"},      // no "=": the whole line; first match wins
        {"Link=a=b\r\n", "a=b"},                                 // after the first "=" only
        {"[Version]\r\nSuite=3.2.100\r\n", "0.0.000"},           // no LINK line
        {"\r\n", "0.0.000"},                                     // one empty line
        {"", ""},                                                // empty file
    };
    for (const auto& [content, version] : cases) {
        Write("Version.ini", content);
        EXPECT_EQ(ReadSuiteVersion("Version.ini"), version) << content.toStdString();
    }
}

DiagRecord GoodRecord()
{
    DiagRecord r;
    r.ibfm = "\xC0\xC3" "123456";
    r.pib = "123456789";
    r.pcTime = PcNow();
    r.timeDifference = "00:03:00";
    r.firmware = "1.22SR 09NOV03 1230,BB78";
    r.suiteVersion = "0.0.000";
    r.remainingReports = "12345";
    r.articleCount = "7";
    r.taxGroups = "100000000";
    r.installDate = "00.00.0000";
    r.modelLetters = IbfmModelLetters(r.ibfm);
    r.port = "COM1";
    return r;
}

TEST(DiagRecordText, LogLineAndFormOfAGoodReport)
{
    const DiagRecord r = GoodRecord();
    EXPECT_EQ(DiagLogLine(r),
              "2015-03-05, 1.22SR, 0.0.000, COM1, 00:03, PLU=0007, PDI=12345, 100000000, AG123456, 123456789, "
              "00.00.0000");
    EXPECT_EQ(HttpClient::EncodeForm(DiagFormFields(r)),
              "ibfm=AG123456&pib=123456789&fw=1.22SR+09NOV03+1230%2CBB78&ml=0.0.000&tg=100000000&bpdi=12345"
              "&plu=7&cp=COM1&diff=00%3A03%3A00&ld=00.00.0000");
}

TEST(DiagRecordText, LatinPrefixAndFailedReads)
{
    DiagRecord latin = GoodRecord();
    latin.ibfm = "AG123456";
    latin.modelLetters = IbfmModelLetters(latin.ibfm);
    EXPECT_EQ(latin.Identity(), "AJ123456");

    // Every read failed: empty IBFM and PIB, "," firmware, no command 68
    // field, article count -1, zero clock.
    DiagRecord failed = GoodRecord();
    failed.ibfm = "";
    failed.modelLetters = "";
    failed.pib = "";
    failed.firmware = ",";
    failed.remainingReports = "";
    failed.articleCount = "-1";
    failed.taxGroups = "000000000";
    failed.timeDifference = TimeDifferenceText(0 - ToTDateTime(PcNow()));
    EXPECT_EQ(DiagLogLine(failed), "2015-03-05, ,, 0.0.000, COM1, -4206, PLU=00-1, PDI=0000, 000000000, , , 00.00.0000");
    const FormFields form = DiagFormFields(failed);
    ASSERT_EQ(form.size(), 10u);
    EXPECT_EQ(form[0], (std::pair<QByteArray, QByteArray>("ibfm", "")));
    EXPECT_EQ(form[2], (std::pair<QByteArray, QByteArray>("fw", ",")));
    EXPECT_EQ(form[5], (std::pair<QByteArray, QByteArray>("bpdi", "")));
    EXPECT_EQ(form[6], (std::pair<QByteArray, QByteArray>("plu", "-1")));
    EXPECT_EQ(form[8], (std::pair<QByteArray, QByteArray>("diff", "-42068 dana, 14:07:09")));
}

TEST(DiagRecordText, InstallDateFromSettings)
{
    const AppSettingsData saved = AppSettings();
    AppSettingsData values = saved;
    values.installDate = "";
    SetAppSettings(values);
    EXPECT_EQ(InstallDate(), "00.00.0000");
    values.installDate = "17.09.2014";
    SetAppSettings(values);
    EXPECT_EQ(InstallDate(), "17.09.2014");
    SetAppSettings(saved);
}

TEST_F(DiagFiles, LogGetsOneCrLfLinePerReportOldestFirst)
{
    AppendDiagLog("first \xE8");  // single-byte text stays as it is
    EXPECT_EQ(Read("FPDiag_log.txt"), "first \xE8\r\n");

    // Earlier lines survive whatever their line ends were.
    Write("FPDiag_log.txt", "a\nb\r\nc");
    AppendDiagLog("d");
    EXPECT_EQ(Read("FPDiag_log.txt"), "a\r\nb\r\nc\r\nd\r\n");
}

TEST_F(DiagFiles, UnreadableLogIsLeftAsItIsAndReported)
{
    // A directory in the log's place cannot be read, even by root.
    ASSERT_TRUE(QDir().mkdir("FPDiag_log.txt"));
    Write("FPDiag_log.txt/keep", "old");
    try {
        AppendDiagLog("new");
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_NE(std::string(e.what()).find("FPDiag_log.txt"), std::string::npos) << e.what();
    }
    EXPECT_TRUE(QFileInfo("FPDiag_log.txt").isDir());
    EXPECT_EQ(Read("FPDiag_log.txt/keep"), "old");
}

TEST_F(DiagFiles, LogThatCannotBeWrittenThrows)
{
    // No file can be created in /proc, not even by root.
    if (!QDir::setCurrent("/proc"))
        GTEST_SKIP() << "no /proc";
    EXPECT_THROW(AppendDiagLog("line"), Exception);
}

}  // namespace
