// Identification and the diagnostic report against the virtual printer: the
// commands in their order, the line logged, the form posted, the boxes shown.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <memory>
#include <string>
#include <vector>

#include "AnswerPort.h"
#include "Clock.h"
#include "Dialogs.h"
#include "Exception.h"
#include "Http.h"
#include "HttpTestServer.h"
#include "Identification.h"
#include "P00_FP.h"
#include "P00_YellowMsg.h"
#include "Settings.h"
#include "SimPort.h"

namespace {

using fpsim::Fault;

class DiagPrinter : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The working directory is saved and switched to the temporary directory, so the relative
        // "FPDiag_log.txt" used by Log() and by the tests lands there; TearDown switches it back.
        savedDir_ = QDir::currentPath();
        QDir::setCurrent(dir.path());
        // The full settings are kept so that TearDown can restore them; later tests then do not
        // inherit the test server's URL or the temporary Version.ini path.
        savedSettings_ = AppSettings();
        AppSettingsData values = savedSettings_;
        values.diagBaseUrl = server.BaseUrl();
        values.versionFile = dir.filePath("Version.ini");
        // This date comes back unchanged as the last field of the log line and as ld= in the
        // posted form.
        values.installDate = "00.00.0000";
        values.httpTimeoutMs = 2000;
        SetAppSettings(values);
        SetAppDialogs(&dialogs);
        SetAppClock(&clock);

        // These values reappear in the report as AG123456 and 123456789 in the log, and as ibfm=
        // and pib= in the post.
        Model().MakeFiscalized("123456", "123456789");
        // Seven articles give PLU=0007 in the log and plu=7 in the form.
        for (int plu = 1; plu <= 7; ++plu)
            Model().PutArticle(plu, {});
        // This count gives PDI=0042 in the log and bpdi=42 in the form.
        Model().SetRemainingDailyReports(42);
        // The printer reads 14:10:09 while the FixedClock reads 14:07:09, so the report shows
        // 00:03 in the log and diff=00%3A03%3A00 in the post.
        Model().SetNow({2015, 3, 5, 14, 10, 9});  // three minutes ahead of the PC
        fp = std::make_unique<CommandLayer>(WindowCommandEvents());
        fp->Link().Attach(&port);
        // The command layer talks to the simulator through its link and is installed as the
        // application's printer.
        SetAppPrinter(fp.get());
        // The alert window of this test, on its dialogs: one made lazily
        // would outlive them and serve the next test of the program.
        savedYellow_ = FormYellowMsg;
        yellow = std::make_unique<TFormYellowMsg>(*fp, dialogs);
        FormYellowMsg = yellow.get();
        // Whatever reached the printer during setup is dropped, so Sent() lists only the commands
        // that the test body causes.
        port.Printer().ClearCommands();
    }

    // Teardown runs in reverse order: the global alert pointer is restored before its window is
    // destroyed, and the application printer is cleared before the layer it points to goes away.
    void TearDown() override
    {
        FormYellowMsg = savedYellow_;
        yellow.reset();
        SetAppPrinter(nullptr);
        fp.reset();
        SetAppClock(nullptr);
        SetAppDialogs(nullptr);
        SetAppSettings(savedSettings_);
        QDir::setCurrent(savedDir_);
    }

    fpsim::PrinterModel& Model() { return port.Model(); }

    // Commands the printer carried out, as "cmd data".
    std::vector<std::string> Sent()
    {
        std::vector<std::string> out;
        for (const auto& r : port.Printer().Commands())
            out.push_back(std::to_string(r.cmd) + (r.data.empty() ? "" : " " + r.data));
        return out;
    }

    // An empty array is returned when the log cannot be opened, whether it is missing or is a
    // directory.
    static QByteArray Log()
    {
        QFile f("FPDiag_log.txt");
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // A failing ASSERT here returns only from this helper, not from the calling test.
    static void WriteVersionFile(const QByteArray& content, const QString& path)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }

    QTemporaryDir dir;
    HttpTestServer server;
    RecordingDialogs dialogs;
    // The PC time is three minutes behind the model's 14:10:09.
    FixedClock clock{QDateTime(QDate(2015, 3, 5), QTime(14, 7, 9))};
    fpsim::SimPort port{fpsim::SimPort::Timing::Instant};
    std::unique_ptr<CommandLayer> fp;
    std::unique_ptr<TFormYellowMsg> yellow;
    HttpClient client;

    // These are the report's commands in the order sent. The identification test appends them
    // after its own probe and reads.
    const std::vector<std::string> reportCommands = {"90 1", "99", "62", "90 1", "68", "107 I", "83"};

private:
    QString savedDir_;
    AppSettingsData savedSettings_;
    TFormYellowMsg* savedYellow_ = nullptr;
};

TEST_F(DiagPrinter, ReportSendsItsCommandsInOrderLogsAndPosts)
{
    // Only this test writes the version file, so only here does 3.2.100 appear in the log and as
    // ml= in the form.
    WriteVersionFile("[Harvel]\r\nSuiteLink=3.2.100\r\n", dir.filePath("Version.ini"));
    // The mask is read from the model rather than written out, because the test never sets it.
    const std::string mask = Model().TaxMask();

    FPDiag(*fp, "COM1", client);

    EXPECT_EQ(Sent(), reportCommands);
    // The fields are joined by ", " and the record ends in CRLF.
    EXPECT_EQ(Log(), QByteArray::fromStdString("2015-03-05, 1.22SR, 3.2.100, COM1, 00:03, PLU=0007, PDI=0042, " +
                                               mask + ", AG123456, 123456789, 00.00.0000\r\n"));
    ASSERT_EQ(server.requests.size(), 1u);
    EXPECT_EQ(server.requests[0].method, "POST");
    EXPECT_EQ(server.requests[0].target, "/dijagnostika");
    // In the form, spaces become + and a comma becomes %2C. The time difference is posted in full
    // as hh:mm:ss with its colons percent-encoded.
    EXPECT_EQ(server.requests[0].body,
              QByteArray::fromStdString("ibfm=AG123456&pib=123456789&fw=1.22SR+09NOV03+1230%2CBB78&ml=3.2.100&tg=" +
                                        mask + "&bpdi=42&plu=7&cp=COM1&diff=00%3A03%3A00&ld=00.00.0000"));
    EXPECT_TRUE(dialogs.boxes.empty());
}

TEST_F(DiagPrinter, FailedDirectCommandsGiveEmptyFields)
{
    // The first 90 (the IBFM read) is answered; the report's own 90 and its
    // 68 come back garbled four times (code 8: the printer still answers,
    // so the report goes on).
    port.Faults().AddFor(90, Fault::None());
    port.Faults().AddFor(90, Fault::BadChecksum(), 4);
    // Command 68 is garbled in the same way, so the remaining-reports count has nothing to read.
    port.Faults().AddFor(68, Fault::BadChecksum(), 4);

    FPDiag(*fp, "COM1", client);

    const QByteArray line = Log();
    // No Version.ini is written here, so the version shows as 0.0.000. With command 68 lost, PDI
    // prints as 0000 in the log but goes out empty as bpdi= in the form, while plu=7 is still
    // read.
    EXPECT_TRUE(line.startsWith("2015-03-05, ,, 0.0.000, COM1, 00:03, PLU=0007, PDI=0000, ")) << line.toStdString();
    ASSERT_EQ(server.requests.size(), 1u);
    EXPECT_TRUE(server.requests[0].body.contains("&fw=%2C&ml=0.0.000&")) << server.requests[0].body.toStdString();
    EXPECT_TRUE(server.requests[0].body.contains("&bpdi=&plu=7&")) << server.requests[0].body.toStdString();
    EXPECT_TRUE(dialogs.boxes.empty());
}

TEST_F(DiagPrinter, NoNetworkStillLogsAndShowsNothing)
{
    AppSettingsData values = AppSettings();
    // The server refuses the connection, so the post fails while the printer commands and the log
    // still succeed.
    values.diagBaseUrl = HttpTestServer::RefusingBaseUrl();
    SetAppSettings(values);
    QFile old("FPDiag_log.txt");
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("earlier\r\n");
    old.close();

    // FPDiag must not throw when the post fails.
    EXPECT_NO_THROW(FPDiag(*fp, "COM1", client));

    const QList<QByteArray> lines = Log().split('\n');
    // The log is appended to, not rewritten. Splitting "earlier\r\n<record>\r\n" on LF gives three
    // parts.
    ASSERT_EQ(lines.size(), 3);  // two lines and the empty rest after the last break
    EXPECT_EQ(lines[0], "earlier\r");
    EXPECT_TRUE(lines[1].startsWith("2015-03-05, 1.22SR, ")) << lines[1].toStdString();
    EXPECT_TRUE(dialogs.boxes.empty());
}

// A printer's reply fields that carry line breaks or other control
// characters must neither start a second, forged log record nor reach the
// server as such: each becomes a blank.
TEST_F(DiagPrinter, PrinterTextCannotForgeALogRecord)
{
    const std::string ibfm = "1.22SR 09NOV03 1230,BB78,0,0,\xC0\xC3" "123456";
    struct Case {
        const char* what;
        std::string ibfmReply, pib, firmware, remaining, taxGroups;
        std::string expectedInLine;
    } cases[] = {
        {"command 68", ibfm, "123456789", "1.22SR 09NOV03 1230,BB78", "12\r\n2026-12-12", "1,100000000",
         "PDI=12  2026-12-12, 100000000"},
        {"firmware", ibfm, "123456789", "1.2\n\r2SR 09NOV03 1230,BB78", "42", "1,100000000", ", 1.2  2, "},
        {"PIB and IBFM", "1.22SR,BB78,0,0,\xC0\xC3" "12\x1b[2J", "1234\t\x7f" "789", "1.22SR,BB78", "42",
         "1,100000000", ", AG12 [2J, 1234  789, "},
        {"tax groups", ibfm, "123456789", "1.22SR,BB78", "42", "1,1\r\n\v0000000", ", 1   0000000, "},
    };
    // In each case every control character becomes one blank. For example, "12\r\n2026-12-12"
    // gives "PDI=12  2026-12-12", with two blanks for CR and LF.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        QFile::remove("FPDiag_log.txt");
        server.requests.clear();
        // This port replays the queued replies in the order the report sends its seven commands,
        // in place of the simulator.
        AnswerPort printer;
        printer.open = true;
        fp->Link().Attach(&printer);
        printer.Say(k.ibfmReply);        // 90 "1": IBFM in field 4
        printer.Say(k.pib);              // 99
        printer.Say("05-03-15 14:10:09");  // 62
        printer.Say(k.firmware);         // 90 "1"
        printer.Say(k.remaining);        // 68
        printer.Say("0,0,7");            // 107 "I"
        printer.Say(k.taxGroups);        // 83

        FPDiag(*fp, "COM1", client);

        const QByteArray log = Log();
        // Exactly one CR and one LF are allowed, and both must be the record's final CRLF.
        EXPECT_EQ(log.count('\n'), 1) << log.toStdString();
        EXPECT_EQ(log.count('\r'), 1) << log.toStdString();
        EXPECT_TRUE(log.endsWith("\r\n"));
        for (char c : log.chopped(2))
            EXPECT_FALSE(static_cast<unsigned char>(c) < 0x20 || c == 0x7F) << log.toStdString();
        EXPECT_TRUE(log.contains(QByteArray::fromStdString(k.expectedInLine))) << log.toStdString();
        ASSERT_EQ(server.requests.size(), 1u);
        // Plus signs are turned back into spaces before percent-decoding, so any control byte sent
        // encoded would show up raw in the check below.
        const QByteArray body = QByteArray::fromPercentEncoding(QByteArray(server.requests[0].body).replace('+', ' '));
        for (char c : body)
            EXPECT_FALSE(static_cast<unsigned char>(c) < 0x20 || c == 0x7F) << body.toStdString();
    }
    // The AnswerPort from the last iteration is destroyed with its loop body, so the link is
    // pointed back at the fixture's simulator.
    fp->Link().Attach(&port);
}

TEST_F(DiagPrinter, UnreadableLogStopsTheReportBeforeThePost)
{
    // A directory with the log's name cannot be opened as a file. FPDiag then throws Exception
    // before posting and leaves the directory in place.
    ASSERT_TRUE(QDir().mkdir("FPDiag_log.txt"));
    EXPECT_THROW(FPDiag(*fp, "COM1", client), Exception);
    EXPECT_TRUE(server.requests.empty());
    EXPECT_TRUE(QFileInfo("FPDiag_log.txt").isDir());
}

TEST_F(DiagPrinter, IdentifyFiscalizedPrinterRunsEverythingAndReportsClockAndDisplay)
{
    // Index 0 runs the full identification and then the report, which posts once.
    IdentifyFP(*fp, dialogs, 0, "COM1", client);

    std::vector<std::string> expected = {"62", "62", "62", "90 1", "99"};
    expected.insert(expected.end(), reportCommands.begin(), reportCommands.end());
    EXPECT_EQ(Sent(), expected);
    EXPECT_EQ(server.requests.size(), 1u);
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].kind, Dialogs::Kind::Information);
    // The time shown is the printer model's, not the PC's FixedClock.
    EXPECT_EQ(dialogs.boxes[0].text, "Vreme u Stampacu je:\n\n05.03.2015 14:10:09\n\nDisplay JE konektovan");
    EXPECT_FALSE(dialogs.terminated);
}

TEST_F(DiagPrinter, IdentifyWithoutReport)
{
    // "OTHER": no firmware gate, no PIB, no report; display unplugged.
    Model().SetDisplayConnected(false);
    Model().SetFirmware("9.99SR 01JAN99 0000", "FFFF");
    // Index 4 sends only the three clock reads, so the unknown firmware set above is never
    // checked.
    IdentifyFP(*fp, dialogs, 4, "COM1", client);
    EXPECT_EQ(Sent(), (std::vector<std::string>{"62", "62", "62"}));
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].text, "Vreme u Stampacu je:\n\n05.03.2015 14:10:09\n\nDisplay NIJE konektovan");

    // A supported printer without a taxpayer (PIB of nine zeros).
    dialogs.boxes.clear();
    port.Printer().ClearCommands();
    Model().SetPib("000000000");
    Model().SetDisplayConnected(true);
    // The same firmware with a different checksum is refused in the test below. With nine zeros as
    // the PIB, no report follows the 99.
    Model().SetFirmware("1.10sr 19dec14 1000", "f8ea");  // letter case does not matter
    IdentifyFP(*fp, dialogs, 3, "COM1", client);
    EXPECT_EQ(Sent(), (std::vector<std::string>{"62", "62", "62", "90 1", "99"}));
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_TRUE(dialogs.boxes[0].text.endsWith("Display JE konektovan"));

    EXPECT_TRUE(server.requests.empty());
    EXPECT_FALSE(QFile::exists("FPDiag_log.txt"));
    EXPECT_FALSE(dialogs.terminated);
}

TEST_F(DiagPrinter, IdentifyRefusesUnknownFirmwareAndEndsTheRun)
{
    // Only the checksum differs from the accepted "f8ea"; the refusal also ends the run.
    Model().SetFirmware("1.10SR 19DEC14 1000", "F8DA");
    IdentifyFP(*fp, dialogs, 3, "COM1", client);

    EXPECT_EQ(Sent(), (std::vector<std::string>{"62", "62", "62", "90 1"}));
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].kind, Dialogs::Kind::Information);
    EXPECT_EQ(dialogs.boxes[0].text, "Pogresan firmware: 1.10SR 19DEC14 1000,F8DA");
    EXPECT_TRUE(dialogs.terminated);
    EXPECT_TRUE(server.requests.empty());
}

TEST_F(DiagPrinter, SilentPrinterShowsTheProbeErrorOnly)
{
    // Twenty silent frames leave nothing recorded, and the box shows a status of all zeros.
    port.Faults().Add(Fault::Silence(), 20);
    IdentifyFP(*fp, dialogs, 0, "COM1", client);

    EXPECT_TRUE(Sent().empty());
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].kind, Dialogs::Kind::Error);
    EXPECT_EQ(dialogs.boxes[0].text,
              "Stampac se ne javlja - proverite stampac i kabl!\n\nStatus: 000000000000");
    EXPECT_FALSE(dialogs.terminated);
}

TEST_F(DiagPrinter, PrinterLostAfterTheProbeEndsTheRunWithoutFurtherCommands)
{
    port.Faults().Add(Fault::None());
    // Only the first frame, the probe, is answered; after that the printer stays silent.
    port.Faults().Add(Fault::Silence(), 40);
    IdentifyFP(*fp, dialogs, 0, "COM1", client);

    EXPECT_EQ(Sent(), (std::vector<std::string>{"62"}));
    // The clock read's failure went to the alert window; nothing else is said.
    EXPECT_TRUE(dialogs.boxes.empty());
    EXPECT_TRUE(dialogs.terminated);
    EXPECT_TRUE(server.requests.empty());
}

TEST_F(DiagPrinter, PrinterLostAtAnyStepSendsNothingMore)
{
    const std::vector<std::string> identify = {"62", "62", "62", "90 1", "99"};
    const std::vector<std::string> upTo68 = {"62", "62", "62", "90 1", "99", "90 1", "99", "62", "90 1"};
    std::vector<std::string> upTo107 = upTo68;
    upTo107.push_back("68");
    const struct {
        const char* name;
        int cmd;
        int answeredFirst;  // frames of cmd answered before the printer is lost
        std::vector<std::string> sent;
        std::vector<QString> alerts;  // first line of each alert
        bool clockMessage;
        bool posted;
        bool ends;
    } cases[] = {
        // The display read keeps its failures to itself: the alert comes from the identification.
        {"display read", 62, 2, {"62", "62"}, {"Komanda 62"}, false, false, true},
        {"PIB read", 99, 0, {"62", "62", "62", "90 1"}, {"Komanda 99"}, true, false, true},
        {"report, article count", 107, 0, upTo107, {"Komanda 107I"}, true, true, true},
        // Sent directly: the report stops, but by itself this does not end the run.
        {"report, command 68", 68, 0, upTo68, {}, true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        port.Faults().Clear();
        port.Printer().ClearCommands();
        dialogs.boxes.clear();
        dialogs.terminated = false;
        std::vector<QString> alerts;
        // Only alert windows are recorded, by their first line. Any other dialog is simply
        // answered Ok.
        dialogs.onShow = [&alerts](QDialog& w) {
            if (auto* y = qobject_cast<TFormYellowMsg*>(&w))
                alerts.push_back(y->LabelMsg->text().section('\n', 0, 0));
            return Dialogs::ResultOk;
        };
        // The first answeredFirst frames of cmd pass; after them, only that command goes silent.
        if (c.answeredFirst > 0)
            port.Faults().AddFor(c.cmd, Fault::None(), c.answeredFirst);
        port.Faults().AddFor(c.cmd, Fault::Silence(), 40);
        // Requests are never cleared between cases, so only the growth during this case is
        // compared.
        const std::size_t requestsBefore = server.requests.size();

        IdentifyFP(*fp, dialogs, 0, "COM1", client);

        EXPECT_EQ(Sent(), c.sent);
        EXPECT_EQ(alerts, c.alerts);
        EXPECT_EQ(dialogs.boxes.size(), c.clockMessage ? 1u : 0u);
        EXPECT_EQ(server.requests.size() - requestsBefore, c.posted ? 1u : 0u);
        EXPECT_EQ(dialogs.terminated, c.ends);
    }
}

TEST_F(DiagPrinter, CheckFirmwareRefusesAFailedExchangeAsComma)
{
    // When 90 gets no answer, firmware and checksum are both empty, and the message shows only the
    // comma that joins them.
    port.Faults().AddFor(90, Fault::Silence(), 20);
    EXPECT_FALSE(CheckFirmware(*fp, dialogs));
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].text, "Pogresan firmware: ,");
}

}  // namespace
