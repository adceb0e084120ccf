#pragma once
// The printer protocol's words, named once: every command number the tool
// sends and the error codes that the command layer and the jobs act on.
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

// The printer no longer answers, or its replies break off: no answer,
// repeated NAK, a reply cut short, a lost line (codes 3, 4, 5, 7).
constexpr bool IsLinkLost(int error)
{
    return error == 3 || error == 4 || error == 5 || error == 7;
}

// The user asked a long job to stop while an exchange was waiting for the
// reply: the frame was sent, so the printer may still carry the command out.
constexpr int StoppedCode = 9;
constexpr bool IsStopped(int error)
{
    return error == StoppedCode;
}

// The printer is out of paper (receipt roll 99, journal roll 98).
constexpr bool IsPaperOut(int error)
{
    return error == 98 || error == 99;
}

// The code comes from the status flags of a reply the printer did send
// (paper out 98/99, general error 97/100): its six status bytes are real.
constexpr bool IsStatusFlagError(int error)
{
    return IsPaperOut(error) || error == 97 || error == 100;
}
