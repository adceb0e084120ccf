#pragma once
// The printer command layer: the named commands with one error policy
// (paper out: ask for paper and repeat; lost link: end the run; anything
// else: an exception titled by the command) and the value reads that turn a
// failure into an alert and a neutral value. It owns the one command object.
// It knows no window: it tells the outside through CommandEvents, as jobs
// report through JobProgress, so the windows, fpctl and the tests each plug
// in their own.
#include <cstdint>
#include <optional>

#include "AnsiString.h"
#include "Exception.h"
#include "LinkContext.h"
#include "P00_fpcommand.h"
#include "Protocol.h"

class CommandEvents {
public:
    virtual ~CommandEvents() = default;
    // The printer is out of paper: the paper prompt, shown until it is
    // closed. The command is repeated after it.
    virtual void PaperOut() = 0;
    // A value read failed: its message, shown before the read returns its
    // neutral value.
    virtual void Alert(const Exception& e) = 0;
    // The printer stopped answering: the run is to end once the message
    // that says so has been shown.
    virtual void EndRun() = 0;
    // Whether the end of the run has been asked for: no one is left to
    // answer a prompt, and a job stops at its next step.
    virtual bool EndRequested() const = 0;
};

// Events with nobody to tell: alerts are dropped, the end is only noted.
class QuietEvents : public CommandEvents {
public:
    // Nobody is there to change the roll either.
    void PaperOut() override { ended_ = true; }
    void Alert(const Exception&) override {}
    void EndRun() override { ended_ = true; }
    bool EndRequested() const override { return ended_; }

private:
    bool ended_ = false;
};

// What a reported send came to: the printer's error code (0: accepted)
// and, when refused, its error text with the status line. A caller that
// lets it go says so and why: (void)fp.Send(...); // ...
struct [[nodiscard]] SendResult {
    int error = 0;
    AnsiString text;
    bool Ok() const { return error == 0; }
};

// What a write came to, decided by its exchange's code in this one place
// for the windows, the jobs and fpctl alike.
enum class WriteOutcome {
    Done,         // the printer took it
    Refused,      // the printer answered and refused it (its status)
    NotSent,      // the frame was never taken (NAKs) or never left (too long, out of range)
    NotAnswered,  // sent, but its reply did not come or came broken: it may be written
    Stopped,      // the user ended the wait for the reply: it may still be carried out
};

// The outcome of a write whose exchange ended with code error. A port that
// vanished under the write (EPortLost) is NotAnswered too.
constexpr WriteOutcome WriteOutcomeOf(int error)
{
    switch (error) {
    case LinkError::None: return WriteOutcome::Done;
    case LinkError::Stopped: return WriteOutcome::Stopped;
    case LinkError::NoAnswer:
    case LinkError::NoLength:
    case LinkError::BadLength:
    case LinkError::CutOff:
    case LinkError::Inconsistent: return WriteOutcome::NotAnswered;
    case LinkError::Refused:
    case LinkError::CommandOutOfRange:
    case LinkError::TooMuchData: return WriteOutcome::NotSent;
    default: return WriteOutcome::Refused;
    }
}

class CommandLayer {
public:
    // Every named command: one row of the table below each.
    enum class Named {
        OpenFiscalReceipt, CloseFiscalReceipt, CloseNonFiscalReceipt, ReadDeviceInfo, ReadPib, ReadStatusW,
        ReadDateTime, ReadTaxGroups, FeedReceiptPaper, FeedJournalPaper, CutPaper, OpenDrawer, DisplayUpper,
        DisplayLower, ReadReceiptStatus, ReadReceiptInfo, CloseDay, PrintStateReport, ProgramArticle,
        ReadArticleInfo, PrintSoldArticles, PrintDiagnostic, PrintPeriodicReport, PrintFMReport, ShiftTime,
        Count
    };
    struct Row {
        int cmd;
        const char* data;   // the fixed data; the caller's data where `fromCaller`
        const char* title;  // the first line of the failure message
        bool fromCaller;    // data come from the caller
        bool titleWithData; // the data follow the title
    };
    static const Row& RowOf(Named n);

    explicit CommandLayer(CommandEvents& events) : events_(&events) {}
    CommandLayer(const CommandLayer&) = delete;
    CommandLayer& operator=(const CommandLayer&) = delete;
    void SetEvents(CommandEvents& events) { events_ = &events; }
    CommandEvents& Events() const { return *events_; }
    // The layer's link to the printer: attach the port (and trace) there
    // before the first command.
    LinkContext& Link() { return link_; }
    const LinkContext& Link() const { return link_; }

    // Runner and its predicates.
    void RunCommand(int cmd, const AnsiString& data, const AnsiString& title);
    // Under the command's own title ("Komanda NN").
    void RunCommand(int cmd, const AnsiString& data) { RunCommand(cmd, data, CommandTitle(cmd)); }
    void Run(Named n);                           // with the row's data
    void Run(Named n, const AnsiString& data);   // with the caller's data
    bool IsPaperOut() const { return ::IsPaperOut(FPCmd.GetError()); }
    bool IsLinkError() const { return IsLinkLost(FPCmd.GetError()); }
    bool WaitForPaper();
    // Whether the run is ending (a lost link, or the outside asked for it).
    bool EndRequested() const { return events_->EndRequested(); }
    // The message of the command that lost the printer and so ended the
    // run; none while the link holds.
    const std::optional<Exception>& LinkLost() const { return linkLost_; }

    // Sends one command as it is and reports instead of raising: no paper
    // prompt, no title, and a lost link does not end the run (the caller
    // decides). LastCmd and LastData stay as they were. A port that
    // vanishes under the exchange still throws EPortLost.
    SendResult Send(int cmd, const AnsiString& data);
    // The outcome of the last exchange, whichever way it was sent: the
    // printer's code (0: accepted) and its error text with the status line.
    int Error() const { return FPCmd.GetError(); }
    const char* ErrorText() { return FPCmd.GetErrorText(); }
    SendResult LastOutcome();  // both, as Send reports them
    // One reported exchange (a Send, or a reader of PrinterReads.h) for a
    // caller that goes on past a refusal but not past a lost printer: the
    // outcome in sent; false when the printer stopped answering or its port
    // is gone, with the message under title in lost. The caller notes what
    // it did, then ends the run with EndRunFor(lost).
    template <typename Exchange>
    static bool UnlessLost(Exchange exchange, const AnsiString& title, SendResult& sent, std::optional<Exception>& lost)
    {
        try {
            sent = exchange();
        } catch (const EPortLost& e) {
            lost.emplace(title + "\n" + e.Message(), e.TextKind());
            return false;
        }
        if (!IsLinkLost(sent.error))
            return true;
        lost.emplace(title + "\n" + sent.text);
        return false;
    }
    // Every further command would only wait out its time-out: the run ends
    // as for any lost printer, and the alert says why.
    void EndRunFor(const Exception& lost)
    {
        events_->EndRun();
        events_->Alert(lost);
    }
    // The last reply, read after a send.
    const char* Field(int index) { return FPCmd.GetField(index); }
    const char* ReplyText() const { return FPCmd.GetReply(); }
    // Its data bytes as they came: a NUL the printer sent (a header line may
    // hold one) does not cut it short unseen.
    AnsiString ReplyBytes() const { return AnsiString(FPCmd.Reply, static_cast<std::size_t>(FPCmd.ReplyLen)); }
    bool Has(StatusFlag f) const { return FPCmd.Has(f); }
    // The status bytes of the last reply as twelve upper-case hex digits,
    // and one bit of them.
    void StatusHex(char out[13]) const { FPCmd.StatusHex(out); }
    int StatusBit(int byte, int bit) const { return FPCmd.GetStatusBit(byte, bit); }
    int StatusByte(int i) const { return FPCmd.GetStatus(i); }
    // Where failed exchanges are logged; empty: nowhere.
    void SetCommLogPath(const std::string& path) { FPCmd.CommLog.Path = path; }
    // The command a raising send last ran, and its data: what the paper
    // prompt repeats.
    int LastCommand() const { return LastCmd; }
    const AnsiString& LastCommandData() const { return LastData; }

    // Named commands.
    void OpenFiscalReceipt() { Run(Named::OpenFiscalReceipt); }
    void CloseFiscalReceipt() { Run(Named::CloseFiscalReceipt); }
    void CloseNonFiscalReceipt() { Run(Named::CloseNonFiscalReceipt); }
    void ReadDeviceInfo() { Run(Named::ReadDeviceInfo); }
    void ReadPib() { Run(Named::ReadPib); }
    void ReadStatusW() { Run(Named::ReadStatusW); }
    void ReadDateTime() { Run(Named::ReadDateTime); }
    void ReadTaxGroups() { Run(Named::ReadTaxGroups); }
    void FeedReceiptPaper() { Run(Named::FeedReceiptPaper); }
    void FeedJournalPaper() { Run(Named::FeedJournalPaper); }
    void CutPaper() { Run(Named::CutPaper); }
    void OpenDrawer(int n) { Run(Named::OpenDrawer, std::to_string(n)); }
    void DisplayUpper(const AnsiString& text) { Run(Named::DisplayUpper, text); }
    void DisplayLower(const AnsiString& text) { Run(Named::DisplayLower, text); }
    void ReadReceiptStatus() { Run(Named::ReadReceiptStatus); }
    void ReadReceiptInfo() { Run(Named::ReadReceiptInfo); }
    void CloseDay() { Run(Named::CloseDay); }
    void PrintStateReport(const AnsiString& opt) { Run(Named::PrintStateReport, opt); }
    void ProgramArticle(const AnsiString& data) { Run(Named::ProgramArticle, data); }
    void ReadArticleInfo() { Run(Named::ReadArticleInfo); }
    void PrintSoldArticles(char c) { Run(Named::PrintSoldArticles, AnsiString(1, c)); }
    void PrintDiagnostic() { Run(Named::PrintDiagnostic); }
    void PrintPeriodicReport(const AnsiString& a, const AnsiString& b) { Run(Named::PrintPeriodicReport, a + "," + b); }
    void PrintFMReport(const AnsiString& a, const AnsiString& b, const AnsiString& c)
    {
        Run(Named::PrintFMReport, a + "," + b + "," + c);
    }
    void ShiftTime(const AnsiString& data) { Run(Named::ShiftTime, data); }

    // Value reads: on failure they show the message as an alert and return
    // their neutral value.
    AnsiString GetIbfm();
    AnsiString GetPib();
    AnsiString GetFirmware();  // exceptions pass to the caller
    AnsiString GetTaxGroups();
    int GetArticleCount();
    double GetPrinterDateTime();  // days since 30 December 1899; 0 when unread
    int GetReceiptState();  // a ReceiptState
    // What the last receipt-state read found: the count of items and the
    // two amounts (currency: fixed point, four decimals, x 10000).
    struct ReceiptTotals {
        std::int32_t count = 0;
        long long amount1 = 0;
        long long amount2 = 0;
    };
    const ReceiptTotals& LastReceipt() const { return receipt_; }
    bool IsReceiptClear() { return GetReceiptState() == ReceiptState::Clear; }
    bool IsDisplayConnected();

private:
    // Runs a read; false (after the alert) when it failed.
    template <typename Read>
    bool Reads(Read read);

    LinkContext link_;
    FPCommand00 FPCmd{link_};
    std::int32_t LastCmd = 0;
    AnsiString LastData;
    ReceiptTotals receipt_;
    CommandEvents* events_;
    std::optional<Exception> linkLost_;
};
