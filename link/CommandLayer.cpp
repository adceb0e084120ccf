#include "CommandLayer.h"

#include <cctype>
#include <climits>
#include <cstdlib>
#include <iterator>

#include "PrinterReads.h"

namespace {

using Named = CommandLayer::Named;

// One row per named command, in the order of Named.
const CommandLayer::Row rows[] = {
    {Cmd::OpenFiscalReceipt, "1;0582,1",
     "Komanda 48 - Otvaranje racuna\n\nVerovatno u stampacu sifra kasira NIJE '0582'!\n\n"
     "Pozovite servisera da uradi reset i vrati sifru na '0582'!\n",
     false, false},
    {Cmd::CloseFiscalReceipt, "", "Komanda 56 - Zatvaranje racuna", false, false},
    {Cmd::CloseNonFiscalReceipt, "", "Komanda 39 - Zatvaranje nefiskalnog racuna", false, false},
    {Cmd::DeviceInfo, "1", "Komanda 90", false, false},
    {Cmd::ReadPib, "", "Komanda 99", false, false},
    {Cmd::ReadStatus, "W", "Komanda 74", false, false},
    {Cmd::ReadDateTime, "", "Komanda 62", false, false},
    {Cmd::TaxGroups, "", "Komanda 83", false, false},
    {Cmd::FeedPaper, "1,1", "Komanda 44 - Pomeranje BON papira", false, false},
    {Cmd::FeedPaper, "1,2", "Komanda 44 - Pomeranje ZURNAL papira", false, false},
    {Cmd::CutPaper, "", "Komanda 45 - Secenje papira", false, false},
    {Cmd::OpenDrawer, "", "Komanda 106 - Otvaranje fioke", true, false},
    {Cmd::DisplayUpper, "", "Komanda 47 - Display gore", true, false},
    {Cmd::DisplayLower, "", "Komanda 35 - Display dole", true, false},
    {Cmd::ReceiptStatus, "T", "Komanda 76", false, false},
    {Cmd::ReceiptInfo, "", "Komanda 103", false, false},
    {Cmd::DailyReport, "0A", "Komanda 69 - Zatvaranje dana neuspesno", false, false},
    {Cmd::DailyReport, "", "Komanda 69 - Stampa preseka stanja ", true, true},
    {Cmd::Articles, "", "Komanda 107 - Dupli naziv", true, false},
    {Cmd::Articles, "I", "Komanda 107I", false, false},
    {Cmd::SoldArticles, "", "Komanda 111 - Artikli prodati u danu", true, false},
    {Cmd::PrintDiagnostic, "", "Komanda 71 - Diagnostika stampaca", false, false},
    {Cmd::PeriodicReport, "", "Komanda 79 - Periodican izvestaj", true, false},
    {Cmd::FiscalMemoryReport, "", "Komanda 73 - Izvestaj fiskalne memorije", true, false},
    {Cmd::ShiftTime, "", "Komanda 60 - Pomeranje vremena za 1 sat", true, false},
};
static_assert(std::size(rows) == static_cast<std::size_t>(Named::Count), "one row per named command");

// The leading decimal number of a text, 0 when there is none.
int LeadingInt(const char* text)
{
    // strtol, not atoi: a number too large for an int is clamped, not undefined.
    const long v = std::strtol(text, nullptr, 10);
    return v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : static_cast<int>(v);
}

// A decimal text as currency: fixed point with four decimals (x 10000).
// Not a number: the platform's conversion error.
long long StrToCurrency(const AnsiString& text)
{
    std::size_t b = text.find_first_not_of(' ');
    std::size_t e = text.find_last_not_of(' ');
    const AnsiString t = b == AnsiString::npos ? AnsiString() : text.substr(b, e - b + 1);
    std::size_t i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == '-' || t[i] == '+'))
        negative = t[i++] == '-';
    long long whole = 0;
    int digits = 0;
    for (; i < t.size() && std::isdigit(static_cast<unsigned char>(t[i])); ++i, ++digits) {
        whole = whole * 10 + (t[i] - '0');
        if (whole > 922337203685477LL)
            throw EConvertError("'" + text + "' nije ispravan broj");
    }
    long long fraction = 0;
    int scale = 1000;
    if (i < t.size() && (t[i] == '.' || t[i] == ',')) {
        for (++i; i < t.size() && std::isdigit(static_cast<unsigned char>(t[i])); ++i, ++digits) {
            if (scale > 0)
                fraction += (t[i] - '0') * scale;
            scale /= 10;
        }
    }
    if (digits == 0 || i != t.size())
        throw EConvertError("'" + text + "' nije ispravan broj");
    const long long value = whole * 10000 + fraction;
    return negative ? -value : value;
}

// Currency divided by 100, rounded to the fourth decimal (half away from zero).
long long CurrencyPercent(long long value)
{
    return value >= 0 ? (value + 50) / 100 : -((-value + 50) / 100);
}

// The titles are plain ASCII, so they read the same in code page 1250 and
// in UTF-8; a byte beyond ASCII (none today) would not, and shows as '?'.
std::string AsciiTitle(const AnsiString& title)
{
    std::string out = title;
    for (char& c : out)
        if (static_cast<unsigned char>(c) >= 0x80)
            c = '?';
    return out;
}

}  // namespace

const CommandLayer::Row& CommandLayer::RowOf(Named n)
{
    return rows[static_cast<std::size_t>(n)];
}

void CommandLayer::Run(Named n)
{
    const Row& r = RowOf(n);
    RunCommand(r.cmd, r.data, r.title);
}

void CommandLayer::Run(Named n, const AnsiString& data)
{
    const Row& r = RowOf(n);
    RunCommand(r.cmd, data, r.titleWithData ? r.title + data : AnsiString(r.title));
}

void CommandLayer::RunCommand(int cmd, const AnsiString& data, const AnsiString& title)
{
    LastCmd = cmd;
    LastData = data;
    try {
        FPCmd.Execute(cmd, data.c_str());
        if (FPCmd.GetError() == 0)
            return;
        if (IsPaperOut() && WaitForPaper())
            return;
    } catch (const EPortLost& e) {
        // The port itself went away under the exchange: the printer is as
        // lost as a silent one, and the message says so under the title.
        linkLost_.emplace(AsciiTitle(title) + "\n" + e.Message(), e.TextKind());
        events_->EndRun();
        throw Exception(*linkLost_);
    }
    const AnsiString message = title + "\n" + FPCmd.GetErrorText();
    // A printer that no longer answers cannot be worked with: the run ends
    // once the message has been shown.
    if (IsLinkError()) {
        linkLost_.emplace(message);
        events_->EndRun();
    }
    throw Exception(message);
}

SendResult CommandLayer::Send(int cmd, const AnsiString& data)
{
    FPCmd.Execute(cmd, data);
    return LastOutcome();
}

SendResult CommandLayer::LastOutcome()
{
    SendResult r;
    r.error = FPCmd.GetError();
    if (r.error != 0)
        r.text = FPCmd.GetErrorText();
    return r;
}

bool CommandLayer::WaitForPaper()
{
    // As many rounds as it takes: each one waits for the user to replace the
    // paper. Once the end of the run has been asked for, no prompt is shown
    // any more, so there is no one to wait for: the command fails as it is.
    while (IsPaperOut() && !events_->EndRequested()) {
        events_->PaperOut();
        // A prompt that ended the run had no one to change the roll (a job
        // without a person): the same command is not sent again.
        if (events_->EndRequested())
            break;
        FPCmd.Execute(LastCmd, LastData.c_str());
    }
    return FPCmd.GetError() == 0;
}

template <typename Read>
bool CommandLayer::Reads(Read read)
{
    try {
        read();
    } catch (const Exception& e) {
        events_->Alert(e);
        return false;
    }
    return true;
}

AnsiString CommandLayer::GetIbfm()
{
    if (!Reads([this] { ReadDeviceInfo(); }))
        return AnsiString();
    return PrinterRead::IbfmOf(*this);
}

AnsiString CommandLayer::GetPib()
{
    if (!Reads([this] { ReadPib(); }))
        return AnsiString();
    return PrinterRead::PibOf(*this);
}

AnsiString CommandLayer::GetFirmware()
{
    ReadDeviceInfo();
    return PrinterRead::FirmwareOf(*this);
}

AnsiString CommandLayer::GetTaxGroups()
{
    if (!Reads([this] { ReadTaxGroups(); }))
        return "000000000";
    return PrinterRead::TaxMaskOf(*this);
}

int CommandLayer::GetArticleCount()
{
    if (!Reads([this] { ReadArticleInfo(); }))
        return -1;
    return LeadingInt(FPCmd.GetField(2));
}

double CommandLayer::GetPrinterDateTime()
{
    if (!Reads([this] { ReadDateTime(); }))
        return 0;
    // A reply without all six numbers, or with numbers that make no date
    // and time, gives the zero value.
    return PrinterRead::ClockOf(*this);
}

int CommandLayer::GetReceiptState()
{
    if (!Reads([this] { ReadReceiptStatus(); }))
        return ReceiptState::Unread;
    receipt_.count = LeadingInt(FPCmd.GetField(1));
    receipt_.amount1 = CurrencyPercent(StrToCurrency(FPCmd.GetField(2)));
    receipt_.amount2 = CurrencyPercent(StrToCurrency(FPCmd.GetField(3)));
    switch (LeadingInt(FPCmd.GetField(0))) {
    case 0:
        return receipt_.count == 0 && receipt_.amount1 == 0 && receipt_.amount2 == 0 ? ReceiptState::Clear
                                                                                      : ReceiptState::NotClear;
    case 1:
        if (!Reads([this] { ReadReceiptInfo(); }))
            return ReceiptState::Unread;
        return LeadingInt(FPCmd.GetField(0)) == 1 ? ReceiptState::FiscalOpen : ReceiptState::FiscalOpenOther;
    default:
        return ReceiptState::Unread;
    }
}

bool CommandLayer::IsDisplayConnected()
{
    try {
        ReadDateTime();
    } catch (const Exception&) {
        // Not reported: after a failed exchange every flag is clear, so the
        // display counts as connected.
    }
    return !FPCmd.Has(Flag::DisplayNotConnected);
}
