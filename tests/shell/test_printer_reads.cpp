// The readers of the printer's identity, header lines and tax groups: each
// sends exactly its one command and data, parses the reply it got, and on a
// failed exchange raises nothing, shows nothing and ends nothing.
#include <gtest/gtest.h>

#include <functional>

#include "AnswerPort.h"
#include "PrinterReads.h"
#include "ShellFixture.h"

namespace {

// Every test here talks to the scripted port, installed right after the base fixture's own set-up.
class PrinterReads : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        UsePort(answers);
    }
    AnswerPort answers;
};

// Each reader must send exactly one request with its own command number and data, and return the
// value parsed from the reply that request got.
TEST_F(PrinterReads, EachReaderSendsItsCommandAndParsesTheReplyItGot)
{
    // Replies as a printer sends them; the values written out by hand, not
    // by the parsers' own rules.
    using namespace PrinterRead;
    struct Case {
        const char* what;
        std::string reply;
        int cmd;
        std::string data;
        std::function<std::string(::CommandLayer&)> read;
        std::string value;
    };
    const Case cases[] = {
        {"identity", "1.10SR 19DEC14 1000,F8D8,x,y,\xC0\xC3" "12345678", 90, "1",
         [](::CommandLayer& f) {
             // The firmware keeps the reply's first two comma fields, joined by their comma; the
             // IBFM is the last field. The two are joined with "|" so one string can be compared.
             const auto r = ReadIdentity(f);
             return r.value.firmware + "|" + r.value.ibfm;
         },
         "1.10SR 19DEC14 1000,F8D8|\xC0\xC3" "12345678"},
        {"PIB: first nine characters of field 0", "1234567890123,5", 99, "",
         [](::CommandLayer& f) { return ReadPib(f).value; }, "123456789"},
        {"tax mask: field 1", "02,110001100", 83, "", [](::CommandLayer& f) { return ReadTaxMask(f).value; },
         "110001100"},
        {"nine rates, the tenth field left", "20.00,10,0,1,2,3,4,5,6,7", 97, "",
         [](::CommandLayer& f) {
             std::string all;
             // Each rate is followed by ";". Nine appear in the expected string, so the tenth
             // field of the reply is not part of the result.
             for (const AnsiString& rate : ReadTaxRates(f).value)
                 all += rate + ";";
             return all;
         },
         "20.00;10;0;1;2;3;4;5;6;"},
        {"header line: its bytes whole, commas and blanks too", " PRODAVNICA, \x8A" "ABAC  ", 43, "I7",
         [](::CommandLayer& f) { return ReadHeaderLine(f, 7).value; }, " PRODAVNICA, \x8A" "ABAC  "},
        {"clock", "05-03-24 14:07:09", 62, "",
         [](::CommandLayer& f) {
             const auto r = ReadClock(f);
             // The clock value is a floating number, so it is checked against a narrow window
             // rather than for equality. The fiscalized flag is 0 here, where the reply is
             // scripted without status bytes.
             return std::to_string(r.value.time > 45356.58 && r.value.time < 45356.59) +
                    std::to_string(r.value.fiscalized);
         },
         "10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Requests are cleared so the count below belongs to this case alone.
        answers.requests.clear();
        answers.Say(c.reply);
        EXPECT_EQ(c.read(*layer), c.value);
        // ASSERT ends the case at once, so the indexing below never runs on an empty list.
        ASSERT_EQ(answers.requests.size(), 1u);
        EXPECT_EQ(answers.requests[0].cmd, c.cmd);
        EXPECT_EQ(answers.requests[0].data, c.data);
    }
}

TEST_F(PrinterReads, ClockCarriesTheFiscalizedFlagOfItsReply)
{
    answers.Say("05-03-24 14:07:09", {0x80, 0x80, 0x80, 0x80, 0x80, 0x88});
    // With these status bytes scripted, the same clock reply sets fiscalized.
    EXPECT_TRUE(PrinterRead::ReadClock(*layer).value.fiscalized);
}

TEST_F(PrinterReads, ASilentPrinterGivesEmptyValuesAndEndsNothing)
{
    answers.Silence(4);
    const auto identity = PrinterRead::ReadIdentity(*layer);
    EXPECT_FALSE(identity.Ok());
    // A failed read carries the link-lost error and non-empty text, yet the layer below is neither
    // ended nor marked lost.
    EXPECT_TRUE(IsLinkLost(identity.sent.error));
    EXPECT_FALSE(identity.sent.text.empty());
    // The gate refuses "," like any unknown firmware.
    EXPECT_EQ(identity.value.firmware, ",");
    EXPECT_EQ(identity.value.ibfm, "");

    // Silenced again: each silence is scripted separately before each reader.
    answers.Silence(4);
    const auto line = PrinterRead::ReadHeaderLine(*layer, 0);
    EXPECT_FALSE(line.Ok());
    EXPECT_EQ(line.value, "");

    EXPECT_FALSE(layer->EndRequested());
    EXPECT_FALSE(layer->LinkLost());
    // No message box and no window came up for either failure.
    EXPECT_TRUE(dialogs.boxes.empty());
    EXPECT_TRUE(dialogs.shownWindows.empty());
}

}  // namespace
