#pragma once
// The virtual fiscal printer: its state and what it does with each command.
// Everything model-specific is one row of the model table.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "FrameCodec.h"

namespace fpsim {

struct ModelRow {
    const char* name;           // as the tool lists it, "FP-550 (AG)"
    const char* letters;        // "AG"
    std::uint8_t prefix[2];     // IBFM model letters, code page 1251
    const char* firmware;       // version, build date and time
    const char* checksum;       // four hex digits
    int baud;                   // the line speed the model runs at
    bool gprs;                  // carries the GPRS modem (125, 126)
    bool gtp;                   // keeps the next inspection date (34)
    int maxPlu;                 // highest article number
    int dailyCapacity;          // daily reports the fiscal memory takes
};

// "FP-550 (AG)", "FP-550+ (SJ)", "FP-600 (SG)", "GP-550 (AJ)", "OTHER", in this order.
const std::vector<ModelRow>& Models();
// By list text, letters ("SG") or name without letters ("FP-600"), ignoring
// case; nullptr when unknown.
const ModelRow* FindModel(std::string_view key);

// Civil date and time as the printer's clock shows it.
struct CivilTime {
    int year = 2000, month = 1, day = 1, hour = 0, minute = 0, second = 0;
};
std::int64_t DaysFromCivil(int y, int m, int d);
bool ValidDate(int y, int m, int d);
// ms since 1970-01-01 00:00 of the civil time, and back.
std::int64_t CivilToMs(const CivilTime& t);
CivilTime MsToCivil(std::int64_t ms);

struct Article {
    int tax = 0;                 // tax group index 0..8
    std::int64_t price = 0;      // in para (1/100)
    std::string name;
    std::int64_t soldMilli = 0;  // quantity sold today, thousandths
    std::int64_t turnover = 0;   // para sold today
};

struct ModelReply {
    std::string data;
    StatusBytes status{};
    int busyMs = 0;  // a long job: the printer keeps the line alive this long before replying
};

// One command as the model was handed it. Every command is recorded, in the
// order received, whether it was carried out or not: `refused` marks one
// that was not (data it could not parse, a command it does not know, one it
// may not carry out now, or one that prints while it cannot print). A retry
// that the line answers from the stored reply never reaches the model and is
// not recorded.
struct JournalEntry {
    int cmd = 0;
    std::string data;
    bool refused = false;
};

// Everything the printer keeps, in one place. The command handlers (one file
// per command family, cmd_*.cpp) work on it; so do the helpers below that
// more than one family needs.
struct PrinterState {
    static constexpr int FmBlocks = 2048;
    static constexpr int FmBlockSize = 64;
    static constexpr int FmSize = FmBlocks * FmBlockSize;
    static constexpr int LogoRows = 96;
    static constexpr int LogoHexDigits = 108;
    static constexpr int HeaderLines = 10;
    static constexpr int TaxGroups = 9;
    // Fiscal memory layout: a header block, the fiscalization record, up to
    // FmTaxRecords tax rate records, then the daily records.
    static constexpr int FmFiscalizationAt = 0x00040;
    static constexpr int FmTaxAt = 0x00100;
    static constexpr int FmTaxRecords = 24;
    static constexpr int FmDailyAt = 0x01000;
    static constexpr int FmRecordSize = 32;

    // The receipt being printed.
    struct ReceiptState {
        bool open = false;
        int items = 0;              // sale lines, voids included
        bool hasSales = false;
        std::int64_t amount = 0;    // para, sales minus voids
        std::int64_t paid = 0;
        std::int64_t sales = 0, voids = 0;
        std::array<std::int64_t, TaxGroups> byTax{};
        std::map<int, std::int64_t> qty;  // thousandths sold per article, voids taken off
    };

    explicit PrinterState(const ModelRow& row);

    // The clock: civil ms = wall ms + offset.
    std::int64_t NowMs() const { return wall() + clockOffsetMs; }
    CivilTime Now() const { return MsToCivil(NowMs()); }
    void SetNow(const CivilTime& t);
    std::string NowText() const;  // "dd-mm-yy hh:nn:ss"

    void SetIbfm(const std::string& sixChars);  // keeps the model prefix
    std::string TaxMask() const;
    void SetTaxGroups(const std::string& mask, const std::array<int, TaxGroups>& ratesHundredths);
    int RemainingDailyReports() const;
    // No receipt and no turnover since the last daily report.
    bool DayClear() const { return receiptsToday == 0 && salesToday == 0 && voidsToday == 0; }
    // A command that prints is not carried out while a roll is out or the
    // mechanism cannot print; the status flags tell the tool why.
    bool CanPrint() const { return paperReceipt && paperJournal && !mechanismFault && !coverOpen; }

    void WriteFm(int offset, const std::vector<std::uint8_t>& bytes);
    void WriteDailyRecord();
    void WriteTaxRecord();
    void WriteFiscalizationRecord();

    ModelRow row;
    std::string firmware, checksum;

    std::function<std::int64_t()> wall;
    std::int64_t clockOffsetMs = 0;
    bool clockSet = true;

    std::string ibfm;            // prefix bytes + six characters
    bool ibfmProgrammed = false;
    std::string pendingIbfm;     // staged by 91, written by 92
    std::string pib = "000000000";
    bool fiscalized = false;
    bool serviceMode = true;
    std::string operatorPassword = "0582";

    std::string taxDecimals = "02";
    std::array<bool, TaxGroups> taxOn{};
    std::array<int, TaxGroups> taxRate{};  // hundredths of a percent
    bool taxProgrammed = true;

    std::array<std::string, HeaderLines> header;
    std::array<std::string, LogoRows> logo;
    bool logoOn = false;
    std::string gtp;

    std::map<int, Article> articles;
    int cursor = 0;  // article number last handed out by F/N
    // Articles the walk from the start ("F", "N") no longer reaches, as in a
    // table a reset has damaged; "F" from a number, "R" and "D" still find them.
    std::set<int> offWalk;
    // Article number by name, so that a full table still programs quickly.
    // Rebuilt from the table whenever their sizes differ; anything that puts
    // an article in by another road clears it.
    std::unordered_map<std::string, int> articleByName;

    ReceiptState receipt;
    bool nonFiscalOpen = false;
    int allReceipts = 0, fiscalReceipts = 0;
    int receiptsToday = 0;
    std::int64_t salesToday = 0, voidsToday = 0;
    std::array<std::int64_t, TaxGroups> taxToday{};

    int zCount = 0;
    std::string lastZDate;
    std::int64_t lastFmRecordMs = 0;
    std::vector<std::uint8_t> fm;
    int fmRecords = 0;    // daily records written
    int fmTaxRecords = 0;

    bool paperReceipt = true, paperJournal = true;
    bool displayConnected = true;
    std::string displayUpper, displayLower;
    bool coverOpen = false, mechanismFault = false;
    int drawerOpenings = 0, lastDrawerPulse = 0;

    // GPRS modem: parameters as sent and as applied, sampling mode, and the
    // signal values "R" answers in turn (field 1, as the modem words it).
    std::map<int, std::string> modemPending, modemActive;
    bool modemReady = false;
    bool sampling = false;
    std::vector<std::string> signal{"18", "20", "21", "19", "22", "20", "18", "21", "20", "19", "22"};
    std::size_t signalIndex = 0;

    int reportBusyMs = 0;

    // Fiscal memory reads (cmd_memory_logo_display): blocks whose read fails.
    std::set<int> fmUnreadableBlocks;
};

class PrinterModel {
public:
    // Bits of the six status bytes (byte, bit), as the status window names them.
    enum Flag : int {
        SyntaxError = 0 * 8 + 0, InvalidCmd = 0 * 8 + 1, DateTimeNotSet = 0 * 8 + 2,
        DisplayNotConn = 0 * 8 + 3, PrintingMech = 0 * 8 + 4, GeneralError = 0 * 8 + 5,
        MathOverflow = 1 * 8 + 0, ExecDisable = 1 * 8 + 1, EmergencyClr = 1 * 8 + 2,
        RamDestroyed = 1 * 8 + 4, CoverOpen = 1 * 8 + 5,
        NoPaper = 2 * 8 + 0, PaperNearEnd = 2 * 8 + 1, NoPaperJrnl = 2 * 8 + 2,
        FiscReceiptOpen = 2 * 8 + 3, PapNearEndJrnl = 2 * 8 + 4, NonFiscOpen = 2 * 8 + 5,
        AutoCut = 3 * 8 + 0, Jrnl100 = 3 * 8 + 1, TransparentDsp = 3 * 8 + 2, BaudLow = 3 * 8 + 3,
        FMWriteError = 4 * 8 + 0, NoFModule = 4 * 8 + 2, FMemLow = 4 * 8 + 3, FMemFull = 4 * 8 + 4,
        FMemAll = 4 * 8 + 5,
        FMemRO = 5 * 8 + 0, FMemFrmt = 5 * 8 + 1, IsFiscalized = 5 * 8 + 3, TaxProgramm = 5 * 8 + 4,
        SerialProgramm = 5 * 8 + 5,
    };
    static bool Has(const StatusBytes& s, Flag f) { return (s[f / 8] >> (f % 8)) & 1; }

    static constexpr int FmBlocks = PrinterState::FmBlocks;
    static constexpr int FmBlockSize = PrinterState::FmBlockSize;
    static constexpr int FmSize = PrinterState::FmSize;
    static constexpr int LogoRows = PrinterState::LogoRows;
    static constexpr int LogoHexDigits = PrinterState::LogoHexDigits;
    static constexpr int HeaderLines = PrinterState::HeaderLines;
    static constexpr int TaxGroups = PrinterState::TaxGroups;

    explicit PrinterModel(const ModelRow& row = Models()[0]);

    // Carries out one command and composes its reply. Never throws on any data.
    ModelReply Execute(std::uint8_t cmd, const std::string& data);
    // Declines the command as a printer does one it may not carry out now:
    // nothing changes, the reply is empty and the execution-disabled flag
    // (with the general error flag) is set. Recorded as refused.
    ModelReply Refuse(std::uint8_t cmd, const std::string& data);

    // Every command handed to Execute, in order (see JournalEntry).
    const std::vector<JournalEntry>& Journal() const { return journal_; }
    void ClearJournal() { journal_.clear(); }

    const ModelRow& Row() const { return s_.row; }

    // ---- The clock. The printer's time runs with the wall clock source
    // (ms since 1970 UTC; the system clock unless replaced) and starts at
    // the local time of the machine.
    void SetWallClock(std::function<std::int64_t()> source);
    CivilTime Now() const { return s_.Now(); }
    std::int64_t NowMs() const { return s_.NowMs(); }  // civil ms
    void SetNow(const CivilTime& t) { s_.SetNow(t); }
    std::string NowText() const { return s_.NowText(); }  // "dd-mm-yy hh:nn:ss"

    // ---- Direct state access for tests and the trainer's console.
    std::string Ibfm() const { return s_.ibfm; }
    void SetIbfm(const std::string& sixChars) { s_.SetIbfm(sixChars); }  // keeps the model prefix
    std::string Pib() const { return s_.pib; }
    void SetPib(const std::string& pib) { s_.pib = pib; }
    bool Fiscalized() const { return s_.fiscalized; }
    // A ready printer: IBFM and PIB programmed and fiscalized.
    void MakeFiscalized(const std::string& sixChars = "123456", const std::string& pib = "123456789");
    void SetFirmware(const std::string& version, const std::string& checksum);

    std::string TaxMask() const { return s_.TaxMask(); }
    void SetTaxGroups(const std::string& mask, const std::array<int, TaxGroups>& ratesHundredths)
    {
        s_.SetTaxGroups(mask, ratesHundredths);
    }
    int TaxRate(int group) const { return s_.taxRate[group]; }

    std::string HeaderLine(int i) const { return s_.header[i]; }
    void SetHeaderLine(int i, const std::string& s) { s_.header[i] = s; }
    bool LogoOn() const { return s_.logoOn; }
    std::string LogoRow(int r) const { return s_.logo[r]; }
    std::string GtpDate() const { return s_.gtp; }

    const std::map<int, Article>& Articles() const { return s_.articles; }
    void PutArticle(int plu, const Article& a)
    {
        s_.articles[plu] = a;
        s_.articleByName.clear();
    }
    // The article stays in the table but the walk from the start misses it.
    void LoseFromWalk(int plu) { s_.offWalk.insert(plu); }

    bool ReceiptOpen() const { return s_.receipt.open; }
    bool NonFiscalOpen() const { return s_.nonFiscalOpen; }
    int ReceiptsToday() const { return s_.receiptsToday; }
    int DailyReports() const { return s_.zCount; }
    int RemainingDailyReports() const { return s_.RemainingDailyReports(); }
    void SetRemainingDailyReports(int n);  // fills the fiscal memory up to leave n
    const std::vector<std::uint8_t>& FiscalMemory() const { return s_.fm; }

    // Paper of the receipt roll (BON) and the journal roll.
    void SetPaper(bool receipt, bool journal) { s_.paperReceipt = receipt; s_.paperJournal = journal; }
    void ReplacePaper() { s_.paperReceipt = s_.paperJournal = true; }
    bool PaperReceipt() const { return s_.paperReceipt; }
    bool PaperJournal() const { return s_.paperJournal; }

    void SetDisplayConnected(bool c) { s_.displayConnected = c; }
    bool DisplayConnected() const { return s_.displayConnected; }
    std::string DisplayUpper() const { return s_.displayUpper; }
    std::string DisplayLower() const { return s_.displayLower; }

    int DrawerOpenings() const { return s_.drawerOpenings; }
    int LastDrawerPulse() const { return s_.lastDrawerPulse; }

    // The clock is set (61) in service mode only.
    void SetServiceMode(bool on) { s_.serviceMode = on; }
    bool ServiceMode() const { return s_.serviceMode; }
    void SetOperatorPassword(const std::string& pwd) { s_.operatorPassword = pwd; }
    void SetCoverOpen(bool open) { s_.coverOpen = open; }
    void SetMechanismFault(bool f) { s_.mechanismFault = f; }

    // GPRS modem.
    std::string ModemParam(int i) const;          // as applied by "C,config"
    std::string PendingModemParam(int i) const;   // as sent, before "C,config"
    void SetSignalSamples(const std::vector<int>& samples)
    {
        std::vector<std::string> texts;
        for (int v : samples)
            texts.push_back(std::to_string(v));
        SetSignalTexts(std::move(texts));
    }
    // Field 1 of the "R" replies verbatim, in turn ("20", "-5", "n/a", "").
    void SetSignalTexts(std::vector<std::string> texts)
    {
        s_.signal = std::move(texts);
        s_.signalIndex = 0;
    }
    bool ModemSampling() const { return s_.sampling; }

    // A 64-byte block of the fiscal memory that cannot be read: command 116
    // over it ends with the general error flag and no data.
    void SetFmBlockUnreadable(int block, bool unreadable = true)
    {
        if (unreadable)
            s_.fmUnreadableBlocks.insert(block);
        else
            s_.fmUnreadableBlocks.erase(block);
    }

    // Long jobs (reports, fiscalization) keep the line busy this long.
    void SetReportBusyMs(int ms) { s_.reportBusyMs = ms; }

private:
    PrinterState s_;
    std::vector<JournalEntry> journal_;
    int recordNumber_;  // in the process's record (CommandRecord.h)
};

}  // namespace fpsim
