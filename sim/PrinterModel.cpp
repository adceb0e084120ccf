#include "PrinterModel.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <ctime>

namespace fpsim {

// ---------------------------------------------------------------- model table

const std::vector<ModelRow>& Models()
{
    // Firmware of each row is one the tool accepts, except OTHER's, which
    // stands for a printer the tool does not know.
    static const std::vector<ModelRow> table = {
        {"FP-550 (AG)", "AG", {0xC0, 0xC3}, "1.22SR 09NOV03 1230", "BB78", 19200, false, false, 65023, 1830},
        {"FP-550+ (SJ)", "SJ", {0xD1, 0xA3}, "2.00SR 21MAY08 1330", "AC2A", 19200, false, false, 65023, 2100},
        {"FP-600 (SG)", "SG", {0xD1, 0xC3}, "1.00SR 25JUN12 1500", "1538", 57600, true, true, 81000, 3650},
        {"GP-550 (AJ)", "AJ", {0xC0, 0xA3}, "1.10SR 19DEC14 1000", "F8D8", 19200, false, false, 65023, 1830},
        {"OTHER", "", {0xC7, 0xC8}, "4.02SR 11MAR16 0900", "7C21", 19200, false, false, 65023, 1830},
    };
    return table;
}

namespace {

bool EqualNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

}  // namespace

const ModelRow* FindModel(std::string_view key)
{
    for (const ModelRow& m : Models()) {
        std::string_view name = m.name;
        std::string_view bare = name.substr(0, name.find(" ("));
        if (EqualNoCase(key, name) || EqualNoCase(key, bare) || (*m.letters && EqualNoCase(key, m.letters)))
            return &m;
    }
    return nullptr;
}

// ---------------------------------------------------------------- civil time

std::int64_t DaysFromCivil(int y, int m, int d)
{
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

bool ValidDate(int y, int m, int d)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (m < 1 || m > 12 || d < 1)
        return false;
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return d <= days[m - 1] + (m == 2 && leap ? 1 : 0);
}

std::int64_t CivilToMs(const CivilTime& t)
{
    return ((DaysFromCivil(t.year, t.month, t.day) * 24 + t.hour) * 60 + t.minute) * 60000LL + t.second * 1000LL;
}

CivilTime MsToCivil(std::int64_t ms)
{
    std::int64_t secs = ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
    std::int64_t z = secs >= 0 ? secs / 86400 : -((-secs + 86399) / 86400);
    const std::int64_t sod = secs - z * 86400;
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    CivilTime t;
    t.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    t.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    t.year = static_cast<int>(static_cast<std::int64_t>(yoe) + era * 400 + (t.month <= 2));
    t.hour = static_cast<int>(sod / 3600);
    t.minute = static_cast<int>(sod / 60 % 60);
    t.second = static_cast<int>(sod % 60);
    return t;
}

// ---------------------------------------------------------------- helpers

namespace {

// Tax group letters А Г Д Ђ Е Ж И Ј К as code page 1251 bytes.
constexpr std::uint8_t TaxLetter[PrinterModel::TaxGroups] = {0xC0, 0xC3, 0xC4, 0x80, 0xC5, 0xC6, 0xC8, 0xA3, 0xCA};

int TaxIndex(std::uint8_t letter)
{
    for (int i = 0; i < PrinterModel::TaxGroups; ++i)
        if (TaxLetter[i] == letter)
            return i;
    return -1;
}

bool AllDigits(std::string_view s)
{
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A decimal number of at most nine digits.
bool ParseInt(std::string_view s, long long& v)
{
    if (!AllDigits(s) || s.size() > 9)
        return false;
    v = 0;
    for (char c : s)
        v = v * 10 + (c - '0');
    return true;
}

// "12", "12.3", "12.34" as hundredths; "12.345" with places = 3 as thousandths.
bool ParseFixed(std::string_view s, int places, long long& v)
{
    const std::size_t dot = s.find('.');
    std::string_view whole = s.substr(0, dot);
    std::string_view frac = dot == std::string_view::npos ? std::string_view() : s.substr(dot + 1);
    if (dot != std::string_view::npos && (frac.empty() || frac.size() > static_cast<std::size_t>(places) || !AllDigits(frac)))
        return false;
    long long w = 0;
    if (!ParseInt(whole, w))
        return false;
    long long f = 0;
    for (int i = 0; i < places; ++i)
        f = f * 10 + (static_cast<std::size_t>(i) < frac.size() ? frac[i] - '0' : 0);
    long long scale = 1;
    for (int i = 0; i < places; ++i)
        scale *= 10;
    v = w * scale + f;
    return true;
}

std::string Fixed(long long v, int places)
{
    long long scale = places == 3 ? 1000 : 100;
    char buf[40];
    std::snprintf(buf, sizeof buf, "%s%lld.%0*lld", v < 0 ? "-" : "", (v < 0 ? -v : v) / scale, places,
                  (v < 0 ? -v : v) % scale);
    return buf;
}

std::vector<std::string> Split(const std::string& s, char sep)
{
    std::vector<std::string> out(1);
    for (char c : s) {
        if (c == sep)
            out.emplace_back();
        else
            out.back() += c;
    }
    return out;
}

int Digits2(std::string_view s, std::size_t at)
{
    return (s[at] - '0') * 10 + (s[at + 1] - '0');
}

// "dd-mm-yy" (sep '-') or "ddmmyy" (no separator).
bool ParseDate(std::string_view s, bool separated, CivilTime& t)
{
    const std::size_t step = separated ? 3 : 2;
    if (s.size() != (separated ? 8u : 6u))
        return false;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const bool sepPos = separated && (i == 2 || i == 5);
        if (sepPos ? s[i] != '-' : !std::isdigit(static_cast<unsigned char>(s[i])))
            return false;
    }
    t.day = Digits2(s, 0);
    t.month = Digits2(s, step);
    t.year = 2000 + Digits2(s, 2 * step);
    return ValidDate(t.year, t.month, t.day);
}

bool ParseDateTime(std::string_view s, CivilTime& t)
{
    if (s.size() != 17 || s[8] != ' ' || s[11] != ':' || s[14] != ':')
        return false;
    if (!ParseDate(s.substr(0, 8), true, t))
        return false;
    for (std::size_t i : {9u, 10u, 12u, 13u, 15u, 16u})
        if (!std::isdigit(static_cast<unsigned char>(s[i])))
            return false;
    t.hour = Digits2(s, 9);
    t.minute = Digits2(s, 12);
    t.second = Digits2(s, 15);
    return t.hour < 24 && t.minute < 60 && t.second < 60;
}

std::string DateText(const CivilTime& t)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d-%02d-%02d", t.day % 100, t.month % 100, t.year % 100);
    return buf;
}

void PutBE(std::vector<std::uint8_t>& v, long long x, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i)
        v.push_back(static_cast<std::uint8_t>((x >> (8 * i)) & 0xFF));
}

void PutTime(std::vector<std::uint8_t>& v, const CivilTime& t)
{
    for (int x : {t.day, t.month, t.year % 100, t.hour, t.minute, t.second})
        v.push_back(static_cast<std::uint8_t>(x));
}

std::int64_t SystemWallMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::int64_t LocalOffsetMs()
{
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return static_cast<std::int64_t>(local.tm_gmtoff) * 1000;
}

// Fiscal memory layout: a header block, the fiscalization record, up to 24
// tax rate records, then the daily records.
constexpr int FmFiscalizationAt = 0x00040;
constexpr int FmTaxAt = 0x00100;
constexpr int FmTaxRecords = 24;
constexpr int FmDailyAt = 0x01000;
constexpr int FmRecordSize = 32;

}  // namespace

// ---------------------------------------------------------------- the model

struct PrinterModel::Outcome {
    std::string reply;
    bool syntax = false, invalid = false, refused = false, general = false, overflow = false;
    int busyMs = 0;

    void Syntax() { syntax = true; }
    void Refuse() { refused = true; }
};

PrinterModel::PrinterModel(const ModelRow& row)
    : row_(row), firmware_(row.firmware), checksum_(row.checksum), wall_(SystemWallMs),
      clockOffsetMs_(LocalOffsetMs()), fm_(FmSize, 0xFF)
{
    ibfm_.assign(reinterpret_cast<const char*>(row.prefix), 2);
    ibfm_ += "000000";
    // A printer leaves the factory with the rates of a VAT payer.
    SetTaxGroups("010110000", {0, 0, 0, 2000, 1000, 0, 0, 0, 0});
    header_ = {"I M E   K O R I S N I K A", "A D R E S A   F I R M E", "N A Z I V   O B J E K T A",
               "A D R E S A   O B J E K T A", "", "", "HVALA  NA  POSETI !", "", "", ""};
    for (auto& row : logo_)
        row.assign(LogoHexDigits, '0');
    std::vector<std::uint8_t> head = {'F', 'M', 0x01};
    for (const char* c = row.letters; *c; ++c)
        head.push_back(static_cast<std::uint8_t>(*c));
    WriteFm(0, head);
}

void PrinterModel::SetWallClock(std::function<std::int64_t()> source)
{
    const std::int64_t civil = NowMs();
    wall_ = std::move(source);
    clockOffsetMs_ = civil - wall_();
}

std::int64_t PrinterModel::NowMs() const
{
    return wall_() + clockOffsetMs_;
}

CivilTime PrinterModel::Now() const
{
    return MsToCivil(NowMs());
}

void PrinterModel::SetNow(const CivilTime& t)
{
    clockOffsetMs_ = CivilToMs(t) - wall_();
    clockSet_ = true;
}

std::string PrinterModel::NowText() const
{
    const CivilTime t = Now();
    char buf[32];
    std::snprintf(buf, sizeof buf, "%s %02d:%02d:%02d", DateText(t).c_str(), t.hour, t.minute, t.second);
    return buf;
}

void PrinterModel::SetIbfm(const std::string& sixChars)
{
    ibfm_.assign(reinterpret_cast<const char*>(row_.prefix), 2);
    ibfm_ += sixChars;
    ibfmProgrammed_ = true;
}

void PrinterModel::MakeFiscalized(const std::string& sixChars, const std::string& pib)
{
    SetIbfm(sixChars);
    pib_ = pib;
    if (!fiscalized_) {
        fiscalized_ = true;
        WriteFiscalizationRecord();
    }
}

void PrinterModel::SetFirmware(const std::string& version, const std::string& checksum)
{
    firmware_ = version;
    checksum_ = checksum;
}

std::string PrinterModel::TaxMask() const
{
    std::string m;
    for (bool on : taxOn_)
        m += on ? '1' : '0';
    return m;
}

void PrinterModel::SetTaxGroups(const std::string& mask, const std::array<int, TaxGroups>& rates)
{
    for (int i = 0; i < TaxGroups; ++i)
        taxOn_[i] = i < static_cast<int>(mask.size()) && mask[i] == '1';
    taxRate_ = rates;
    taxProgrammed_ = true;
}

int PrinterModel::RemainingDailyReports() const
{
    return std::max(0, row_.dailyCapacity - fmRecords_);
}

void PrinterModel::SetRemainingDailyReports(int n)
{
    while (RemainingDailyReports() > n) {
        ++zCount_;
        WriteDailyRecord();
    }
}

std::string PrinterModel::ModemParam(int i) const
{
    auto it = modemActive_.find(i);
    return it == modemActive_.end() ? std::string() : it->second;
}

std::string PrinterModel::PendingModemParam(int i) const
{
    auto it = modemPending_.find(i);
    return it == modemPending_.end() ? std::string() : it->second;
}

bool PrinterModel::DayClear() const
{
    return receiptsToday_ == 0 && salesToday_ == 0 && voidsToday_ == 0;
}

void PrinterModel::WriteFm(int offset, const std::vector<std::uint8_t>& bytes)
{
    for (std::size_t i = 0; i < bytes.size() && offset + i < fm_.size(); ++i)
        fm_[offset + i] = bytes[i];
}

void PrinterModel::WriteDailyRecord()
{
    if (fmRecords_ >= row_.dailyCapacity)
        return;
    std::vector<std::uint8_t> r = {'Z'};
    PutBE(r, zCount_, 2);
    PutTime(r, Now());
    PutBE(r, receiptsToday_, 2);
    PutBE(r, salesToday_, 5);
    PutBE(r, voidsToday_, 5);
    std::uint8_t sum = 0;
    for (auto b : r)
        sum = static_cast<std::uint8_t>(sum + b);
    r.push_back(sum);
    r.resize(FmRecordSize, 0x00);
    WriteFm(FmDailyAt + fmRecords_ * FmRecordSize, r);
    ++fmRecords_;
    lastFmRecordMs_ = NowMs();
}

void PrinterModel::WriteTaxRecord()
{
    if (fmTaxRecords_ >= FmTaxRecords)
        return;
    std::vector<std::uint8_t> r = {'T'};
    int mask = 0;
    for (int i = 0; i < TaxGroups; ++i)
        mask |= taxOn_[i] ? 1 << i : 0;
    PutBE(r, mask, 2);
    for (int rate : taxRate_)
        PutBE(r, rate, 2);
    PutTime(r, Now());
    r.resize(FmRecordSize, 0x00);
    WriteFm(FmTaxAt + fmTaxRecords_ * FmRecordSize, r);
    ++fmTaxRecords_;
}

void PrinterModel::WriteFiscalizationRecord()
{
    std::vector<std::uint8_t> r = {'F'};
    r.insert(r.end(), ibfm_.begin(), ibfm_.end());
    r.insert(r.end(), pib_.begin(), pib_.end());
    PutTime(r, Now());
    WriteFm(FmFiscalizationAt, r);
    lastFmRecordMs_ = NowMs();
    WriteTaxRecord();
}

StatusBytes PrinterModel::ComposeStatus(const Outcome& o) const
{
    StatusBytes s{};
    auto set = [&s](Flag f, bool on = true) {
        if (on)
            s[f / 8] = static_cast<std::uint8_t>(s[f / 8] | (1u << (f % 8)));
    };
    set(SyntaxError, o.syntax);
    set(InvalidCmd, o.invalid);
    set(ExecDisable, o.refused);
    set(MathOverflow, o.overflow);
    set(GeneralError, o.general);

    set(DateTimeNotSet, !clockSet_);
    set(DisplayNotConn, !displayConnected_);
    set(PrintingMech, mechanismFault_);
    set(CoverOpen, coverOpen_);
    set(NoPaper, !paperReceipt_ || !paperJournal_);
    set(NoPaperJrnl, !paperJournal_);
    set(FiscReceiptOpen, receipt_.open);
    set(NonFiscOpen, nonFiscalOpen_);
    set(AutoCut);
    const int remaining = RemainingDailyReports();
    set(FMemLow, remaining < 50);
    set(FMemFull, remaining == 0);
    set(FMemFrmt);
    set(IsFiscalized, fiscalized_);
    set(TaxProgramm, taxProgrammed_);
    set(SerialProgramm, ibfmProgrammed_);

    // Flags marked # in the status table raise the general error flag, those
    // marked * the fiscal memory summary flag.
    for (Flag f : {SyntaxError, InvalidCmd, PrintingMech, ExecDisable, EmergencyClr, RamDestroyed, NoPaper})
        set(GeneralError, Has(s, f));
    for (Flag f : {FMWriteError, FMemFull, FMemRO})
        set(FMemAll, Has(s, f));

    for (auto& b : s)
        b = static_cast<std::uint8_t>(b | 0x80);
    return s;
}

ModelReply PrinterModel::Execute(std::uint8_t cmd, const std::string& data)
{
    Handler h = nullptr;
    switch (cmd) {
    case 34: h = row_.gtp ? &PrinterModel::Cmd34Gtp : nullptr; break;
    case 35: h = &PrinterModel::Cmd35DisplayLower; break;
    case 38: h = &PrinterModel::Cmd38OpenNonFiscal; break;
    case 39: h = &PrinterModel::Cmd39CloseNonFiscal; break;
    case 41: h = &PrinterModel::Cmd41Confirm; break;
    case 42: h = &PrinterModel::Cmd42NonFiscalText; break;
    case 43: h = &PrinterModel::Cmd43Settings; break;
    case 44: h = &PrinterModel::Cmd44Feed; break;
    case 45: h = &PrinterModel::Cmd45Cut; break;
    case 47: h = &PrinterModel::Cmd47DisplayUpper; break;
    case 48: h = &PrinterModel::Cmd48OpenReceipt; break;
    case 52: h = &PrinterModel::Cmd52Sale; break;
    case 53: h = &PrinterModel::Cmd53Payment; break;
    case 56: h = &PrinterModel::Cmd56CloseReceipt; break;
    case 60: h = &PrinterModel::Cmd60ShiftHour; break;
    case 61: h = &PrinterModel::Cmd61SetClock; break;
    case 62: h = &PrinterModel::Cmd62ReadClock; break;
    case 64: h = &PrinterModel::Cmd64LastReport; break;
    case 68: h = &PrinterModel::Cmd68Remaining; break;
    case 69: h = &PrinterModel::Cmd69DailyReport; break;
    case 71: h = &PrinterModel::Cmd71Diagnostic; break;
    case 72: h = &PrinterModel::Cmd72Fiscalize; break;
    case 73: h = &PrinterModel::Cmd73FmReport; break;
    case 74: h = &PrinterModel::Cmd74Status; break;
    case 76: h = &PrinterModel::Cmd76ReceiptStatus; break;
    case 79: h = &PrinterModel::Cmd79PeriodicReport; break;
    case 83: h = &PrinterModel::Cmd83TaxGroups; break;
    case 90: h = &PrinterModel::Cmd90DeviceInfo; break;
    case 91: h = &PrinterModel::Cmd91IbfmStage; break;
    case 92: h = &PrinterModel::Cmd92IbfmCommit; break;
    case 97: h = &PrinterModel::Cmd97TaxRates; break;
    case 98: h = &PrinterModel::Cmd98SetPib; break;
    case 99: h = &PrinterModel::Cmd99ReadPib; break;
    case 103: h = &PrinterModel::Cmd103ReceiptInfo; break;
    case 106: h = &PrinterModel::Cmd106Drawer; break;
    case 107: h = &PrinterModel::Cmd107Articles; break;
    case 111: h = &PrinterModel::Cmd111SoldArticles; break;
    case 115: h = &PrinterModel::Cmd115LogoRow; break;
    case 116: h = &PrinterModel::Cmd116ReadFm; break;
    case 125: h = row_.gprs ? &PrinterModel::Cmd125Signal : nullptr; break;
    case 126: h = row_.gprs ? &PrinterModel::Cmd126Modem : nullptr; break;
    default: break;
    }
    Outcome o;
    if (h)
        (this->*h)(data, o);
    else
        o.invalid = true;
    ModelReply r;
    r.data = std::move(o.reply);
    if (r.data.size() > static_cast<std::size_t>(MaxReplyData))
        r.data.resize(MaxReplyData);
    r.status = ComposeStatus(o);
    r.busyMs = o.busyMs;
    return r;
}

void PrinterModel::Cmd34Gtp(const std::string& d, Outcome& o)
{
    // The report prints when it can; the status flags tell when it cannot.
    if (d == "P")
        return;
    CivilTime t;
    if (!ParseDate(d, true, t))
        return o.Syntax();
    // The next inspection lies in the future.
    if (DaysFromCivil(t.year, t.month, t.day) <= DaysFromCivil(Now().year, Now().month, Now().day))
        return o.Refuse();
    gtp_ = d;
}

void PrinterModel::Cmd35DisplayLower(const std::string& d, Outcome& o)
{
    if (!displayConnected_) {
        o.general = true;
        return;
    }
    displayLower_ = d.substr(0, 20);
}

void PrinterModel::Cmd47DisplayUpper(const std::string& d, Outcome& o)
{
    if (!displayConnected_) {
        o.general = true;
        return;
    }
    displayUpper_ = d.substr(0, 20);
}

void PrinterModel::Cmd38OpenNonFiscal(const std::string& d, Outcome& o)
{
    if (!d.empty())
        return o.Syntax();
    if (receipt_.open || nonFiscalOpen_)
        return o.Refuse();
    if (!CanPrint())
        return;
    nonFiscalOpen_ = true;
    o.reply = std::to_string(allReceipts_ + 1);
}

void PrinterModel::Cmd42NonFiscalText(const std::string& d, Outcome& o)
{
    if (!nonFiscalOpen_)
        return o.Refuse();
    if (d.size() > 46)
        return o.Syntax();
    if (!CanPrint())
        return;
}

void PrinterModel::Cmd39CloseNonFiscal(const std::string& d, Outcome& o)
{
    if (!d.empty())
        return o.Syntax();
    if (!nonFiscalOpen_)
        return o.Refuse();
    if (!CanPrint())
        return;
    nonFiscalOpen_ = false;
    o.reply = std::to_string(++allReceipts_);
}

void PrinterModel::Cmd41Confirm(const std::string& d, Outcome& o)
{
    // Prints the programmed header and logo as a sample.
    if (!d.empty())
        return o.Syntax();
}

void PrinterModel::Cmd43Settings(const std::string& d, Outcome& o)
{
    if (d.empty())
        return o.Syntax();
    const char c = d[0];
    if (c == 'I') {
        if (d.size() == 2 && d[1] >= '0' && d[1] <= '9') {
            o.reply = header_[d[1] - '0'];
            return;
        }
        if (d == "IL") {
            o.reply = logoOn_ ? "1" : "0";
            return;
        }
        return o.Syntax();
    }
    if (c == 'L') {
        if (d == "L0" || d == "L1")
            logoOn_ = d[1] == '1';
        else
            o.Syntax();
        return;
    }
    if (c >= '0' && c <= '9') {
        std::string text = d.substr(1);
        if (text.size() > 36)
            return o.Syntax();
        if (receipt_.open || nonFiscalOpen_)
            return o.Refuse();
        header_[c - '0'] = text;
        return;
    }
    o.Syntax();
}

void PrinterModel::Cmd44Feed(const std::string& d, Outcome& o)
{
    const auto f = Split(d, ',');
    long long lines = 0, which = 1;
    if (f.size() > 2 || !ParseInt(f[0], lines) || lines < 1 || lines > 99)
        return o.Syntax();
    if (f.size() == 2 && (!ParseInt(f[1], which) || which < 1 || which > 3))
        return o.Syntax();
    if (!CanPrint())
        return;
}

void PrinterModel::Cmd45Cut(const std::string& d, Outcome& o)
{
    if (!d.empty())
        return o.Syntax();
    if (!CanPrint())
        return;
}

void PrinterModel::Cmd48OpenReceipt(const std::string& d, Outcome& o)
{
    // operator;password,till (a comma after the operator is taken too)
    const std::size_t sep = d.find_first_of(";,");
    const std::size_t comma = sep == std::string::npos ? sep : d.find(',', sep + 1);
    long long op = 0, till = 0;
    if (comma == std::string::npos || !ParseInt(d.substr(0, sep), op) ||
        !ParseInt(d.substr(comma + 1, d.find(',', comma + 1) - comma - 1), till) || op < 1 || op > 16 || till < 1)
        return o.Syntax();
    const std::string pwd = d.substr(sep + 1, comma - sep - 1);
    if (pwd.empty() || pwd.size() > 8)
        return o.Syntax();
    if (receipt_.open || nonFiscalOpen_ || pwd != operatorPassword_ || RemainingDailyReports() == 0)
        return o.Refuse();
    if (!CanPrint())
        return;
    receipt_ = ReceiptState();
    receipt_.open = true;
    ++allReceipts_;
    ++fiscalReceipts_;
    o.reply = std::to_string(allReceipts_) + "," + std::to_string(fiscalReceipts_);
}

void PrinterModel::Cmd52Sale(const std::string& d, Outcome& o)
{
    std::size_t p = 0;
    if (p < d.size() && (d[p] == 'S' || d[p] == 's'))
        ++p;
    bool isVoid = false;
    if (p < d.size() && (d[p] == '-' || d[p] == '+'))
        isVoid = d[p++] == '-';
    const std::size_t star = d.find('*', p);
    long long plu = 0, qty = 1000;
    if (!ParseInt(d.substr(p, star == std::string::npos ? std::string::npos : star - p), plu))
        return o.Syntax();
    if (star != std::string::npos && (!ParseFixed(d.substr(star + 1), 3, qty) || qty == 0))
        return o.Syntax();
    if (!receipt_.open || receipt_.paid > 0)
        return o.Refuse();
    // Selling needs the customer to see the price.
    if (!displayConnected_) {
        o.general = true;
        return;
    }
    auto it = articles_.find(static_cast<int>(plu));
    if (it == articles_.end() || !taxOn_[it->second.tax])
        return o.Refuse();
    Article& a = it->second;
    const std::int64_t value = (a.price * qty + 500) / 1000;
    // Only what this receipt sold can be voided.
    if (isVoid && receipt_.qty[it->first] < qty)
        return o.Refuse();
    if (!isVoid && receipt_.amount + value > 99999999999LL) {
        o.overflow = true;
        return o.Refuse();
    }
    if (!CanPrint())
        return;
    const std::int64_t sign = isVoid ? -1 : 1;
    ++receipt_.items;
    receipt_.hasSales = true;
    receipt_.amount += sign * value;
    (isVoid ? receipt_.voids : receipt_.sales) += value;
    receipt_.byTax[a.tax] += sign * value;
    receipt_.qty[it->first] += sign * qty;
    a.soldMilli += sign * qty;
    a.turnover += value;
    o.reply = "P," + std::to_string(receipt_.amount);
}

void PrinterModel::Cmd53Payment(const std::string& d, Outcome& o)
{
    if (!receipt_.open)
        return o.Refuse();
    std::int64_t pay = receipt_.amount - receipt_.paid;
    const std::size_t tab = d.find('\t');
    if (tab != std::string::npos) {
        const std::string rest = d.substr(tab + 1);
        long long amount = 0;
        if (rest.empty() || !std::isalpha(static_cast<unsigned char>(rest[0])))
            return o.Syntax();
        if (rest.size() > 1) {
            if (!ParseFixed(rest.substr(1), 2, amount))
                return o.Syntax();
            pay = amount;
        }
    } else if (d.size() > 36) {
        return o.Syntax();
    }
    if (!CanPrint())
        return;
    receipt_.paid += std::max<std::int64_t>(pay, 0);
    if (receipt_.paid >= receipt_.amount)
        o.reply = "D," + std::to_string(receipt_.paid - receipt_.amount);
    else
        o.reply = "R," + std::to_string(receipt_.amount - receipt_.paid);
}

void PrinterModel::Cmd56CloseReceipt(const std::string& d, Outcome& o)
{
    if (!d.empty())
        return o.Syntax();
    if (!receipt_.open)
        return o.Refuse();
    if (!CanPrint())
        return;
    // What is still unpaid is taken as cash.
    ++receiptsToday_;
    salesToday_ += receipt_.sales;
    voidsToday_ += receipt_.voids;
    for (int i = 0; i < TaxGroups; ++i)
        taxToday_[i] += receipt_.byTax[i];
    receipt_ = ReceiptState();
    o.reply = std::to_string(allReceipts_) + "," + std::to_string(fiscalReceipts_);
}

void PrinterModel::Cmd60ShiftHour(const std::string& d, Outcome& o)
{
    if (d != "0" && d != "1")
        return o.Syntax();
    if (receipt_.open || nonFiscalOpen_)
        return o.Refuse();
    clockOffsetMs_ += d == "1" ? 3600000 : -3600000;
}

void PrinterModel::Cmd61SetClock(const std::string& d, Outcome& o)
{
    CivilTime t;
    if (!ParseDateTime(d, t))
        return o.Syntax();
    // The clock is set in service mode only, and a fiscalized printer never
    // goes back behind its last fiscal memory record.
    if (!serviceMode_ || receipt_.open || (fiscalized_ && CivilToMs(t) < lastFmRecordMs_))
        return o.Refuse();
    SetNow(t);
}

void PrinterModel::Cmd62ReadClock(const std::string& d, Outcome& o)
{
    if (!d.empty())
        return o.Syntax();
    o.reply = NowText();
}

void PrinterModel::Cmd64LastReport(const std::string& d, Outcome& o)
{
    if (!d.empty())
        return o.Syntax();
    o.reply = std::to_string(zCount_) + "," + lastZDate_;
}

void PrinterModel::Cmd68Remaining(const std::string& d, Outcome& o)
{
    if (!d.empty())
        return o.Syntax();
    o.reply = std::to_string(RemainingDailyReports()) + "," + std::to_string(row_.dailyCapacity);
}

void PrinterModel::Cmd69DailyReport(const std::string& d, Outcome& o)
{
    // "0" closes the day (Z), "2" reports without closing (X); an optional
    // letter says whether the article totals are cleared.
    if (d.empty() || d.size() > 2 || (d[0] != '0' && d[0] != '2') ||
        (d.size() == 2 && d[1] != 'A' && d[1] != 'N'))
        return o.Syntax();
    if (receipt_.open || nonFiscalOpen_)
        return o.Refuse();
    const bool close = d[0] == '0';
    if (close && fiscalized_ && RemainingDailyReports() == 0)
        return o.Refuse();
    if (!CanPrint())
        return;
    o.busyMs = reportBusyMs_;
    if (!close) {
        o.reply = std::to_string(zCount_ + 1) + "," + std::to_string(salesToday_) + "," + std::to_string(voidsToday_);
        return;
    }
    ++zCount_;
    lastZDate_ = DateText(Now());
    if (fiscalized_)
        WriteDailyRecord();
    o.reply = std::to_string(zCount_) + "," + std::to_string(salesToday_) + "," + std::to_string(voidsToday_);
    receiptsToday_ = 0;
    salesToday_ = voidsToday_ = 0;
    taxToday_.fill(0);
    if (d.size() < 2 || d[1] == 'A') {
        for (auto& [plu, a] : articles_) {
            a.soldMilli = 0;
            a.turnover = 0;
        }
    }
}

void PrinterModel::Cmd71Diagnostic(const std::string& d, Outcome& o)
{
    if (d.size() > 1)
        return o.Syntax();
    if (!CanPrint())
        return;
    o.busyMs = reportBusyMs_;
}

void PrinterModel::Cmd72Fiscalize(const std::string& d, Outcome& o)
{
    if (d.size() != 8)
        return o.Syntax();
    bool anyTax = std::any_of(taxOn_.begin(), taxOn_.end(), [](bool b) { return b; });
    if (fiscalized_ || !ibfmProgrammed_ || d != ibfm_ || pib_ == "000000000" || !AllDigits(pib_) ||
        !anyTax || receipt_.open || nonFiscalOpen_ || !DayClear())
        return o.Refuse();
    if (!CanPrint())
        return;
    fiscalized_ = true;
    WriteFiscalizationRecord();
    o.busyMs = reportBusyMs_;
}

void PrinterModel::Cmd73FmReport(const std::string& d, Outcome& o)
{
    const auto f = Split(d, ',');
    long long from = 0, to = 0, opt = 0;
    if (f.size() != 3 || f[0].size() > 4 || f[1].size() > 4 || !ParseInt(f[0], from) || !ParseInt(f[1], to) ||
        !ParseInt(f[2], opt) || from < 1 || from > to || opt > 2)
        return o.Syntax();
    if (!CanPrint())
        return;
    o.busyMs = reportBusyMs_;
}

void PrinterModel::Cmd74Status(const std::string& d, Outcome& o)
{
    // "W" waits for the printing to end, which here has always ended.
    if (!d.empty() && d != "W" && d != "X")
        o.Syntax();
}

void PrinterModel::Cmd76ReceiptStatus(const std::string& d, Outcome& o)
{
    if (!d.empty() && d != "T")
        return o.Syntax();
    o.reply = std::string(receipt_.open ? "1" : "0") + "," + std::to_string(receiptsToday_) + "," +
              std::to_string(salesToday_) + "," + std::to_string(voidsToday_);
}

void PrinterModel::Cmd79PeriodicReport(const std::string& d, Outcome& o)
{
    const auto f = Split(d, ',');
    CivilTime a, b;
    if (f.size() != 2 || !ParseDate(f[0], false, a) || !ParseDate(f[1], false, b) || CivilToMs(a) > CivilToMs(b))
        return o.Syntax();
    if (!CanPrint())
        return;
    o.busyMs = reportBusyMs_;
}

void PrinterModel::Cmd83TaxGroups(const std::string& d, Outcome& o)
{
    if (d.empty()) {
        o.reply = taxDecimals_ + "," + TaxMask();
        for (int r : taxRate_)
            o.reply += "," + Fixed(r, 2);
        return;
    }
    const auto f = Split(d, ',');
    if (f.size() != 2 + TaxGroups || !AllDigits(f[0]) || f[0].size() > 2 || f[1].size() != TaxGroups ||
        f[1].find_first_not_of("01") != std::string::npos)
        return o.Syntax();
    std::array<int, TaxGroups> rates{};
    for (int i = 0; i < TaxGroups; ++i) {
        long long r = 0;
        if (!ParseFixed(f[2 + i], 2, r) || r > 9999)
            return o.Syntax();
        rates[i] = static_cast<int>(r);
    }
    // Rates change only between two days, and the fiscal memory keeps a
    // limited number of changes.
    if (receipt_.open || nonFiscalOpen_ || !DayClear() || (fiscalized_ && fmTaxRecords_ >= FmTaxRecords))
        return o.Refuse();
    taxDecimals_ = f[0];
    SetTaxGroups(f[1], rates);
    if (fiscalized_)
        WriteTaxRecord();
}

void PrinterModel::Cmd90DeviceInfo(const std::string& d, Outcome& o)
{
    if (!d.empty() && d != "1")
        return o.Syntax();
    // Switches, then the maker's serial number of the device.
    const std::string serial = std::string("SN") + (*row_.letters ? row_.letters : "XX") + "004711";
    o.reply = firmware_ + "," + checksum_ + ",00100000," + serial + "," + ibfm_;
}

void PrinterModel::Cmd91IbfmStage(const std::string& d, Outcome& o)
{
    // "8," + the model's two prefix bytes + six digits
    if (d.size() != 10 || d.compare(0, 2, "8,") != 0 || !AllDigits(d.substr(4)))
        return o.Syntax();
    if (fiscalized_ || static_cast<std::uint8_t>(d[2]) != row_.prefix[0] ||
        static_cast<std::uint8_t>(d[3]) != row_.prefix[1])
        return o.Refuse();
    pendingIbfm_ = d.substr(2);
}

void PrinterModel::Cmd92IbfmCommit(const std::string& d, Outcome& o)
{
    if (d.size() != 8 || !AllDigits(d))
        return o.Syntax();
    if (fiscalized_ || pendingIbfm_.empty())
        return o.Refuse();
    ibfm_ = pendingIbfm_;
    pendingIbfm_.clear();
    ibfmProgrammed_ = true;
}

void PrinterModel::Cmd97TaxRates(const std::string& d, Outcome& o)
{
    if (!d.empty())
        return o.Syntax();
    for (int i = 0; i < TaxGroups; ++i)
        o.reply += (i ? "," : "") + Fixed(taxRate_[i], 2);
}

void PrinterModel::Cmd98SetPib(const std::string& d, Outcome& o)
{
    if (d.size() != 9 || !AllDigits(d))
        return o.Syntax();
    if (fiscalized_)
        return o.Refuse();
    pib_ = d;
}

void PrinterModel::Cmd99ReadPib(const std::string& d, Outcome& o)
{
    if (!d.empty())
        return o.Syntax();
    // The field is twelve characters wide.
    o.reply = pib_;
    o.reply.resize(std::max<std::size_t>(pib_.size(), 12), ' ');
}

void PrinterModel::Cmd103ReceiptInfo(const std::string& d, Outcome& o)
{
    if (!d.empty())
        return o.Syntax();
    o.reply = std::string(receipt_.open && receipt_.hasSales ? "1" : "0") + "," + std::to_string(receipt_.amount) +
              "," + std::to_string(receipt_.paid) + "," + std::to_string(receipt_.items);
}

void PrinterModel::Cmd106Drawer(const std::string& d, Outcome& o)
{
    long long ms = 0;
    if (!ParseInt(d, ms) || ms < 1 || ms > 255)
        return o.Syntax();
    ++drawerOpenings_;
    lastDrawerPulse_ = static_cast<int>(ms);
}

// The walk through the table (F, N) moves its cursor to the article found;
// past the last one the answer is "F".
std::string PrinterModel::WalkTo(std::map<int, Article>::const_iterator it)
{
    if (it == articles_.end())
        return "F";
    cursor_ = it->first;
    return ArticleReply(it->first);
}

std::string PrinterModel::ArticleReply(int plu) const
{
    const Article& a = articles_.at(plu);
    std::string r = "P," + std::to_string(plu) + ",";
    r += static_cast<char>(TaxLetter[a.tax]);
    r += "," + Fixed(a.price, 2) + "," + Fixed(a.soldMilli, 3) + "," + a.name;
    return r;
}

void PrinterModel::Cmd107Articles(const std::string& d, Outcome& o)
{
    if (d.empty())
        return o.Syntax();
    const std::string arg = d.substr(1);
    long long n = 0;
    switch (d[0]) {
    case 'I':
        if (!arg.empty())
            return o.Syntax();
        o.reply = "I," + std::to_string(row_.maxPlu) + "," + std::to_string(articles_.size()) + ",32";
        return;

    case 'P': {
        // P, tax letter, number "," price "," name
        if (d.size() < 2)
            return o.Syntax();
        const int tax = TaxIndex(static_cast<std::uint8_t>(d[1]));
        const std::string rest = d.substr(2);
        const std::size_t c1 = rest.find(',');
        const std::size_t c2 = c1 == std::string::npos ? c1 : rest.find(',', c1 + 1);
        long long price = 0;
        if (tax < 0 || c2 == std::string::npos || !ParseInt(rest.substr(0, c1), n) ||
            !ParseFixed(rest.substr(c1 + 1, c2 - c1 - 1), 2, price))
            return o.Syntax();
        const std::string name = rest.substr(c2 + 1);
        if (n < 1 || n > row_.maxPlu || price < 1 || price > 999999999 || name.empty() || name.size() > 32)
            return o.Syntax();
        if (!taxOn_[tax])
            return o.Refuse();
        // Two articles never share a name: the receipt would not tell them apart.
        for (const auto& [plu, a] : articles_)
            if (plu != n && a.name == name)
                return o.Refuse();
        auto it = articles_.find(static_cast<int>(n));
        if (it != articles_.end() && it->second.turnover != 0)
            return o.Refuse();
        Article a;
        a.tax = tax;
        a.price = price;
        a.name = name;
        articles_[static_cast<int>(n)] = a;
        return;
    }

    case 'D': {
        if (!ParseInt(arg, n))
            return o.Syntax();
        auto it = articles_.find(static_cast<int>(n));
        if (it == articles_.end() || it->second.turnover != 0)
            return o.Refuse();
        articles_.erase(it);
        return;
    }

    case 'F': {
        if (!arg.empty() && !ParseInt(arg, n))
            return o.Syntax();
        o.reply = WalkTo(articles_.lower_bound(static_cast<int>(std::max(1LL, n))));
        return;
    }

    case 'N': {
        if (!arg.empty())
            return o.Syntax();
        o.reply = WalkTo(articles_.upper_bound(cursor_));
        return;
    }

    case 'R': {
        if (!ParseInt(arg, n))
            return o.Syntax();
        auto it = articles_.find(static_cast<int>(n));
        o.reply = it == articles_.end() ? "N" : ArticleReply(it->first);
        return;
    }

    default:
        return o.Syntax();
    }
}

void PrinterModel::Cmd111SoldArticles(const std::string& d, Outcome& o)
{
    if (d.size() != 1 || d[0] < '0' || d[0] > '2')
        return o.Syntax();
    if (!CanPrint())
        return;
    o.busyMs = reportBusyMs_;
}

void PrinterModel::Cmd115LogoRow(const std::string& d, Outcome& o)
{
    const std::size_t comma = d.find(',');
    long long row = 0;
    if (comma == std::string::npos || !ParseInt(d.substr(0, comma), row) || row >= LogoRows)
        return o.Syntax();
    std::string hex = d.substr(comma + 1);
    if (hex.size() > static_cast<std::size_t>(LogoHexDigits) ||
        hex.find_first_not_of("0123456789ABCDEFabcdef") != std::string::npos)
        return o.Syntax();
    for (char& c : hex)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    hex.resize(LogoHexDigits, '0');
    logo_[row] = hex;
}

void PrinterModel::Cmd116ReadFm(const std::string& d, Outcome& o)
{
    const std::size_t comma = d.find(',');
    if (comma == std::string::npos || comma == 0 || comma > 5)
        return o.Syntax();
    const std::string addrText = d.substr(0, comma);
    if (addrText.find_first_not_of("0123456789ABCDEFabcdef") != std::string::npos)
        return o.Syntax();
    const long addr = std::strtol(addrText.c_str(), nullptr, 16);
    long long count = 0;
    if (!ParseInt(d.substr(comma + 1), count) || count < 1 || count > 100 || addr + count > FmSize)
        return o.Syntax();
    static const char hex[] = "0123456789ABCDEF";
    o.reply.reserve(static_cast<std::size_t>(count) * 2);
    for (long long i = 0; i < count; ++i) {
        const std::uint8_t b = fm_[static_cast<std::size_t>(addr + i)];
        o.reply += hex[b >> 4];
        o.reply += hex[b & 15];
    }
}

void PrinterModel::Cmd125Signal(const std::string& d, Outcome& o)
{
    if (d == "S1") {
        sampling_ = true;
    } else if (d == "S0") {
        sampling_ = false;
    } else if (d == "R") {
        if (!sampling_)
            return o.Refuse();
        const int v = signal_.empty() ? 0 : signal_[signalIndex_++ % signal_.size()];
        o.reply = "P," + std::to_string(v);
    } else {
        o.Syntax();
    }
}

void PrinterModel::Cmd126Modem(const std::string& d, Outcome& o)
{
    if (d == "S") {
        o.reply = std::string("P,") + (modemReady_ ? "1" : "0");
        return;
    }
    if (d.size() < 2 || d[1] != ',')
        return o.Syntax();
    const std::string value = d.substr(2);
    if (d[0] == 'C') {
        if (value == "reset") {
            modemPending_.clear();
            modemReady_ = false;
        } else if (value == "config") {
            modemActive_ = modemPending_;
            modemReady_ = true;
        } else if (value == "init") {
            modemReady_ = true;
        } else {
            return o.Syntax();
        }
    } else if (d[0] >= '0' && d[0] <= '9') {
        if (value.size() > 64)
            return o.Syntax();
        modemPending_[d[0] - '0'] = value;
    } else {
        return o.Syntax();
    }
}

}  // namespace fpsim
