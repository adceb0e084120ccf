// The command layer: every named command's data and title, the paper-out
// loop, the lost link, the value reads and their neutral values.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <functional>
#include <iterator>

#include "AnswerPort.h"
#include "DateTime.h"
#include "Exception.h"
#include "Settings.h"
#include "ShellFixture.h"

namespace {

using fpsim::Fault;

// Status bytes with the general-error flag (0, 5): code 100, which neither
// waits for paper nor ends the run.
const std::vector<std::uint8_t> generalError = {0xA0, 0x80, 0x80, 0x80, 0x80, 0x80};

// Fixture for the command layer tests. It takes the layer, the simulated printer port and the
// recorded dialogs from ShellTest, and adds a scripted answer port for tests that need exact
// replies.
class CommandLayer : public ShellTest {
protected:
    // Points the layer at the scripted answers port instead of the fixture's simulated printer, so
    // replies come from what the test queues with Say or Silence.
    void UseAnswers() { UsePort(answers); }

    // Caption and text of every alert shown.
    std::vector<std::pair<QString, QString>> alerts;
    // Installs an onShow hook that records only the yellow alert's caption and label text. While
    // that alert is up it runs whileShown, so a test can act as a user would before pressing OK,
    // for example by replacing the paper.
    void RecordAlerts(std::function<void()> whileShown = {})
    {
        dialogs.onShow = [this, whileShown](QDialog& w) {
            if (&w == yellow.get()) {
                alerts.emplace_back(w.windowTitle(), yellow->LabelMsg->text());
                if (whileShown)
                    whileShown();
            }
            // Every shown window, alert or not, is closed with OK, so a prompt never waits for a
            // real user.
            return Dialogs::ResultOk;
        };
    }

    // The scripted port: requests records the command number and data of each request, Say queues
    // a reply text with optional status bytes, and Silence makes the port give no answer.
    AnswerPort answers;
};

TEST_F(CommandLayer, NamedCommandsSendTheirDataAndFailUnderTheirTitle)
{
    // Every named operation: the command and data the printer gets, and the
    // title of its failure, written out from the command list (not read
    // from the layer's own table, so that a wrong row shows). Data from the
    // caller are a sample text; the title that takes the data shows them after it.
    using L = ::CommandLayer;
    struct Case {
        std::function<void(L&)> run;
        int cmd;
        std::string data;
        std::string title;
    };
    const Case cases[] = {
        {[](L& f) { f.OpenFiscalReceipt(); }, 48, "1;0582,1",
         "Komanda 48 - Otvaranje racuna\n\nVerovatno u stampacu sifra kasira NIJE '0582'!\n\n"
         "Pozovite servisera da uradi reset i vrati sifru na '0582'!\n"},
        {[](L& f) { f.CloseFiscalReceipt(); }, 56, "", "Komanda 56 - Zatvaranje racuna"},
        {[](L& f) { f.CloseNonFiscalReceipt(); }, 39, "", "Komanda 39 - Zatvaranje nefiskalnog racuna"},
        {[](L& f) { f.ReadDeviceInfo(); }, 90, "1", "Komanda 90"},
        {[](L& f) { f.ReadPib(); }, 99, "", "Komanda 99"},
        {[](L& f) { f.ReadStatusW(); }, 74, "W", "Komanda 74"},
        {[](L& f) { f.ReadDateTime(); }, 62, "", "Komanda 62"},
        {[](L& f) { f.ReadTaxGroups(); }, 83, "", "Komanda 83"},
        {[](L& f) { f.FeedReceiptPaper(); }, 44, "1,1", "Komanda 44 - Pomeranje BON papira"},
        {[](L& f) { f.FeedJournalPaper(); }, 44, "1,2", "Komanda 44 - Pomeranje ZURNAL papira"},
        {[](L& f) { f.CutPaper(); }, 45, "", "Komanda 45 - Secenje papira"},
        {[](L& f) { f.OpenDrawer(25); }, 106, "25", "Komanda 106 - Otvaranje fioke"},
        {[](L& f) { f.DisplayUpper("X1"); }, 47, "X1", "Komanda 47 - Display gore"},
        {[](L& f) { f.DisplayLower("X1"); }, 35, "X1", "Komanda 35 - Display dole"},
        {[](L& f) { f.ReadReceiptStatus(); }, 76, "T", "Komanda 76"},
        {[](L& f) { f.ReadReceiptInfo(); }, 103, "", "Komanda 103"},
        {[](L& f) { f.CloseDay(); }, 69, "0A", "Komanda 69 - Zatvaranje dana neuspesno"},
        {[](L& f) { f.PrintStateReport("X1"); }, 69, "X1", "Komanda 69 - Stampa preseka stanja X1"},
        {[](L& f) { f.ProgramArticle("X1"); }, 107, "X1", "Komanda 107 - Dupli naziv"},
        {[](L& f) { f.ReadArticleInfo(); }, 107, "I", "Komanda 107I"},
        {[](L& f) { f.PrintSoldArticles('S'); }, 111, "S", "Komanda 111 - Artikli prodati u danu"},
        {[](L& f) { f.PrintDiagnostic(); }, 71, "", "Komanda 71 - Diagnostika stampaca"},
        {[](L& f) { f.PrintPeriodicReport("010115", "311215"); }, 79, "010115,311215",
         "Komanda 79 - Periodican izvestaj"},
        {[](L& f) { f.PrintFMReport("0", "1", "100"); }, 73, "0,1,100", "Komanda 73 - Izvestaj fiskalne memorije"},
        {[](L& f) { f.ShiftTime("X1"); }, 60, "X1", "Komanda 60 - Pomeranje vremena za 1 sat"},
    };
    // The array must hold exactly as many cases as the layer has named commands, so adding a
    // command without a case here fails at compile time.
    static_assert(std::size(cases) == static_cast<std::size_t>(L::Named::Count), "a case per named command");
    UseAnswers();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // Each case clears the request log and queues one general-error reply, so exactly one
        // request is expected and the thrown message is the case's title followed by the code-100
        // text.
        answers.requests.clear();
        answers.Say("", generalError);
        try {
            c.run(*layer);
            ADD_FAILURE() << "no exception";
        } catch (const Exception& e) {
            // The message is the title, a line break, the error text and the status digits, for
            // example "Komanda 45 - Secenje papira\nGreska 100!\n\nStatus: 200000000000" for
            // CutPaper.
            EXPECT_EQ(e.Message(), c.title + "\nGreska 100!\n\nStatus: 200000000000");
        }
        // Only one request goes out, because a general error is not repeated the way a paper-out
        // error is.
        ASSERT_EQ(answers.requests.size(), 1u);
        EXPECT_EQ(answers.requests[0].cmd, c.cmd);
        EXPECT_EQ(answers.requests[0].data, c.data);
        // The layer keeps the last raising command and its data, which the paper-out prompt
        // repeats.
        EXPECT_EQ(layer->LastCommand(), c.cmd);
        EXPECT_EQ(layer->LastCommandData(), c.data);
    }
    // None of these failures ends the run.
    EXPECT_FALSE(dialogs.terminated);
    // No window opened either: a raising command throws a general error to its caller rather than
    // showing it.
    EXPECT_TRUE(dialogs.shownWindows.empty());
}

TEST_F(CommandLayer, SuccessRaisesNothing)
{
    // The fixture's simulated printer answers normally here. Received lists each command sent as
    // its number followed by its data, if any.
    layer->CutPaper();
    EXPECT_EQ(Received(), std::vector<std::string>{"45"});
    EXPECT_EQ(layer->LastCommand(), 45);
    // Success leaves no message box and no window behind.
    EXPECT_TRUE(dialogs.boxes.empty());
    EXPECT_TRUE(dialogs.shownWindows.empty());
}

TEST_F(CommandLayer, PaperReplacedAfterOnePromptRepeatsTheCommandOnce)
{
    // The printer reports no paper. The alert's hook replaces it while the prompt is up, so after
    // OK the layer sends the command again and that repeat succeeds.
    port.Faults().Add(Fault::PaperOut(false));
    RecordAlerts([this] { Printer().ReplacePaper(); });
    layer->CutPaper();
    ASSERT_EQ(alerts.size(), 1u);
    // MSG - 1003 is the caption of the paper prompt, while failed reads and a lost port use MSG -
    // 9999.
    EXPECT_EQ(alerts[0].first, "MSG - 1003");
    EXPECT_TRUE(alerts[0].second.startsWith("Nestalo je papira na BON-u ili JOURNAL-u!")) << alerts[0].second.toStdString();
    EXPECT_EQ(Received(), (std::vector<std::string>{"45", "45"}));
    // Error is 0 because the code of the successful repeat replaces the paper-out code.
    EXPECT_EQ(layer->Error(), 0);
    EXPECT_FALSE(dialogs.terminated);
}

TEST_F(CommandLayer, PaperStillOutPromptsAgainUntilReplaced)
{
    port.Faults().Add(Fault::PaperOut(true));
    // Paper is replaced only on the third prompt, so three prompts mean four sends: the first try
    // plus one repeat after each OK.
    int prompts = 0;
    RecordAlerts([&] {
        if (++prompts == 3)
            Printer().ReplacePaper();
    });
    layer->FeedJournalPaper();
    EXPECT_EQ(prompts, 3);
    EXPECT_EQ(Received(), (std::vector<std::string>{"44 1,2", "44 1,2", "44 1,2", "44 1,2"}));
}

TEST_F(CommandLayer, PrinterSilentAfterThePaperPromptEndsTheRun)
{
    port.Faults().Add(Fault::PaperOut(false));
    // The port goes silent while the prompt is up. The repeat then gets no answer, which ends the
    // run and is thrown under the command's title.
    RecordAlerts([this] { port.Faults().Add(Fault::Silence(), 4); });
    try {
        layer->CutPaper();
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(),
                  "Komanda 45 - Secenje papira\nStampac se ne javlja - proverite stampac i kabl!\n\nStatus: 000000000000");
    }
    EXPECT_EQ(alerts.size(), 1u);
    // A silent printer sets terminated, which the general error in the first test does not.
    EXPECT_TRUE(dialogs.terminated);
}

TEST_F(CommandLayer, NoPaperPromptOnceTheRunIsEnding)
{
    // Without a prompt that waits for the user, repeating the command would never end.
    dialogs.terminated = true;
    // The paper-out fault arrives after terminated is already set.
    port.Faults().Add(Fault::PaperOut(false));
    try {
        layer->CutPaper();
        FAIL() << "no exception";
    } catch (const Exception& e) {
        // Only the start of the message is checked, so the status digits after it may be anything.
        EXPECT_EQ(e.Message().rfind("Komanda 45 - Secenje papira\nNema BON papira!\n\nStatus: ", 0), 0u) << e.Message();
    }
    EXPECT_TRUE(dialogs.shownWindows.empty());
    // The command went out once: once terminated is set, paper out is thrown like any other error.
    EXPECT_EQ(Received(), std::vector<std::string>{"45"});
}

TEST_F(CommandLayer, LinkErrorsEndTheRunOtherErrorsDoNot)
{
    UseAnswers();
    struct Case {
        std::function<void()> script;
        bool ends;
    };
    const Case cases[] = {
        {[this] { answers.Silence(4); }, true},                                        // 3: no answer
        {[this] { answers.Say("", {0xA8, 0x80, 0x80, 0x80, 0x80, 0x80}); }, false},   // 97: display
        {[this] { answers.Say("", generalError); }, false},                            // 100
    };
    for (const Case& c : cases) {
        // terminated is reset for each case, because the no-answer case sets it and would
        // otherwise hide the result of the cases after it.
        dialogs.terminated = false;
        c.script();
        EXPECT_THROW(layer->ReadDateTime(), Exception);
        // Error reports the code of the last exchange, which is printed when a case fails.
        EXPECT_EQ(dialogs.terminated, c.ends) << "code " << layer->Error();
    }
}

TEST_F(CommandLayer, SendReportsWhatARaisingCommandWouldThrow)
{
    // The reporting send: the command goes out once with the caller's data,
    // and its outcome comes back instead of an exception; nobody is asked
    // for paper, the run goes on after a silent printer, and the raising
    // commands' repeat (the last command and its data) is left alone.
    UseAnswers();
    struct Case {
        const char* what;
        std::function<void()> script;
        int error;
        std::string text;
    };
    const Case cases[] = {
        {"accepted", [this] { answers.Say("1,2"); }, 0, ""},
        {"general error", [this] { answers.Say("", generalError); }, 100, "Greska 100!\n\nStatus: 200000000000"},
        {"paper out", [this] { answers.Say("", {0x80, 0x80, 0x81, 0x80, 0x80, 0x80}); }, 99,
         "Nema BON papira!\n\nStatus: 000001000000"},
        {"silent", [this] { answers.Silence(4); }, 3,
         "Stampac se ne javlja - proverite stampac i kabl!\n\nStatus: 000000000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A successful DisplayUpper first sets the last raising command to 47 with data "x". The
        // checks at the end of each case show that Send leaves both untouched.
        answers.Say("");
        layer->DisplayUpper("x");  // what a paper prompt would repeat
        answers.requests.clear();
        c.script();
        SendResult r;
        // Send returns a SendResult holding the error code and the message text without the
        // command's title, for example "Greska 100!…" for code 100, and it does not throw.
        EXPECT_NO_THROW(r = layer->Send(90, "1"));
        EXPECT_EQ(r.error, c.error);
        EXPECT_EQ(r.Ok(), c.error == 0);
        EXPECT_EQ(r.text, c.text);
        ASSERT_GE(answers.requests.size(), 1u);
        EXPECT_EQ(answers.requests[0].cmd, 90);
        EXPECT_EQ(answers.requests[0].data, "1");
        if (c.error != 3) {  // a silent printer is asked again by the exchange itself
            EXPECT_EQ(answers.requests.size(), 1u);
        }
        EXPECT_EQ(layer->LastCommand(), 47);
        EXPECT_EQ(layer->LastCommandData(), "x");
    }
    // The last case was silent, so field 1 of its reply reads as empty.
    EXPECT_EQ(std::string(layer->Field(1)), "") << "the reply of the last send";
    // Even after the silent case, the link is not marked lost and the run goes on.
    EXPECT_FALSE(layer->LinkLost());
    EXPECT_FALSE(dialogs.terminated);
    EXPECT_TRUE(dialogs.shownWindows.empty());
}

TEST_F(CommandLayer, SendLeavesTheReplyToRead)
{
    UseAnswers();
    answers.Say("AB,CD", {0x80, 0x80, 0x80, 0x80, 0x80, 0x88});
    // A successful Send keeps its reply. ReplyText is the whole text, and Field counts
    // comma-separated fields from 0, so Field(1) of "AB,CD" is "CD". Status flags from the same
    // reply are read with Has.
    ASSERT_TRUE(layer->Send(62, "").Ok());
    EXPECT_EQ(std::string(layer->ReplyText()), "AB,CD");
    EXPECT_EQ(std::string(layer->Field(1)), "CD");
    EXPECT_TRUE(layer->Has(Flag::Fiscalized));
}

TEST_F(CommandLayer, VanishedPortEndsTheRunUnderTheCommandTitle)
{
    // The device went away under the exchange; the port says so in the
    // system's words, which may carry any letter.
    struct VanishedPort : AnswerPort {
        // This port throws EPortLost from ClearBuffer with UTF-8 text containing a non-ASCII
        // letter, which the alert must show unchanged.
        void ClearBuffer(bool, bool) override
        {
            throw EPortLost(QString::fromUtf8("Port COM1 je nestao (Uređaj je uklonjen)").toStdString(),
                            Exception::Text::Utf8);
        }
    } vanished;
    UsePort(vanished);
    RecordAlerts();
    // GetPrinterDateTime catches the failure, shows it as an alert and returns its neutral value
    // of 0.
    EXPECT_EQ(layer->GetPrinterDateTime(), 0);
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].first, "MSG - 9999");
    EXPECT_EQ(alerts[0].second, QString::fromUtf8("Komanda 62\nPort COM1 je nestao (Uređaj je uklonjen)\n\n"
                                                  "Program se sada zatvara."));
    ASSERT_TRUE(layer->LinkLost());
    // LinkLost holds the exception, and the alert's text equals what EndOfRunNote builds from it,
    // closing line included.
    EXPECT_EQ(EndOfRunNote(ExceptionText(*layer->LinkLost()), true), alerts[0].second);
    EXPECT_TRUE(dialogs.terminated);
}

TEST_F(CommandLayer, FailedCommandIsWrittenToTheCommunicationLogOfTheSettings)
{
    const AppSettingsData saved = AppSettings();
    // There are two runs. With no path set, nothing may appear in dir. With a path, the log file
    // is written inside a log subfolder.
    for (const QString& path : {QString(), dir.filePath("log/comm.txt")}) {
        SCOPED_TRACE(path.toStdString());
        AppSettingsData values = saved;
        values.commLogPath = path;
        SetAppSettings(values);
        ::CommandLayer withLog(WindowCommandEvents());
        withLog.Link().Attach(&port);
        UseCommLogSetting(withLog);
        // The silence covers only the first Send; the second gets through, so exactly one line is
        // expected in the log.
        port.Faults().Add(Fault::Silence(), 4);
        (void)withLog.Send(62, "");
        (void)withLog.Send(62, "");  // a good one is not logged
        // Settings are restored before any ASSERT below can end the test early.
        SetAppSettings(saved);
        if (path.isEmpty()) {
            EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
            continue;
        }
        QFile log(path);
        ASSERT_TRUE(log.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = log.readAll().split('\n');
        ASSERT_EQ(lines.size(), 2);  // one line and the empty rest after its break
        // The line holds the status digits, the sent and received command with their data, e=3 for
        // no answer, and more fields after s=.
        EXPECT_TRUE(lines[0].contains(" ; 000000000000 ; S=62 \"\"; R=62 \"\"; e=3; s=")) << lines[0].toStdString();
    }
}

TEST_F(CommandLayer, ValueReadsGiveTheirNeutralValueAndAnAlertOnFailure)
{
    UseAnswers();
    RecordAlerts();
    struct Case {
        const char* title;
        std::function<std::string(::CommandLayer&)> read;
        std::string neutral;
    };
    // Each read has its own neutral value: empty text, nine zeros for the tax groups, -1 articles,
    // 0 for the clock and 0 for the receipt state.
    const Case cases[] = {
        {"Komanda 90", [](::CommandLayer& f) { return f.GetIbfm(); }, ""},
        {"Komanda 99", [](::CommandLayer& f) { return f.GetPib(); }, ""},
        {"Komanda 83", [](::CommandLayer& f) { return f.GetTaxGroups(); }, "000000000"},
        {"Komanda 107I", [](::CommandLayer& f) { return std::to_string(f.GetArticleCount()); }, "-1"},
        {"Komanda 62", [](::CommandLayer& f) { return std::to_string(f.GetPrinterDateTime()); }, std::to_string(0.0)},
        {"Komanda 76", [](::CommandLayer& f) { return std::to_string(f.GetReceiptState()); }, "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        alerts.clear();
        answers.Say("", generalError);
        // Each read swallows the error, returns its neutral value and shows one MSG - 9999 alert
        // made of the command's title and the error text.
        EXPECT_EQ(c.read(*layer), c.neutral);
        ASSERT_EQ(alerts.size(), 1u);
        EXPECT_EQ(alerts[0].first, "MSG - 9999");
        EXPECT_EQ(alerts[0].second, QString::fromLatin1(c.title) + "\nGreska 100!\n\nStatus: 200000000000");
    }
    // Read failures go through the alert window, never a message box.
    EXPECT_TRUE(dialogs.boxes.empty());
}

TEST_F(CommandLayer, ValueReadsTakeTheirFields)
{
    UseAnswers();
    answers.Say("123456789ABC");
    // GetPib keeps at most nine characters, so "123456789ABC" gives "123456789", while a shorter
    // reply is kept whole.
    EXPECT_EQ(layer->GetPib(), "123456789");
    answers.Say("12345");
    EXPECT_EQ(layer->GetPib(), "12345");
    answers.Say("1.10SR 19DEC14 1000,F8D8,x,y,\xC0\xC3" "123456");
    // GetIbfm returns field 4 unchanged, single-byte non-ASCII characters included.
    EXPECT_EQ(layer->GetIbfm(), "\xC0\xC3" "123456");
    answers.Say("1.10SR 19DEC14 1000,F8D8,x,y,IBFM");
    // GetFirmware returns fields 0 and 1 together with the comma between them.
    EXPECT_EQ(layer->GetFirmware(), "1.10SR 19DEC14 1000,F8D8");
    answers.Say("P,110001100,x");
    EXPECT_EQ(layer->GetTaxGroups(), "110001100");
    answers.Say("P,10000,137");
    EXPECT_EQ(layer->GetArticleCount(), 137);
    answers.Say("P,10000,");
    // An empty article field counts as 0 articles, not as a failure.
    EXPECT_EQ(layer->GetArticleCount(), 0);
    EXPECT_TRUE(alerts.empty());
}

TEST_F(CommandLayer, GetFirmwareLetsTheFailureThrough)
{
    UseAnswers();
    answers.Say("", generalError);
    // Unlike the other value reads, GetFirmware throws and shows no alert.
    EXPECT_THROW(layer->GetFirmware(), Exception);
    EXPECT_TRUE(dialogs.shownWindows.empty());
}

TEST_F(CommandLayer, PrinterDateTime)
{
    UseAnswers();
    answers.Say("31-12-15 23:59:58");
    // The reply is day-month-two-digit year followed by the time, and year 15 reads as 2015.
    EXPECT_EQ(FormatDateTimeMsg(layer->GetPrinterDateTime()), "31.12.2015 23:59:58");
    // An impossible date (31 February), hour 24, a missing time and an empty reply each give 0,
    // and none of them raises an alert.
    for (const char* bad : {"31-02-15 10:00:00", "05-03-15 24:00:00", "05-03-15", ""}) {
        answers.Say(bad);
        EXPECT_EQ(layer->GetPrinterDateTime(), 0) << bad;
    }
    EXPECT_TRUE(dialogs.shownWindows.empty());
}

TEST_F(CommandLayer, ReceiptState)
{
    UseAnswers();
    struct Case {
        const char* status76;
        const char* info103;  // nullptr: command 103 is not expected
        int state;
        long long amount1;    // x 10000
    };
    // Field 2 of the command 76 reply becomes amount1 times 100, so 150 gives 15000. A first field
    // of 1 makes the layer also send command 103, whose first field picks state 3 (for 1) or 4
    // (for 0). A first field of 2 gives state 0.
    const Case cases[] = {
        {"0,0,0,0", nullptr, 1, 0},
        {"0,2,150,150", nullptr, 2, 15000},
        {"0,0,0,1", nullptr, 2, 0},
        {"1,1,500,0", "1,0", 3, 50000},
        {"1,1,500,0", "0,0", 4, 50000},
        {"2,0,0,0", nullptr, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status76);
        answers.requests.clear();
        answers.Say(c.status76);
        if (c.info103)
            answers.Say(c.info103);
        EXPECT_EQ(layer->GetReceiptState(), c.state);
        EXPECT_EQ(layer->LastReceipt().amount1, c.amount1);
        // There are two requests only when command 103 is expected, so 103 is never sent in the
        // other cases.
        ASSERT_EQ(answers.requests.size(), c.info103 ? 2u : 1u);
        EXPECT_EQ(answers.requests[0].cmd, 76);
        EXPECT_EQ(answers.requests[0].data, "T");
        if (c.info103) {
            EXPECT_EQ(answers.requests[1].cmd, 103);
        }
    }
    answers.Say("0,0,0,0");
    // IsReceiptClear holds for an all-zero status and fails once a receipt carries an amount.
    EXPECT_TRUE(layer->IsReceiptClear());
    answers.Say("0,1,100,100");
    EXPECT_FALSE(layer->IsReceiptClear());
}

TEST_F(CommandLayer, ReceiptAmountThatIsNoNumberReachesTheCaller)
{
    UseAnswers();
    answers.Say("0,0,abc,0");
    // GetReceiptState does not catch EConvertError, so a bad amount reaches the caller instead of
    // giving the neutral value.
    EXPECT_THROW(layer->GetReceiptState(), EConvertError);
    answers.Say("0,0,0");  // field 3 missing: empty is no number either
    EXPECT_THROW(layer->GetReceiptState(), EConvertError);
}

TEST_F(CommandLayer, DisplayConnected)
{
    // IsDisplayConnected reads the simulated printer's current display flag on each call.
    Printer().SetDisplayConnected(false);
    EXPECT_FALSE(layer->IsDisplayConnected());
    Printer().SetDisplayConnected(true);
    EXPECT_TRUE(layer->IsDisplayConnected());
    // A failed exchange clears every flag: the display then counts as connected,
    // and nothing is shown for it.
    port.Faults().Add(Fault::Silence(), 4);
    Printer().SetDisplayConnected(false);
    EXPECT_TRUE(layer->IsDisplayConnected());
    EXPECT_TRUE(dialogs.boxes.empty());
    EXPECT_TRUE(dialogs.shownWindows.empty());
}

}  // namespace
