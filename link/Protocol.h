#pragma once
// The printer protocol's words, named once: every command number the tool
// sends, the error codes that the command layer and the jobs act on, the
// status flags the tool reads, the receipt states and the command titles.
// A number that comes from outside (fpctl raw) goes through ExecuteStr.

namespace Cmd {
enum : int {
    InspectionDate = 34,        // "P": print the GTP report; "dd-mm-yy": store the next GTP date
    DisplayLower = 35,
    CloseNonFiscalReceipt = 39,
    CommitSettings = 41,        // FP-600 takes header and logo settings over with it
    HeaderLines = 43,           // "I0".."I9" read, digit + text write, "L0"/"L1" logo printing
    FeedPaper = 44,
    CutPaper = 45,
    DisplayUpper = 47,
    OpenFiscalReceipt = 48,
    SellArticle = 52,
    Payment = 53,
    CloseFiscalReceipt = 56,
    ShiftTime = 60,
    SetDateTime = 61,
    ReadDateTime = 62,
    DailyReportCount = 64,
    RemainingDailyReports = 68,
    DailyReport = 69,
    PrintDiagnostic = 71,
    Fiscalize = 72,
    FiscalMemoryReport = 73,
    ReadStatus = 74,
    ReceiptStatus = 76,
    PeriodicReport = 79,
    TaxGroups = 83,
    DeviceInfo = 90,
    WriteIbfm = 91,
    ConfirmIbfm = 92,
    TaxRates = 97,
    WritePib = 98,
    ReadPib = 99,
    ReceiptInfo = 103,
    OpenDrawer = 106,
    Articles = 107,
    SoldArticles = 111,
    LogoRow = 115,
    ReadFiscalMemory = 116,
    ModemSignal = 125,
    ModemConfig = 126,
};
}  // namespace Cmd

// The title of a command in failure messages ("Komanda 62"); its first line.
const char* CommandTitle(int cmd);

// The outcome of one exchange (FPCommand00::Error). The codes are the
// system's own: the texts and the log lines show them as numbers.
namespace LinkError {
enum : int {
    None = 0,
    CommandOutOfRange = 1,
    TooMuchData = 2,       // longer than a frame carries; nothing was sent
    NoAnswer = 3,          // silence (or noise) where the reply should start; also a short write
    Refused = 4,           // NAK once too often
    NoLength = 5,          // 0x01, then silence
    BadLength = 6,         // a length byte below 0x20
    CutOff = 7,            // the reply body stopped short
    Inconsistent = 8,      // every attempt's reply failed its checks
    Stopped = 9,           // the user stopped the job while the exchange waited
};
}  // namespace LinkError

// Codes from the status flags of a good reply.
namespace StatusError {
enum : int {
    DisplayNotConnected = 97,
    NoJournalPaper = 98,
    NoReceiptPaper = 99,
    General = 100,
};
}  // namespace StatusError

// A status flag: bit `bit` of status byte `byte`.
struct StatusFlag {
    int byte;
    int bit;
};

// The flags the tool acts on, by meaning (captions in StatusFlags.cpp).
namespace Flag {
constexpr StatusFlag DisplayNotConnected{0, 3};
constexpr StatusFlag GeneralError{0, 5};
constexpr StatusFlag NoPaper{2, 0};
constexpr StatusFlag NoJournalPaper{2, 2};  // with NoPaper: the journal roll
constexpr StatusFlag FiscalReceiptOpen{2, 3};
constexpr StatusFlag Fiscalized{5, 3};
}  // namespace Flag

// What GetReceiptState found out from commands 76 and 103.
namespace ReceiptState {
enum : int {
    Unread = 0,           // a read failed, or command 76 gave another state
    Clear = 1,            // no receipt open, no count and no amounts
    NotClear = 2,         // no receipt open, but a count or an amount
    FiscalOpen = 3,       // a fiscal receipt open; command 103 field 0 is 1
    FiscalOpenOther = 4,  // a fiscal receipt open; command 103 field 0 is not 1
};
}  // namespace ReceiptState

constexpr bool IsFiscalReceiptOpen(int state)
{
    return state == ReceiptState::FiscalOpen || state == ReceiptState::FiscalOpenOther;
}

// The printer no longer answers, or its replies break off: no answer,
// repeated NAK, a reply cut short, a lost line (codes 3, 4, 5, 7).
constexpr bool IsLinkLost(int error)
{
    return error == LinkError::NoAnswer || error == LinkError::Refused || error == LinkError::NoLength ||
           error == LinkError::CutOff;
}

// The user asked a long job to stop while an exchange was waiting for the
// reply: the frame was sent, so the printer may still carry the command out.
constexpr bool IsStopped(int error)
{
    return error == LinkError::Stopped;
}

// The printer is out of paper (receipt roll 99, journal roll 98).
constexpr bool IsPaperOut(int error)
{
    return error == StatusError::NoJournalPaper || error == StatusError::NoReceiptPaper;
}

// The code comes from the status flags of a reply the printer did send
// (paper out 98/99, general error 97/100): its six status bytes are real.
constexpr bool IsStatusFlagError(int error)
{
    return IsPaperOut(error) || error == StatusError::DisplayNotConnected || error == StatusError::General;
}
