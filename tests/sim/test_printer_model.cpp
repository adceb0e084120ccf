// The printer model on its own: state, replies and refusals.
#include <gtest/gtest.h>

#include <random>

#include "PrinterModel.h"

using namespace fpsim;
using F = PrinterModel::Flag;

namespace {

// Splits on every comma with no quoting. An empty string gives one empty field, and a trailing
// comma adds an empty last field; for example "0,1,150,150" gives four fields.
std::vector<std::string> Fields(const std::string& s)
{
    std::vector<std::string> out(1);
    for (char c : s) {
        if (c == ',')
            out.emplace_back();
        else
            out.back() += c;
    }
    return out;
}

// The model's clock reads wallMs through the lambda on every call, so a test moves time forward
// just by adding to wallMs.
class Model : public ::testing::Test {
protected:
    std::int64_t wallMs = CivilToMs({2015, 3, 5, 14, 7, 9});
    PrinterModel m{*FindModel("FP-550 (AG)")};

    void SetUp() override
    {
        m.SetWallClock([this] { return wallMs; });
        m.SetNow({2015, 3, 5, 14, 7, 9});
    }
    ModelReply Run(int cmd, const std::string& data = "") { return m.Execute(static_cast<std::uint8_t>(cmd), data); }
    // Ok flags a failure when the reply has GeneralError and still returns the data, so a test
    // goes on after one bad step.
    std::string Ok(int cmd, const std::string& data = "")
    {
        ModelReply r = Run(cmd, data);
        EXPECT_FALSE(PrinterModel::Has(r.status, F::GeneralError)) << cmd << " " << data;
        return r.data;
    }
    bool Refused(int cmd, const std::string& data = "")
    {
        ModelReply r = Run(cmd, data);
        return PrinterModel::Has(r.status, F::GeneralError);
    }
    // Sell runs one whole receipt in the order the model accepts: open with the operator data,
    // sell, optionally void, then 53 and 56.
    void Sell(int plu, bool andVoid = false)
    {
        Ok(48, "1;0582,1");
        Ok(52, "S" + std::to_string(plu));
        if (andVoid)
            Ok(52, "S-" + std::to_string(plu));
        Ok(53);
        Ok(56);
    }
};

TEST(ModelTable, EveryModelIdentifiesItselfWithItsPrefixAndFirmware)
{
    struct Row {
        const char* name;
        std::uint8_t p0, p1;
        const char* firmware;
    } rows[] = {
        {"FP-550 (AG)", 0xC0, 0xC3, "1.22SR 09NOV03 1230,BB78"},
        {"FP-550+ (SJ)", 0xD1, 0xA3, "2.00SR 21MAY08 1330,AC2A"},
        {"FP-600 (SG)", 0xD1, 0xC3, "1.00SR 25JUN12 1500,1538"},
        {"GP-550 (AJ)", 0xC0, 0xA3, "1.10SR 19DEC14 1000,F8D8"},
    };
    // The table has five entries but four rows here. The fifth is the entry that
    // FindModel("other") returns.
    ASSERT_EQ(Models().size(), 5u);
    for (const Row& row : rows) {
        const ModelRow* model = FindModel(row.name);
        ASSERT_NE(model, nullptr) << row.name;
        PrinterModel m(*model);
        m.MakeFiscalized("654321");
        const auto f = Fields(m.Execute(90, "1").data);
        ASSERT_GE(f.size(), 5u);
        EXPECT_EQ(f[0] + "," + f[1], row.firmware) << row.name;
        const std::string ibfm = {static_cast<char>(row.p0), static_cast<char>(row.p1)};
        EXPECT_EQ(f[4], ibfm + "654321") << row.name;
        // 90 with no data gives the same reply as with "1".
        EXPECT_EQ(m.Execute(90, "").data, m.Execute(90, "1").data);
    }
    // Lookups also accept the lower-case letters in parentheses or the lower-case model name. An
    // unknown name gives nullptr.
    EXPECT_EQ(FindModel("sg"), FindModel("FP-600 (SG)"));
    EXPECT_EQ(FindModel("fp-600"), FindModel("FP-600 (SG)"));
    EXPECT_EQ(FindModel("other"), &Models()[4]);
    EXPECT_EQ(FindModel("FP-999"), nullptr);
    EXPECT_EQ(FindModel("FP-600 (SG)")->baud, 57600);
}

TEST_F(Model, EveryReplyCarriesBitSevenInAllStatusBytes)
{
    for (int cmd = 0; cmd < 256; ++cmd) {
        ModelReply r = Run(cmd);
        for (std::uint8_t b : r.status)
            ASSERT_EQ(b & 0xC0, 0x80) << "command " << cmd;
    }
}

TEST_F(Model, UnknownOrForeignCommandsAreInvalid)
{
    // 125, 126 and 34 are accepted by the FP-600 model in ModelFp600, but the FP-550 (AG) fixture
    // treats them as invalid.
    for (int cmd : {0, 33, 40, 125, 126, 34, 200}) {
        ModelReply r = Run(cmd, "S1");
        EXPECT_TRUE(PrinterModel::Has(r.status, F::InvalidCmd)) << cmd;
        EXPECT_TRUE(PrinterModel::Has(r.status, F::GeneralError)) << cmd;
    }
}

TEST_F(Model, DataItCannotParseSetsTheSyntaxFlags)
{
    const std::pair<int, const char*> cases[] = {
        {43, ""}, {43, "I"}, {43, "IX"}, {43, "L2"}, {44, "x"}, {44, "1,9"}, {45, "x"},
        {48, "1"}, {48, "x;0582,1"}, {52, "Sabc"}, {60, "2"}, {61, "31-02-15 10:00:00"},
        {61, "05-03-15 24:00:00"}, {61, "5-3-15 1:00:00"}, {62, "x"}, {69, "1"}, {69, ""},
        {73, ",,1"}, {73, "5,3,1"}, {73, "1,2,3"}, {79, ","}, {79, "010115,310215"}, {79, "0101151,020115"},
        {83, "02,01011000,00,00,00,20,10,00,00,00,00"}, {83, "02,010110000,00,00,00,20,10,00,00,00,"},
        {90, "2"}, {91, "8,\xC0\xC3" "12345A"}, {92, "0000000"}, {98, "12345678"}, {98, "12345678A"},
        {106, "0"}, {106, "256"}, {106, ""}, {107, ""}, {107, "X"}, {107, "R"}, {107, "Rx"}, {107, "D"},
        {107, "P\xC0" "1,0.00,Name"}, {107, "PZ1,1.00,Name"}, {107, "P\xC0" "1,1.00,"}, {111, "3"},
        {115, "96,FF"}, {115, "0,GG"}, {115, "0"}, {116, "1FFC0,65"}, {116, "00000,0"}, {116, "X,64"},
    };
    // Every row must set both the syntax flag and the general error flag.
    for (const auto& [cmd, data] : cases) {
        ModelReply r = Run(cmd, data);
        EXPECT_TRUE(PrinterModel::Has(r.status, F::SyntaxError)) << cmd << " \"" << data << "\"";
        EXPECT_TRUE(PrinterModel::Has(r.status, F::GeneralError)) << cmd << " \"" << data << "\"";
    }
}

TEST_F(Model, AnyDataForAnyCommandGivesAWellFormedReply)
{
    // A fixed seed keeps the 20000 cases the same on each run.
    std::mt19937 rng(7);
    for (int i = 0; i < 20000; ++i) {
        std::string data(rng() % 40, ' ');
        for (char& c : data)
            c = static_cast<char>(rng() % 3 ? "0123456789,;-:.*SIPDFNRC "[rng() % 26] : rng() % 256);
        ModelReply r = Run(static_cast<int>(rng() % 128), data);
        // Whatever the data, the reply never grows beyond MaxReplyData.
        ASSERT_LE(r.data.size(), static_cast<std::size_t>(MaxReplyData));
    }
}

TEST_F(Model, ClockReadsSetsAndShiftsByAnHour)
{
    EXPECT_EQ(Ok(62), "05-03-15 14:07:09");
    wallMs += 61'000;
    // 61 seconds of wall time move 14:07:09 to 14:08:10.
    EXPECT_EQ(Ok(62), "05-03-15 14:08:10");
    Ok(61, "31-12-15 23:59:58");
    EXPECT_EQ(Ok(62), "31-12-15 23:59:58");
    wallMs += 2000;
    // Two seconds from 23:59:58 on 31-12-15 roll the date over to 01-01-16.
    EXPECT_EQ(Ok(62), "01-01-16 00:00:00");
    Ok(60, "0");
    EXPECT_EQ(Ok(62), "31-12-15 23:00:00");
    Ok(60, "1");
    Ok(60, "1");
    // 60 "0" moved the clock back an hour to 23:00:00, and two 60 "1" calls move it two hours
    // forward, across midnight to 01:00:00.
    EXPECT_EQ(Ok(62), "01-01-16 01:00:00");
}

TEST_F(Model, ClockIsSetOnlyInServiceMode)
{
    m.SetServiceMode(false);
    ModelReply r = Run(61, "01-01-16 10:00:00");
    // Outside service mode, 61 sets ExecDisable and the clock keeps its time.
    EXPECT_TRUE(PrinterModel::Has(r.status, F::ExecDisable));
    EXPECT_EQ(Ok(62), "05-03-15 14:07:09");
}

TEST_F(Model, IbfmIsWrittenInTwoStepsWithTheModelsPrefix)
{
    const std::string prefix = "\xC0\xC3";
    EXPECT_TRUE(Refused(92, "00000000"));  // nothing staged
    EXPECT_TRUE(Refused(91, "8,\xD1\xC3" "123456"));  // FP-600's letters on an FP-550
    Ok(91, "8," + prefix + "123456");
    EXPECT_EQ(Fields(Ok(90, "1"))[4], prefix + "000000");  // staged, not written
    // SerialProgramm is set only after 92 has written the staged IBFM.
    EXPECT_FALSE(PrinterModel::Has(Run(62).status, F::SerialProgramm));
    Ok(92, "00000000");
    EXPECT_EQ(Fields(Ok(90, "1"))[4], prefix + "123456");
    EXPECT_TRUE(PrinterModel::Has(Run(62).status, F::SerialProgramm));
    EXPECT_TRUE(Refused(92, "00000000"));  // used up
}

TEST_F(Model, PibIsReadInATwelveCharacterField)
{
    EXPECT_EQ(Ok(99), "000000000   ");
    Ok(98, "123456789");
    EXPECT_EQ(Ok(99), "123456789   ");
}

TEST_F(Model, FiscalizationNeedsIbfmPibTaxesAndAClosedDay)
{
    const std::string ibfm = "\xC0\xC3" "123456";
    EXPECT_TRUE(Refused(72, "\xC0\xC3" "000000"));  // IBFM never programmed
    // SetIbfm programs the number directly, passing over the 91/92 steps.
    m.SetIbfm("123456");
    EXPECT_TRUE(Refused(72, ibfm));  // PIB still zeros
    Ok(98, "123456789");
    EXPECT_TRUE(Refused(72, "\xC0\xC3" "123457"));  // not this printer's IBFM
    Ok(72, ibfm);
    EXPECT_TRUE(m.Fiscalized());
    EXPECT_TRUE(PrinterModel::Has(Run(62).status, F::IsFiscalized));
    // What fiscalization fixed cannot be changed any more.
    EXPECT_TRUE(Refused(72, ibfm));
    EXPECT_TRUE(Refused(98, "987654321"));
    EXPECT_TRUE(Refused(91, "8,\xC0\xC3" "654321"));
}

TEST_F(Model, TaxGroupsAreReadAndWrittenAsTheToolFormatsThem)
{
    // The 83 reply has 11 fields: field 1 is a nine-character 0/1 string and fields 2 to 10 are
    // nine rates.
    EXPECT_EQ(Fields(Ok(83))[1], "010110000");
    Ok(83, "02,100000000,00,00,00,00,00,00,00,00,00");
    const auto f = Fields(Ok(83));
    ASSERT_EQ(f.size(), 11u);
    EXPECT_EQ(f[0], "02");
    EXPECT_EQ(f[1], "100000000");
    Ok(83, "02,010110000,00,00,00,20,10,00,00,00,00");
    // Rate k comes from field 2 + k of the 83 data, so the 20 and 10 in fields 5 and 6 read back
    // as rates 3 and 4.
    const auto rates = Fields(Ok(97));
    ASSERT_EQ(rates.size(), 9u);
    EXPECT_EQ(rates[3], "20.00");
    EXPECT_EQ(rates[4], "10.00");
    EXPECT_EQ(rates[0], "0.00");
}

TEST_F(Model, TaxRatesChangeOnlyBetweenDays)
{
    Ok(107, "P\xC3" "1,1.00,Hleb");
    Sell(1);
    // After a sale, the rates stay fixed until the Z report from 69 "0A" closes the day.
    EXPECT_TRUE(Refused(83, "02,100000000,00,00,00,00,00,00,00,00,00"));
    Ok(69, "0A");
    Ok(83, "02,100000000,00,00,00,00,00,00,00,00,00");
}

TEST_F(Model, HeaderLinesAndLogo)
{
    EXPECT_EQ(Ok(43, "I6"), "HVALA  NA  POSETI !");
    Ok(43, "6\xDEIFRA, broj 1");
    EXPECT_EQ(Ok(43, "I6"), "\xDEIFRA, broj 1");
    Ok(43, "7");
    // A line number with no text clears that header line.
    EXPECT_EQ(Ok(43, "I7"), "");
    Ok(115, "5,FF");
    // A logo row reads back as 108 hex characters: the written bytes, then zeros to the end.
    EXPECT_EQ(m.LogoRow(5), "FF" + std::string(106, '0'));
    Ok(43, "L1");
    EXPECT_TRUE(m.LogoOn());
    Ok(43, "L0");
    EXPECT_FALSE(m.LogoOn());
}

TEST_F(Model, ArticleTableWalksInNumberOrderAndEndsWithF)
{
    EXPECT_EQ(Ok(107, "F"), "F");
    EXPECT_EQ(Fields(Ok(107, "I"))[2], "0");
    for (int plu : {30, 7, 12})
        Ok(107, "P\xC3" + std::to_string(plu) + ",1.00," + std::to_string(plu) + " Test artikal " +
                    std::to_string(plu));
    EXPECT_EQ(Fields(Ok(107, "I"))[2], "3");

    std::vector<std::string> seen;
    for (std::string r = Ok(107, "F"); Fields(r)[0] != "F"; r = Ok(107, "N"))
        seen.push_back(Fields(r)[1]);
    // The walk follows article number, not load order: 30, 7 and 12 come back as 7, 12 and 30.
    EXPECT_EQ(seen, (std::vector<std::string>{"7", "12", "30"}));

    const auto a = Fields(Ok(107, "R12"));
    ASSERT_EQ(a.size(), 6u);
    EXPECT_EQ(a[0], "P");
    EXPECT_EQ(a[2], "\xC3");
    EXPECT_EQ(a[3], "1.00");
    EXPECT_EQ(a[5], "12 Test artikal 12");
    EXPECT_EQ(Ok(107, "R13"), "N");
    // F with a number starts at the first article at or above it, so F8 lands on 12. F31 is past
    // the last article and ends at once with F.
    EXPECT_EQ(Fields(Ok(107, "F8"))[1], "12");
    EXPECT_EQ(Ok(107, "F31"), "F");
}

TEST_F(Model, ArticlesRefuseDuplicateNamesInactiveTaxAndMissingNumbers)
{
    Ok(107, "P\xC3" "1,1.00,Nevazeci PLU zbog reseta");
    EXPECT_TRUE(Refused(107, "P\xC3" "2,1.00,Nevazeci PLU zbog reseta"));
    // The same number with the same name replaces the article, here changing its price.
    Ok(107, "P\xC3" "1,2.50,Nevazeci PLU zbog reseta");  // the same article again
    EXPECT_TRUE(Refused(107, "P\xC0" "3,1.00,Temp"));  // group А not active
    EXPECT_TRUE(Refused(107, "D2"));
    Ok(107, "D1");
    EXPECT_EQ(Ok(107, "R1"), "N");
}

TEST_F(Model, ReceiptStateDayTotalsAndDailyReport)
{
    Ok(107, "P\xC3" "5,1.50,Mleko");
    EXPECT_EQ(Ok(76, "T"), "0,0,0,0");
    EXPECT_TRUE(Refused(48, "1;1234,1"));  // wrong operator password
    Ok(48, "1;0582,1");
    EXPECT_TRUE(PrinterModel::Has(Run(62).status, F::FiscReceiptOpen));
    EXPECT_EQ(Fields(Ok(76, "T"))[0], "1");
    EXPECT_EQ(Fields(Ok(103))[0], "0");  // nothing sold yet
    Ok(52, "S5");
    EXPECT_EQ(Fields(Ok(103))[0], "1");
    EXPECT_TRUE(Refused(52, "S6"));  // no such article
    Ok(107, "P\xC3" "6,1.50,Jogurt");
    EXPECT_TRUE(Refused(52, "S-6"));  // same price, but not on this receipt
    Ok(52, "S-5");
    EXPECT_TRUE(Refused(52, "S-5"));  // nothing left to void
    EXPECT_EQ(Fields(Ok(53))[0], "D");
    EXPECT_TRUE(Refused(69, "0A"));  // not while a receipt is open
    Ok(56);
    // The 1.50 sale shows as 150, and field 0 is back to 0 once the receipt closes.
    EXPECT_EQ(Ok(76, "T"), "0,1,150,150");
    EXPECT_TRUE(Refused(56));

    EXPECT_EQ(Fields(Ok(69, "2"))[0], "1");  // X report: the day stays open
    EXPECT_EQ(Ok(76, "T"), "0,1,150,150");
    EXPECT_EQ(Fields(Ok(69, "0A"))[0], "1");
    EXPECT_EQ(Ok(76, "T"), "0,0,0,0");
    // After the first Z report, 64 gives report 1 and today's date.
    EXPECT_EQ(Ok(64), "1,05-03-15");
}

TEST_F(Model, NonFiscalReceiptClosesOnlyWhenOpen)
{
    EXPECT_TRUE(Refused(39));
    Ok(38);
    EXPECT_TRUE(PrinterModel::Has(Run(62).status, F::NonFiscOpen));
    Ok(42, "Tekst");
    Ok(39);
    EXPECT_FALSE(PrinterModel::Has(Run(62).status, F::NonFiscOpen));
}

TEST_F(Model, FiscalMemoryKeepsDailyReportsOfAFiscalizedPrinter)
{
    const int capacity = m.Row().dailyCapacity;
    // Field 0 of the 68 reply is the number of daily reports still free in fiscal memory.
    EXPECT_EQ(Fields(Ok(68))[0], std::to_string(capacity));
    EXPECT_EQ(Ok(116, "01000,64"), std::string(128, 'F'));  // unwritten
    Ok(69, "0A");
    EXPECT_EQ(Fields(Ok(68))[0], std::to_string(capacity));  // not fiscalized: nothing written

    // Only a fiscalized printer writes its Z reports to fiscal memory and uses up capacity.
    m.MakeFiscalized();
    Ok(69, "0A");
    EXPECT_EQ(Fields(Ok(68))[0], std::to_string(capacity - 1));
    const std::string block = Ok(116, "01000,64");
    ASSERT_EQ(block.size(), 128u);
    EXPECT_EQ(block.substr(0, 6), "5A0002");  // 'Z', report number 2
    EXPECT_EQ(Ok(116, "1FFC0,64"), std::string(128, 'F'));
    const std::string fiscalization = Ok(116, "00040,64");
    EXPECT_EQ(fiscalization.substr(0, 6), "46C0C3");  // 'F', then the IBFM

    // With no free reports left, a Z report is refused with both fiscal memory flags set.
    m.SetRemainingDailyReports(0);
    ModelReply r = Run(69, "0A");
    EXPECT_TRUE(PrinterModel::Has(r.status, F::FMemFull));
    EXPECT_TRUE(PrinterModel::Has(r.status, F::FMemAll));
    EXPECT_TRUE(PrinterModel::Has(r.status, F::GeneralError));
}

TEST_F(Model, PaperOutFlagsAndPrintingRefused)
{
    Ok(107, "P\xC3" "1,1.00,A");
    m.SetPaper(false, true);
    ModelReply r = Run(45);
    EXPECT_TRUE(PrinterModel::Has(r.status, F::NoPaper));
    EXPECT_FALSE(PrinterModel::Has(r.status, F::NoPaperJrnl));
    Run(48, "1;0582,1");
    EXPECT_FALSE(m.ReceiptOpen());  // refused while out of paper
    // Reading the clock prints nothing, so it works with the receipt roll out.
    EXPECT_EQ(Run(62).data.size(), 17u);  // reading the clock still works

    m.SetPaper(true, false);
    r = Run(44, "1,1");
    // With the journal roll out, NoPaper is set as well as NoPaperJrnl.
    EXPECT_TRUE(PrinterModel::Has(r.status, F::NoPaper));
    EXPECT_TRUE(PrinterModel::Has(r.status, F::NoPaperJrnl));

    m.ReplacePaper();
    r = Run(45);
    EXPECT_FALSE(PrinterModel::Has(r.status, F::NoPaper));
    EXPECT_FALSE(PrinterModel::Has(r.status, F::GeneralError));
}

TEST_F(Model, CustomerDisplay)
{
    Ok(47, "01234567890123456789");
    EXPECT_EQ(m.DisplayUpper(), "01234567890123456789");
    Ok(35, "");
    m.SetDisplayConnected(false);
    ModelReply r = Run(62);
    EXPECT_TRUE(PrinterModel::Has(r.status, F::DisplayNotConn));
    EXPECT_FALSE(PrinterModel::Has(r.status, F::GeneralError));
    r = Run(47, "x");
    EXPECT_TRUE(PrinterModel::Has(r.status, F::DisplayNotConn));
    EXPECT_TRUE(PrinterModel::Has(r.status, F::GeneralError));
    // A refused display write leaves the old text in place.
    EXPECT_EQ(m.DisplayUpper(), "01234567890123456789");
}

TEST_F(Model, DrawerPulse)
{
    Ok(106, "40");
    EXPECT_EQ(m.DrawerOpenings(), 1);
    EXPECT_EQ(m.LastDrawerPulse(), 40);
}

// The journal keeps every command handed to the model, in order, with its
// data bytes as received; the ones not carried out are flagged refused.
TEST_F(Model, JournalKeepsEveryCommandInOrderAndFlagsRefusals)
{
    const std::string article = "P\xC3" "1,1.00,Mleko";  // tax letter as a code page 1251 byte
    struct Step {
        int cmd;
        std::string data;
        bool refused;
        bool paperOut = false;  // the receipt roll is out while the command runs
    } steps[] = {
        {62, "", false},
        {98, "12345678", true},   // eight digits: data it cannot parse
        {125, "S1", true},        // no modem on this model
        {107, article, false},
        {52, "S1", true},         // no receipt open
        {45, "", true, true},     // cannot print
        {45, "", false},
        {90, "1", false},
    };
    EXPECT_TRUE(m.Journal().empty());
    for (const Step& st : steps) {
        // Paper is set before each step, so only the step marked paperOut runs with the receipt
        // roll out.
        m.SetPaper(!st.paperOut, true);
        Run(st.cmd, st.data);
    }
    ASSERT_EQ(m.Journal().size(), std::size(steps));
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        EXPECT_EQ(m.Journal()[i].cmd, steps[i].cmd) << i;
        EXPECT_EQ(m.Journal()[i].data, steps[i].data) << i;
        EXPECT_EQ(m.Journal()[i].refused, steps[i].refused) << i << " " << steps[i].cmd;
    }

    // ClearJournal empties the list, and recording starts again with the next command.
    m.ClearJournal();
    Run(99);
    ASSERT_EQ(m.Journal().size(), 1u);
    EXPECT_EQ(m.Journal()[0].cmd, 99);
}

TEST(ModelFp600, GprsModemAndInspectionDate)
{
    PrinterModel m(*FindModel("SG"));
    auto ok = [&m](int cmd, const std::string& d) {
        ModelReply r = m.Execute(static_cast<std::uint8_t>(cmd), d);
        EXPECT_FALSE(PrinterModel::Has(r.status, F::GeneralError)) << cmd << " " << d;
        return r.data;
    };
    for (const char* d : {"C,reset", "S", "0,obveznik", "1,mts", "2,846", "9,1234", "C,config", "S"})
        ok(126, d);
    EXPECT_EQ(m.ModemParam(0), "obveznik");
    EXPECT_EQ(m.ModemParam(9), "1234");
    EXPECT_EQ(ok(126, "S"), "P,1");

    // Samples are handed out in turn and wrap around: 20, 22, then 20 again.
    m.SetSignalSamples({20, 22});
    EXPECT_TRUE(PrinterModel::Has(m.Execute(125, "R").status, F::ExecDisable));  // not sampling
    ok(125, "S1");
    EXPECT_EQ(Fields(ok(125, "R"))[1], "20");
    EXPECT_EQ(Fields(ok(125, "R"))[1], "22");
    EXPECT_EQ(Fields(ok(125, "R"))[1], "20");
    ok(125, "S0");

    const CivilTime now = m.Now();
    char next[40];
    // Next year's date on the same month. A day above 28 becomes 1 so the date is valid in every
    // month; for example, 30 in February would not be.
    std::snprintf(next, sizeof next, "%02d-%02d-%02d", now.day > 28 ? 1 : now.day, now.month, (now.year + 1) % 100);
    ok(34, next);
    EXPECT_EQ(m.GtpDate(), next);
    ok(34, "P");
    // A date before today sets ExecDisable.
    EXPECT_TRUE(PrinterModel::Has(m.Execute(34, "01-01-00").status, F::ExecDisable));  // in the past
}

TEST(ModelCivilTime, RoundTripsAndValidates)
{
    for (CivilTime t : {CivilTime{2000, 2, 29, 0, 0, 0}, CivilTime{2015, 12, 31, 23, 59, 59},
                        CivilTime{1970, 1, 1, 0, 0, 0}, CivilTime{2099, 3, 1, 12, 30, 0}}) {
        const CivilTime back = MsToCivil(CivilToMs(t));
        EXPECT_EQ(back.year, t.year);
        EXPECT_EQ(back.month, t.month);
        EXPECT_EQ(back.day, t.day);
        // The time of day is compared as seconds since midnight.
        EXPECT_EQ(back.hour * 3600 + back.minute * 60 + back.second, t.hour * 3600 + t.minute * 60 + t.second);
    }
    EXPECT_TRUE(ValidDate(2016, 2, 29));
    EXPECT_FALSE(ValidDate(2015, 2, 29));
    // 2100 is divisible by 100 but not 400, so it has no 29 February, while 2016 does.
    EXPECT_FALSE(ValidDate(2100, 2, 29));
    EXPECT_FALSE(ValidDate(2015, 13, 1));
}

}  // namespace
