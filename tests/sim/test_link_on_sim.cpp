// The tool's link core (command object and frame exchange) against the
// virtual printer in the same process: the replies each command family is
// read for, every fault of the line with the code it must give, and the
// port's time-out behaviour on its simulated clock.
#include <gtest/gtest.h>

#include <cstring>

#include "Exception.h"
#include "LinkContext.h"
#include "P00_fpcommand.h"
#include "SimPort.h"

using fpsim::Fault;
using fpsim::SimPort;

namespace {

// Members are built in declaration order, so port and link exist before c is bound to link; moving
// c above link would hand it an unbuilt context. Timing::Instant runs the line on the port's
// simulated clock.
class LinkOnSim : public ::testing::Test {
protected:
    SimPort port{SimPort::Timing::Instant};
    LinkContext link;
    FPCommand00 c{link};

    void SetUp() override
    {
        // SetUp fixes the printer's clock and fiscalizes it with IBFM digits 123456 and PIB
        // 123456789. Those values come back later in the 62, 90 and 99 replies, and they give the
        // fiscal memory the 1830 free daily reports that 68 reads.
        link.Attach(&port);
        port.Model().SetNow({2015, 3, 5, 14, 7, 9});
        port.Model().MakeFiscalized("123456", "123456789");
    }

    // GetError gives 0 on success. Otherwise it gives the line or printer code listed in
    // FaultsOfTheLineGiveTheirCodes, with 100 for a command the printer declined.
    int Run(int cmd, const std::string& data = "")
    {
        c.Execute(cmd, data.c_str());
        return c.GetError();
    }
    std::string Field(int i) { return c.GetField(i); }
};

TEST_F(LinkOnSim, EachCommandFamilyGivesTheFieldsTheToolReads)
{
    struct Case {
        int cmd;
        const char* data;
        // A field index of -1 compares the whole reply text rather than one comma-separated field.
        int field;  // -1: the whole reply
        std::string expected;
    };
    const Case cases[] = {
        {62, "", -1, "05-03-15 14:07:09"},
        {90, "1", 0, "1.22SR 09NOV03 1230"},
        {90, "1", 1, "BB78"},
        {90, "1", 4, "\xC0\xC3" "123456"},
        {90, "", 4, "\xC0\xC3" "123456"},
        {99, "", 0, "123456789   "},
        {83, "", 1, "010110000"},
        {97, "", 3, "20.00"},
        {64, "", 0, "0"},
        {68, "", 0, "1830"},
        {107, "I", 2, "0"},
        {107, "F", 0, "F"},
        {107, "R1", -1, "N"},
        {76, "T", -1, "0,0,0,0"},
        {103, "", 0, "0"},
        {43, "I0", -1, "I M E   K O R I S N I K A"},
        {116, "00040,4", -1, "46C0C331"},
        {116, "1FFC0,64", -1, std::string(128, 'F')},
        {74, "W", -1, ""},
        {74, "", -1, ""},
        {44, "1,1", -1, ""},
        {44, "1,2", -1, ""},
        {45, "", -1, ""},
        {106, "10", -1, ""},
        {47, "01234567890123456789", -1, ""},
        {35, "Donji", -1, ""},
        {71, "", -1, ""},
        {69, "2", 0, "1"},
        {111, "0", -1, ""},
        {79, "010115,310115", -1, ""},
        {73, "1,1,1", -1, ""},
        {43, "L1", -1, ""},
        {115, "0,FF", -1, ""},
        {41, "", -1, ""},
        {60, "1", -1, ""},
        {61, "05-03-15 14:07:09", -1, ""},
        {62, "", -1, "05-03-15 14:07:09"},
    };
    // ASSERT stops at the first command that fails and prints its error text, so later rows never
    // run against a broken state.
    for (const Case& k : cases) {
        ASSERT_EQ(Run(k.cmd, k.data), 0) << k.cmd << " \"" << k.data << "\": " << c.GetErrorText();
        EXPECT_EQ(k.field < 0 ? std::string(c.GetReply()) : Field(k.field), k.expected)
            << k.cmd << " \"" << k.data << "\"";
    }
    // One printer-side command per row, with 62 counted twice, proves that no row needed a retry
    // on a clean line.
    EXPECT_EQ(port.Printer().Commands().size(), std::size(cases));
}

TEST_F(LinkOnSim, ArticlesAreLoadedWalkedAndDeleted)
{
    for (int plu = 1; plu <= 5; ++plu) {
        const std::string n = std::to_string(plu);
        ASSERT_EQ(Run(107, "P\xC3" + n + ",1.00," + n + " Test artikal " + n), 0);
    }
    // A new number with a name already in the table is refused, and the link reports that as the
    // general code 100.
    EXPECT_EQ(Run(107, "P\xC3" "6,1.00,3 Test artikal 3"), 100);  // duplicate name
    Run(107, "I");
    EXPECT_EQ(Field(2), "5");
    // Delete all but the first, as the article deletion walks the table.
    Run(107, "F");
    // Each N moves to the next article and D deletes it. Starting from 1, the walk sees 2, 3, 4
    // and 5, deletes each, and stops at the reply F.
    for (;;) {
        ASSERT_EQ(Run(107, "N"), 0);
        if (std::string(Field(0)) == "F")
            break;
        ASSERT_EQ(Run(107, "D" + Field(1)), 0);
    }
    Run(107, "I");
    EXPECT_EQ(Field(2), "1");
    Run(107, "R2");
    EXPECT_STREQ(c.GetReply(), "N");
}

TEST_F(LinkOnSim, ReceiptOpenedSoldVoidedPaidAndClosed)
{
    ASSERT_EQ(Run(107, "P\xC3" "7,2.00,Kafa"), 0);
    ASSERT_EQ(Run(48, "1;0582,1"), 0);
    EXPECT_EQ(c.GetStatusBit(2, 3), 1);  // FiscReceiptOpen
    Run(76, "T");
    EXPECT_EQ(Field(0), "1");
    ASSERT_EQ(Run(52, "S7"), 0);
    ASSERT_EQ(Run(52, "S-7"), 0);
    Run(103);
    EXPECT_EQ(Field(0), "1");
    ASSERT_EQ(Run(53), 0);
    ASSERT_EQ(Run(56), 0);
    EXPECT_EQ(c.GetStatusBit(2, 3), 0);
    Run(76, "T");
    // The amounts show in hundredths: one sale of 2.00 reads as 200.
    EXPECT_STREQ(c.GetReply(), "0,1,200,200");
    EXPECT_EQ(Run(39), 100);  // no non-fiscal receipt open
    ASSERT_EQ(Run(69, "0A"), 0);
    Run(76, "T");
    EXPECT_STREQ(c.GetReply(), "0,0,0,0");
    Run(68);
    // The fixture fiscalized the printer, so the Z report from 69 "0A" uses one of the 1830 daily
    // reports.
    EXPECT_EQ(Field(0), "1829");
}

TEST_F(LinkOnSim, WrongOperatorPasswordIsAGeneralError)
{
    // With the password changed, the "0582" in the 48 data no longer matches, and the open is
    // declined with code 100. The status bytes still come back and can be read bit by bit.
    port.Model().SetOperatorPassword("1111");
    EXPECT_EQ(Run(48, "1;0582,1"), 100);
    EXPECT_EQ(c.GetStatusBit(0, 5), 1);
    EXPECT_EQ(c.GetStatusBit(1, 1), 1);
}

TEST(LinkOnSimFresh, IbfmAndPibAreProgrammedThroughTheLink)
{
    // This printer is not fiscalized, so the IBFM and PIB can still be programmed. It has its own
    // model letters, and 91 must carry them.
    SimPort port(SimPort::Timing::Instant, "FP-550+ (SJ)");
    LinkContext link;
    link.Attach(&port);
    FPCommand00 c{link};
    EXPECT_EQ(c.Execute(91, "8,\xD1\xA3" "424242").GetError(), 0);
    EXPECT_EQ(c.Execute(92, "00000000").GetError(), 0);
    EXPECT_STREQ(c.Execute(90, "1").GetField(4), "\xD1\xA3" "424242");
    EXPECT_EQ(c.Execute(98, "111222333").GetError(), 0);
    EXPECT_STRNE(c.Execute(99, "").GetField(0), "000000000   ");
    EXPECT_EQ(c.Execute(72, "\xD1\xA3" "424242").GetError(), 0);
    EXPECT_EQ(c.Execute(62, "").GetStatusBit(5, 3), 1);  // IsFiscalized
    // Once 72 has fiscalized the printer, the PIB is fixed and a second 98 is declined.
    EXPECT_EQ(c.Execute(98, "999999999").GetError(), 100);
}

TEST(LinkOnSimFresh, GprsModemOfTheFp600)
{
    SimPort port(SimPort::Timing::Instant, "SG");
    LinkContext link;
    link.Attach(&port);
    FPCommand00 c{link};
    for (const char* d : {"C,reset", "S", "0,obveznik", "1,mts", "9,1234", "C,config", "S"})
        ASSERT_EQ(c.Execute(126, d).GetError(), 0) << d;
    EXPECT_EQ(port.Model().ModemParam(1), "mts");
    port.Model().SetSignalSamples({17});
    ASSERT_EQ(c.Execute(125, "S1").GetError(), 0);
    EXPECT_STREQ(c.Execute(125, "R").GetField(1), "17");
    ASSERT_EQ(c.Execute(125, "S0").GetError(), 0);

    SimPort other(SimPort::Timing::Instant, "AG");
    // Attaching a second port reroutes the same link and command object. This model has no modem,
    // so 125 is declined and sets the same bit that the unknown command 200 sets in
    // RefusalsGiveTheStatusCodes.
    link.Attach(&other);
    EXPECT_EQ(c.Execute(125, "S1").GetError(), 100);  // no modem
    EXPECT_EQ(c.GetStatusBit(0, 1), 1);
}

TEST_F(LinkOnSim, FaultsOfTheLineGiveTheirCodes)
{
    struct Case {
        const char* what;
        std::vector<Fault> faults;
        int code;
    };
    // times queues n copies of one fault and plus appends one more, so each case lists exactly
    // what the printer side does, attempt by attempt.
    auto times = [](const Fault& f, int n) { return std::vector<Fault>(static_cast<std::size_t>(n), f); };
    auto plus = [](std::vector<Fault> a, const Fault& f) {
        a.push_back(f);
        return a;
    };
    // The link makes four attempts: three silences or NAKs followed by a good reply still succeed,
    // but four fail. Each kind of failure on the last attempt picks the code: 3 silence, 4 NAK, 5
    // a lone first byte, 6 a bad length byte, 7 a short body, 8 a bad checksum, SEQ or CMD.
    const Case cases[] = {
        {"silence on every attempt", times(Fault::Silence(), 4), 3},
        {"silence three times, then a reply", times(Fault::Silence(), 3), 0},
        {"four NAKs", times(Fault::Nak(), 4), 4},
        {"three NAKs, then a reply", times(Fault::Nak(), 3), 0},
        {"three NAKs, then a bad checksum", plus(times(Fault::Nak(), 3), Fault::BadChecksum()), 8},
        {"length byte 0x1F", {Fault::LengthByte(0x1F)}, 6},
        {"length byte 0x00", {Fault::LengthByte(0x00)}, 6},
        {"body cut short on every attempt", times(Fault::CutBody(8), 4), 7},
        {"body cut short once", {Fault::CutBody(8)}, 0},
        {"only the first byte, every attempt", times(Fault::CutBody(1), 4), 5},
        {"wrong SEQ on every attempt", times(Fault::WrongSeq(), 4), 8},
        {"wrong CMD on every attempt", times(Fault::WrongCmd(), 4), 8},
        {"broken checksum on every attempt", times(Fault::BadChecksum(), 4), 8},
        {"wrong SEQ once", {Fault::WrongSeq()}, 0},
        {"stray bytes before the reply", {Fault::Stray({0x16, 0x00, 0xFF, 0x04, 0x03, 0x02, 0x7F})}, 0},
        {"busy for ten seconds", {Fault::Busy(10000)}, 0},
        {"reply late by half a second", {Fault::Delay(500)}, 0},
        {"reply later than an attempt waits", {Fault::Delay(3000)}, 0},
        {"receipt paper runs out", {Fault::PaperOut(false)}, 99},
        {"journal paper runs out", {Fault::PaperOut(true)}, 98},
        {"the printer declines the command", {Fault::Refuse()}, 100},
    };
    for (const Case& k : cases) {
        port.Faults().Clear();
        port.Model().ReplacePaper();
        port.Advance(5000);  // whatever the last case left on the line is stale
        for (const Fault& f : k.faults)
            port.Faults().Add(f);
        EXPECT_EQ(Run(62), k.code) << k.what;
        // Successes must carry the full clock reply. Line codes below 97 must leave the reply
        // empty. Codes 97 to 100 are not checked here, and PaperStaysOutUntilReplaced shows that
        // the reply survives code 99.
        if (k.code == 0) {
            EXPECT_EQ(std::strlen(c.GetReply()), 17u) << k.what;  // "dd-mm-yy hh:nn:ss"
        } else if (k.code < 97) {
            EXPECT_STREQ(c.GetReply(), "") << k.what;
        }
    }
}

TEST_F(LinkOnSim, SilentPrinterCostsTheLinesTimeOutsOnTheSimulatedClock)
{
    port.Faults().Add(Fault::Silence(), 4);
    const std::int64_t t0 = port.NowMs();
    EXPECT_EQ(Run(62), 3);
    // Four attempts of seven one-byte reads, 200 ms each.
    const std::int64_t took = port.NowMs() - t0;
    EXPECT_GE(took, 4 * 7 * SerialPort::ReadTotalMs(1));
    // The lower bound is the total of all read time-outs. The extra second allows for other time
    // the exchange spends on the simulated clock.
    EXPECT_LT(took, 4 * 7 * SerialPort::ReadTotalMs(1) + 1000);
}

TEST_F(LinkOnSim, BusyPrinterKeepsTheExchangeAliveAndItsClockRuns)
{
    port.Faults().Add(Fault::Busy(10000));
    const std::int64_t t0 = port.NowMs();
    ASSERT_EQ(Run(62), 0);
    // A busy printer does not end the exchange with a time-out; the call succeeds after the full
    // ten simulated seconds.
    EXPECT_GE(port.NowMs() - t0, 10000);
    // The printer's clock ran with the line's: its reply was composed when
    // the command arrived, ten seconds before this read.
    ASSERT_EQ(Run(62), 0);
    EXPECT_STREQ(c.GetReply(), "05-03-15 14:07:19");
}

TEST_F(LinkOnSim, LongReportsKeepTheLineBusyWhenAsked)
{
    port.Model().SetReportBusyMs(4000);
    const std::int64_t t0 = port.NowMs();
    ASSERT_EQ(Run(69, "0A"), 0);
    // SetReportBusyMs makes the 69 report hold the line for 4000 ms, and the exchange still ends
    // in success.
    EXPECT_GE(port.NowMs() - t0, 4000);
}

TEST_F(LinkOnSim, PaperStaysOutUntilReplaced)
{
    // The arguments give receipt paper then journal paper. The journal roll is out, so both 45
    // calls fail with 98; the state persists until replaced.
    port.Model().SetPaper(true, false);
    EXPECT_EQ(Run(45), 98);
    EXPECT_EQ(Run(45), 98);
    port.Model().SetPaper(false, true);
    // With the receipt roll out, even the clock read gives 99.
    EXPECT_EQ(Run(62), 99);
    EXPECT_STRNE(c.GetReply(), "");  // the reply is still there with the paper code
    port.Model().ReplacePaper();
    EXPECT_EQ(Run(45), 0);
}

TEST_F(LinkOnSim, RefusalsGiveTheStatusCodes)
{
    EXPECT_EQ(Run(62, "x"), 100);
    // Data on 62 is a syntax error and sets bit 0 of status byte 0. The unknown command 200 sets
    // bit 1 instead.
    EXPECT_EQ(c.GetStatusBit(0, 0), 1);
    EXPECT_EQ(Run(200), 100);
    EXPECT_EQ(c.GetStatusBit(0, 1), 1);
    port.Model().SetDisplayConnected(false);
    // A missing display sets a status bit without failing commands that do not use it. Display
    // text (47) fails with 97.
    EXPECT_EQ(Run(62), 0);
    EXPECT_EQ(c.GetStatusBit(0, 3), 1);
    EXPECT_EQ(Run(47, "Gore"), 97);
    port.Model().SetDisplayConnected(true);
    EXPECT_EQ(Run(47, "Gore"), 0);
}

TEST_F(LinkOnSim, RetryAfterALostReplyIsAnsweredWithoutDoingTheCommandTwice)
{
    for (int plu : {1, 2, 3})
        ASSERT_EQ(Run(107, "P\xC3" + std::to_string(plu) + ",1.00,A" + std::to_string(plu)), 0);
    ASSERT_EQ(Run(107, "F"), 0);
    // The wrong SEQ makes the link send the same frame again. The printer answers from its stored
    // reply, so the walk moves only one step, to article 2.
    port.Faults().Add(Fault::WrongSeq());
    ASSERT_EQ(Run(107, "N"), 0);
    EXPECT_EQ(Field(1), "2");
    port.Faults().Add(Fault::Silence());  // the request itself is lost: done once, on the retry
    ASSERT_EQ(Run(107, "N"), 0);
    EXPECT_EQ(Field(1), "3");
    // Only the repeat after the wrong SEQ counts as a retry, because the lost request never
    // reached the printer.
    EXPECT_EQ(port.Printer().Retries(), 1);
    // Three P, F and two N: the retry answered from the stored reply is not in the journal.
    EXPECT_EQ(port.Model().Journal().size(), 6u);
}

TEST_F(LinkOnSim, FaultsForOneCommandWaitForIt)
{
    // AddFor holds the four silences until command 99 is sent. The 62 and 90 calls pass clean, the
    // first 99 gets all four and fails with 3, and the next 99 is clean again.
    port.Faults().AddFor(99, Fault::Silence(), 4);
    EXPECT_EQ(Run(62), 0);
    EXPECT_EQ(Run(90, "1"), 0);
    EXPECT_EQ(Run(99), 3);
    EXPECT_EQ(Run(99), 0);
}

TEST(SimPortLine, ReadsKeepTheTimeOutsOfARealLine)
{
    SimPort port(SimPort::Timing::Instant);
    port.Open();
    std::uint8_t buf[256];
    std::int64_t t0 = port.NowMs();
    // With nothing on the line, a read returns 0 bytes after exactly the total time-out for its
    // length.
    EXPECT_EQ(port.Read(buf, 3), 0);
    EXPECT_EQ(port.NowMs() - t0, SerialPort::ReadTotalMs(3));

    // Sixteen busy bytes 60 ms apart, then a 34-byte reply at one second: a
    // read for more than that ends 100 ms after the last byte.
    port.Faults().Add(Fault::Busy(1000));
    const fpsim::Bytes frame = fpsim::FrameCodec::EncodeRequest(0x20, 62, "");
    t0 = port.NowMs();
    ASSERT_EQ(port.Write(frame.data(), static_cast<int>(frame.size())), static_cast<int>(frame.size()));
    // The read asks for 100 bytes and gets 50. Bytes 0 to 15 are the busy bytes, and byte 16, the
    // first of the reply, is 0x01.
    EXPECT_EQ(port.Read(buf, 100), 16 + 34);
    EXPECT_EQ(buf[0], 0x16);
    EXPECT_EQ(buf[15], 0x16);
    EXPECT_EQ(buf[16], 0x01);
    EXPECT_EQ(port.NowMs() - t0, 1000 + SerialPort::ReadIntervalMs);
}

TEST(SimPortLine, ClearBufferDropsOnlyWhatHasArrived)
{
    SimPort port(SimPort::Timing::Instant);
    port.Open();
    port.Faults().Add(Fault::Delay(300));
    const fpsim::Bytes frame = fpsim::FrameCodec::EncodeRequest(0x20, 62, "");
    port.Write(frame.data(), static_cast<int>(frame.size()));
    // The reply is delayed 300 ms, so at the clear it has not arrived yet and survives.
    port.ClearBuffer(true, true);
    std::uint8_t buf[64];
    EXPECT_EQ(port.Read(buf, 34), 34);  // still on its way when the buffer was cleared
    // The same frame, with the same SEQ 0x20, counts as a retry, so the reply is already there
    // when the buffer is cleared. The read that follows finds nothing.
    port.Write(frame.data(), static_cast<int>(frame.size()));  // a retry: answered at once
    port.ClearBuffer(true, true);
    EXPECT_EQ(port.Read(buf, 34), 0);
}

TEST(SimPortLine, PacedLineTakesTheWireTime)
{
    SimPort port(SimPort::Timing::Instant);
    port.SetBaudRate(19200);
    port.SetPacing(true);
    LinkContext link;
    link.Attach(&port);
    FPCommand00 c{link};
    const std::int64_t t0 = port.NowMs();
    ASSERT_EQ(c.Execute(62, "").GetError(), 0);
    // 10 bytes out and 34 back, 10 bits each.
    const double wireMs = (10 + 34) * 10 * 1000.0 / 19200;
    EXPECT_GE(port.NowMs() - t0, static_cast<std::int64_t>(wireMs));
    EXPECT_LE(port.NowMs() - t0, static_cast<std::int64_t>(wireMs) + 2);
}

TEST(SimPortLine, ClosedPortRefusesAndOpenIsCounted)
{
    SimPort port(SimPort::Timing::Instant);
    std::uint8_t b = 0;
    // Before Open, reads and writes throw EPortError.
    EXPECT_THROW(port.Write(&b, 1), EPortError);
    EXPECT_THROW(port.Read(&b, 1), EPortError);
    EXPECT_FALSE(port.Connected());
    EXPECT_EQ(port.Port(), "sim");
    LinkContext link;
    link.Attach(&port);
    FPCommand00 c{link};
    c.Execute(62, "");
    c.Execute(62, "");
    EXPECT_TRUE(port.Connected());
    // Execute opened the port on first use and not again on the second call.
    EXPECT_EQ(port.Opens(), 1);
}

TEST(SimPortLine, RealTimePortAnswersAtOnce)
{
    // RealTime timing uses the GP-550 model, whose firmware string the 90 reply must carry.
    SimPort port(SimPort::Timing::RealTime, "GP-550 (AJ)");
    LinkContext link;
    link.Attach(&port);
    FPCommand00 c{link};
    ASSERT_EQ(c.Execute(90, "1").GetError(), 0);
    EXPECT_STREQ(c.GetField(0), "1.10SR 19DEC14 1000");
}

TEST(FaultScript, ParsesWhatFpsimTakesOnItsCommandLine)
{
    struct Case {
        const char* script;
        bool ok;
        int frames;  // faults queued when ok
    };
    // A script that fails queues nothing, even when its first items parse: "nak,,bcc" leaves zero
    // faults. "none" counts as an entry, and a count of 0 or a non-number after * is rejected.
    const Case cases[] = {
        {"silence*4", true, 4},   {"nak*3,bcc", true, 4},      {"busy=3000", true, 1},
        {"stray=16A5", true, 1},  {"len=31,cut=10,delay=5", true, 3}, {"seq,cmd,paper,journal,refuse,none", true, 6},
        {"", false, 0},           {"nak*0", false, 0},         {"busy", false, 0},
        {"stray=1", false, 0},    {"stray=GG", false, 0},      {"len=256", false, 0},
        {"nak,,bcc", false, 0},   {"explode", false, 0},       {"silence*x", false, 0},
    };
    for (const Case& k : cases) {
        fpsim::FaultPlan plan;
        EXPECT_EQ(plan.AddScript(k.script), k.ok) << k.script;
        int n = 0;
        // Next pops one queued fault per call, so this counts how many entries the script
        // produced.
        while (!plan.Empty()) {
            plan.Next(62);
            ++n;
        }
        EXPECT_EQ(n, k.frames) << k.script;
    }
    fpsim::Fault f;
    ASSERT_TRUE(fpsim::Fault::Parse("stray=16A5", f));
    EXPECT_EQ(f.bytes, (fpsim::Bytes{0x16, 0xA5}));
    ASSERT_TRUE(fpsim::Fault::Parse("journal", f));
    EXPECT_EQ(f.kind, Fault::Kind::PaperOut);
    // For paper faults the value picks the roll: 1 is the journal, matching PaperOut(true) giving
    // 98 on the link.
    EXPECT_EQ(f.value, 1);
}

}  // namespace
