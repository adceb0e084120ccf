#pragma once
// The virtual fiscal printer: its state and what it does with each command.
// Everything model-specific is one row of the model table.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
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

    static constexpr int FmBlocks = 2048;
    static constexpr int FmBlockSize = 64;
    static constexpr int FmSize = FmBlocks * FmBlockSize;
    static constexpr int LogoRows = 96;
    static constexpr int LogoHexDigits = 108;
    static constexpr int HeaderLines = 10;
    static constexpr int TaxGroups = 9;

    explicit PrinterModel(const ModelRow& row = Models()[0]);

    // Carries out one command and composes its reply. Never throws on any data.
    ModelReply Execute(std::uint8_t cmd, const std::string& data);

    const ModelRow& Row() const { return row_; }

    // ---- The clock. The printer's time runs with the wall clock source
    // (ms since 1970 UTC; the system clock unless replaced) and starts at
    // the local time of the machine.
    void SetWallClock(std::function<std::int64_t()> source);
    CivilTime Now() const;
    std::int64_t NowMs() const;  // civil ms
    void SetNow(const CivilTime& t);
    std::string NowText() const;  // "dd-mm-yy hh:nn:ss"

    // ---- Direct state access for tests and the trainer's console.
    std::string Ibfm() const { return ibfm_; }
    void SetIbfm(const std::string& sixChars);  // keeps the model prefix
    std::string Pib() const { return pib_; }
    void SetPib(const std::string& pib) { pib_ = pib; }
    bool Fiscalized() const { return fiscalized_; }
    // A ready printer: IBFM and PIB programmed and fiscalized.
    void MakeFiscalized(const std::string& sixChars = "123456", const std::string& pib = "123456789");
    void SetFirmware(const std::string& version, const std::string& checksum);

    std::string TaxMask() const;
    void SetTaxGroups(const std::string& mask, const std::array<int, TaxGroups>& ratesHundredths);
    int TaxRate(int group) const { return taxRate_[group]; }

    std::string HeaderLine(int i) const { return header_[i]; }
    void SetHeaderLine(int i, const std::string& s) { header_[i] = s; }
    bool LogoOn() const { return logoOn_; }
    std::string LogoRow(int r) const { return logo_[r]; }
    std::string GtpDate() const { return gtp_; }

    const std::map<int, Article>& Articles() const { return articles_; }
    void PutArticle(int plu, const Article& a) { articles_[plu] = a; }

    bool ReceiptOpen() const { return receipt_.open; }
    bool NonFiscalOpen() const { return nonFiscalOpen_; }
    int ReceiptsToday() const { return receiptsToday_; }
    int DailyReports() const { return zCount_; }
    int RemainingDailyReports() const;
    void SetRemainingDailyReports(int n);  // fills the fiscal memory up to leave n
    const std::vector<std::uint8_t>& FiscalMemory() const { return fm_; }

    // Paper of the receipt roll (BON) and the journal roll.
    void SetPaper(bool receipt, bool journal) { paperReceipt_ = receipt; paperJournal_ = journal; }
    void ReplacePaper() { paperReceipt_ = paperJournal_ = true; }
    bool PaperReceipt() const { return paperReceipt_; }
    bool PaperJournal() const { return paperJournal_; }

    void SetDisplayConnected(bool c) { displayConnected_ = c; }
    bool DisplayConnected() const { return displayConnected_; }
    std::string DisplayUpper() const { return displayUpper_; }
    std::string DisplayLower() const { return displayLower_; }

    int DrawerOpenings() const { return drawerOpenings_; }
    int LastDrawerPulse() const { return lastDrawerPulse_; }

    void SetServiceMode(bool on) { serviceMode_ = on; }
    void SetOperatorPassword(const std::string& pwd) { operatorPassword_ = pwd; }
    void SetCoverOpen(bool open) { coverOpen_ = open; }
    void SetMechanismFault(bool f) { mechanismFault_ = f; }

    // GPRS modem.
    std::string ModemParam(int i) const;          // as applied by "C,config"
    std::string PendingModemParam(int i) const;   // as sent, before "C,config"
    void SetSignalSamples(std::vector<int> samples) { signal_ = std::move(samples); signalIndex_ = 0; }

    // Long jobs (reports, fiscalization) keep the line busy this long.
    void SetReportBusyMs(int ms) { reportBusyMs_ = ms; }

private:
    struct Outcome;  // per-command flags
    using Handler = void (PrinterModel::*)(const std::string&, Outcome&);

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

    StatusBytes ComposeStatus(const Outcome& o) const;
    // A command that prints is not carried out while a roll is out or the
    // mechanism cannot print; the status flags tell the tool why.
    bool CanPrint() const { return paperReceipt_ && paperJournal_ && !mechanismFault_ && !coverOpen_; }

    void Cmd34Gtp(const std::string&, Outcome&);
    void Cmd35DisplayLower(const std::string&, Outcome&);
    void Cmd38OpenNonFiscal(const std::string&, Outcome&);
    void Cmd39CloseNonFiscal(const std::string&, Outcome&);
    void Cmd41Confirm(const std::string&, Outcome&);
    void Cmd42NonFiscalText(const std::string&, Outcome&);
    void Cmd43Settings(const std::string&, Outcome&);
    void Cmd44Feed(const std::string&, Outcome&);
    void Cmd45Cut(const std::string&, Outcome&);
    void Cmd47DisplayUpper(const std::string&, Outcome&);
    void Cmd48OpenReceipt(const std::string&, Outcome&);
    void Cmd52Sale(const std::string&, Outcome&);
    void Cmd53Payment(const std::string&, Outcome&);
    void Cmd56CloseReceipt(const std::string&, Outcome&);
    void Cmd60ShiftHour(const std::string&, Outcome&);
    void Cmd61SetClock(const std::string&, Outcome&);
    void Cmd62ReadClock(const std::string&, Outcome&);
    void Cmd64LastReport(const std::string&, Outcome&);
    void Cmd68Remaining(const std::string&, Outcome&);
    void Cmd69DailyReport(const std::string&, Outcome&);
    void Cmd71Diagnostic(const std::string&, Outcome&);
    void Cmd72Fiscalize(const std::string&, Outcome&);
    void Cmd73FmReport(const std::string&, Outcome&);
    void Cmd74Status(const std::string&, Outcome&);
    void Cmd76ReceiptStatus(const std::string&, Outcome&);
    void Cmd79PeriodicReport(const std::string&, Outcome&);
    void Cmd83TaxGroups(const std::string&, Outcome&);
    void Cmd90DeviceInfo(const std::string&, Outcome&);
    void Cmd91IbfmStage(const std::string&, Outcome&);
    void Cmd92IbfmCommit(const std::string&, Outcome&);
    void Cmd97TaxRates(const std::string&, Outcome&);
    void Cmd98SetPib(const std::string&, Outcome&);
    void Cmd99ReadPib(const std::string&, Outcome&);
    void Cmd103ReceiptInfo(const std::string&, Outcome&);
    void Cmd106Drawer(const std::string&, Outcome&);
    void Cmd107Articles(const std::string&, Outcome&);
    void Cmd111SoldArticles(const std::string&, Outcome&);
    void Cmd115LogoRow(const std::string&, Outcome&);
    void Cmd116ReadFm(const std::string&, Outcome&);
    void Cmd125Signal(const std::string&, Outcome&);
    void Cmd126Modem(const std::string&, Outcome&);

    std::string ArticleReply(int plu) const;
    std::string WalkTo(std::map<int, Article>::const_iterator it);
    bool DayClear() const;
    void WriteFm(int offset, const std::vector<std::uint8_t>& bytes);
    void WriteDailyRecord();
    void WriteTaxRecord();
    void WriteFiscalizationRecord();
    int FmRecords() const { return fmRecords_; }

    ModelRow row_;
    std::string firmware_, checksum_;

    std::function<std::int64_t()> wall_;
    std::int64_t clockOffsetMs_ = 0;  // civil ms = wall ms + offset
    bool clockSet_ = true;

    std::string ibfm_;           // prefix bytes + six characters
    bool ibfmProgrammed_ = false;
    std::string pendingIbfm_;    // staged by 91, written by 92
    std::string pib_ = "000000000";
    bool fiscalized_ = false;
    bool serviceMode_ = true;
    std::string operatorPassword_ = "0582";

    std::string taxDecimals_ = "02";
    std::array<bool, TaxGroups> taxOn_{};
    std::array<int, TaxGroups> taxRate_{};  // hundredths of a percent
    bool taxProgrammed_ = true;

    std::array<std::string, HeaderLines> header_;
    std::array<std::string, LogoRows> logo_;
    bool logoOn_ = false;
    std::string gtp_;

    std::map<int, Article> articles_;
    int cursor_ = 0;  // article number last handed out by F/N

    ReceiptState receipt_;
    bool nonFiscalOpen_ = false;
    int allReceipts_ = 0, fiscalReceipts_ = 0;
    int receiptsToday_ = 0;
    std::int64_t salesToday_ = 0, voidsToday_ = 0;
    std::array<std::int64_t, TaxGroups> taxToday_{};

    int zCount_ = 0;
    std::string lastZDate_;
    std::int64_t lastFmRecordMs_ = 0;
    std::vector<std::uint8_t> fm_;
    int fmRecords_ = 0;    // daily records written
    int fmTaxRecords_ = 0;

    bool paperReceipt_ = true, paperJournal_ = true;
    bool displayConnected_ = true;
    std::string displayUpper_, displayLower_;
    bool coverOpen_ = false, mechanismFault_ = false;
    int drawerOpenings_ = 0, lastDrawerPulse_ = 0;

    std::map<int, std::string> modemPending_, modemActive_;
    bool modemReady_ = false;
    bool sampling_ = false;
    std::vector<int> signal_{18, 20, 21, 19, 22, 20, 18, 21, 20, 19, 22};
    std::size_t signalIndex_ = 0;

    int reportBusyMs_ = 0;
};

}  // namespace fpsim
