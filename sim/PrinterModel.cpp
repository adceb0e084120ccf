/*
 * Holds the model table and its lookup, a calendar conversion for the printer's clock, the
 * PrinterState helpers that write the fiscal memory, and command dispatch. Execute looks a command
 * up in a table built once from every family's register function. The handler changes the shared
 * PrinterState and fills an Outcome; the command is then recorded. The status bytes come from that
 * Outcome and from the state as the handler left it. The clock is a wall-clock source plus an
 * offset, so setting the time or swapping the source only recomputes the offset.
 */
#include "PrinterModel.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <stdexcept>

#include "CommandFields.h"
#include "CommandRecord.h"
#include "Dispatch.h"
#include "LocalTime.h"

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
        // A name without " (", such as "OTHER", is kept whole. The first row in table order that
        // matches wins, and a row with no letters can be matched only by its name.
        std::string_view bare = name.substr(0, name.find(" ("));
        if (EqualNoCase(key, name) || EqualNoCase(key, bare) || (*m.letters && EqualNoCase(key, m.letters)))
            return &m;
    }
    return nullptr;
}

// ---------------------------------------------------------------- civil time

std::int64_t DaysFromCivil(int y, int m, int d)
{
    // Years are counted from March, so a leap day falls at the end of the counted year; 1970-01-01
    // gives 0.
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
    // Gregorian rule: 2000 is a leap year, 1900 is not.
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return d <= days[m - 1] + (m == 2 && leap ? 1 : 0);
}

std::int64_t CivilToMs(const CivilTime& t)
{
    // No time zone is applied here; the gap between the wall clock and this civil count lives in
    // clockOffsetMs.
    return ((DaysFromCivil(t.year, t.month, t.day) * 24 + t.hour) * 60 + t.minute) * 60000LL + t.second * 1000LL;
}

CivilTime MsToCivil(std::int64_t ms)
{
    // Both divisions round toward minus infinity, so -1 ms becomes second -1 of day -1, that is
    // 1969-12-31 23:59:59.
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

void PutBE(std::vector<std::uint8_t>& v, long long x, int bytes)
{
    // Writes x big-endian at the given width and drops anything above it, so 0x012345 in two bytes
    // gives 0x23 0x45.
    for (int i = bytes - 1; i >= 0; --i)
        v.push_back(static_cast<std::uint8_t>((x >> (8 * i)) & 0xFF));
}

void PutTime(std::vector<std::uint8_t>& v, const CivilTime& t)
{
    // Six binary bytes, not text, with the year taken modulo 100.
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
    // The offset is taken at the moment of the call. The state's clock therefore starts at the
    // machine's local time and then runs with the wall clock.
    return static_cast<std::int64_t>(UtcOffsetSeconds(std::time(nullptr))) * 1000;
}

}  // namespace

// ---------------------------------------------------------------- the state

PrinterState::PrinterState(const ModelRow& r)
    : row(r), firmware(r.firmware), checksum(r.checksum), wall(SystemWallMs), clockOffsetMs(LocalOffsetMs()),
      fm(FmSize, 0xFF)
{
    // ibfm starts as the two prefix bytes plus six '0' characters; ibfmProgrammed stays false
    // until SetIbfm.
    ibfm.assign(reinterpret_cast<const char*>(r.prefix), 2);
    ibfm += "000000";
    // A printer leaves the factory with the rates of a VAT payer.
    SetTaxGroups("010110000", {0, 0, 0, 2000, 1000, 0, 0, 0, 0});
    header = {"I M E   K O R I S N I K A", "A D R E S A   F I R M E", "N A Z I V   O B J E K T A",
              "A D R E S A   O B J E K T A", "", "", "HVALA  NA  POSETI !", "", "", ""};
    for (auto& line : logo)
        line.assign(LogoHexDigits, '0');
    // The memory starts all 0xFF; only its header gets 'F', 'M', 0x01 and the model letters.
    std::vector<std::uint8_t> head = {'F', 'M', 0x01};
    for (const char* c = r.letters; *c; ++c)
        head.push_back(static_cast<std::uint8_t>(*c));
    WriteFm(0, head);
}

void PrinterState::SetNow(const CivilTime& t)
{
    // The offset is fixed against the current wall time, so NowMs returns t now and runs on with
    // the wall clock.
    clockOffsetMs = CivilToMs(t) - wall();
    clockSet = true;
}

std::string PrinterState::NowText() const
{
    const CivilTime t = Now();
    char buf[32];
    std::snprintf(buf, sizeof buf, "%s %02d:%02d:%02d", DateText(t).c_str(), t.hour, t.minute, t.second);
    return buf;
}

void PrinterState::SetIbfm(const std::string& sixChars)
{
    // The prefix is rebuilt from the row, so only the six characters change; their length is not
    // checked.
    ibfm.assign(reinterpret_cast<const char*>(row.prefix), 2);
    ibfm += sixChars;
    ibfmProgrammed = true;
}

std::string PrinterState::TaxMask() const
{
    std::string m;
    for (bool on : taxOn)
        m += on ? '1' : '0';
    return m;
}

void PrinterState::SetTaxGroups(const std::string& mask, const std::array<int, TaxGroups>& rates)
{
    for (int i = 0; i < TaxGroups; ++i)
        taxOn[i] = i < static_cast<int>(mask.size()) && mask[i] == '1';
    taxRate = rates;
    taxProgrammed = true;
}

int PrinterState::RemainingDailyReports() const
{
    return std::max(0, row.dailyCapacity - fmRecords);
}

void PrinterState::WriteFm(int offset, const std::vector<std::uint8_t>& bytes)
{
    // Bytes that would land past the end of the memory are dropped silently.
    for (std::size_t i = 0; i < bytes.size() && offset + i < fm.size(); ++i)
        fm[offset + i] = bytes[i];
}

void PrinterState::WriteDailyRecord()
{
    // A full memory takes no more records and fmRecords stops growing. The caller raises zCount
    // itself.
    if (fmRecords >= row.dailyCapacity)
        return;
    // The record is 'Z', the report number (2 bytes), the time (6), receipts (2), sales (5) and
    // voids (5): 21 bytes. An 8-bit sum follows, then zero padding to 32. Record k sits at
    // FmDailyAt + 32k.
    std::vector<std::uint8_t> r = {'Z'};
    PutBE(r, zCount, 2);
    PutTime(r, Now());
    PutBE(r, receiptsToday, 2);
    PutBE(r, salesToday, 5);
    PutBE(r, voidsToday, 5);
    std::uint8_t sum = 0;
    for (auto b : r)
        sum = static_cast<std::uint8_t>(sum + b);
    r.push_back(sum);
    r.resize(FmRecordSize, 0x00);
    WriteFm(FmDailyAt + fmRecords * FmRecordSize, r);
    ++fmRecords;
    lastFmRecordMs = NowMs();
}

void PrinterState::WriteTaxRecord()
{
    if (fmTaxRecords >= FmTaxRecords)
        return;
    // The record is 'T', the mask (2 bytes), nine rates (2 each) and the time: 27 bytes, padded to
    // 32. Bit i of the mask is group i.
    std::vector<std::uint8_t> r = {'T'};
    int mask = 0;
    for (int i = 0; i < TaxGroups; ++i)
        mask |= taxOn[i] ? 1 << i : 0;
    PutBE(r, mask, 2);
    for (int rate : taxRate)
        PutBE(r, rate, 2);
    PutTime(r, Now());
    r.resize(FmRecordSize, 0x00);
    WriteFm(FmTaxAt + fmTaxRecords * FmRecordSize, r);
    ++fmTaxRecords;
}

void PrinterState::WriteFiscalizationRecord()
{
    // Written unpadded at one fixed address, so each call overwrites the last. The tax record that
    // follows keeps the rates in force at that moment.
    std::vector<std::uint8_t> r = {'F'};
    r.insert(r.end(), ibfm.begin(), ibfm.end());
    r.insert(r.end(), pib.begin(), pib.end());
    PutTime(r, Now());
    WriteFm(FmFiscalizationAt, r);
    lastFmRecordMs = NowMs();
    WriteTaxRecord();
}

// ---------------------------------------------------------------- dispatch

void DispatchTable::Add(int cmd, Handler handler, bool ModelRow::*needs)
{
    // Each command number may be registered once. A second registration, or a number outside the
    // table, throws while CommandTable is first built.
    if (cmd < 0 || cmd >= static_cast<int>(entries_.size()) || entries_[cmd].handler)
        throw std::logic_error("printer model: command " + std::to_string(cmd) + " registered twice or out of range");
    entries_[cmd] = {handler, needs};
}

Handler DispatchTable::Find(int cmd, const ModelRow& row) const
{
    if (cmd < 0 || cmd >= static_cast<int>(entries_.size()))
        return nullptr;
    const Entry& e = entries_[cmd];
    // needs names a feature flag of the row, such as gprs. A model without that flag gets no
    // handler, and Execute then reports an invalid command.
    return e.needs && !(row.*e.needs) ? nullptr : e.handler;
}

const DispatchTable& CommandTable()
{
    // Every command family, once.
    static const DispatchTable table = [] {
        DispatchTable t;
        RegisterIdentityClock(t);
        RegisterFiscalTax(t);
        RegisterReceiptsReports(t);
        RegisterArticles(t);
        RegisterMemoryLogoDisplay(t);
        RegisterModem(t);
        return t;
    }();
    return table;
}

namespace {

StatusBytes ComposeStatus(const PrinterState& st, const Outcome& o)
{
    using F = PrinterModel::Flag;
    // The command's own flags come from the Outcome, the rest from the state. AutoCut and FMemFrmt
    // are set on every reply.
    StatusBytes s{};
    // Bits are only ever set. A flag's byte is f / 8 and its bit is f % 8, so NoPaper (2*8+0) is
    // bit 0 of byte 2.
    auto set = [&s](F f, bool on = true) {
        if (on)
            s[f / 8] = static_cast<std::uint8_t>(s[f / 8] | (1u << (f % 8)));
    };
    set(F::SyntaxError, o.syntax);
    set(F::InvalidCmd, o.invalid);
    set(F::ExecDisable, o.refused);
    set(F::MathOverflow, o.overflow);
    set(F::GeneralError, o.general);

    set(F::DateTimeNotSet, !st.clockSet);
    set(F::DisplayNotConn, !st.displayConnected);
    set(F::PrintingMech, st.mechanismFault);
    set(F::CoverOpen, st.coverOpen);
    set(F::NoPaper, !st.paperReceipt || !st.paperJournal);
    set(F::NoPaperJrnl, !st.paperJournal);
    set(F::FiscReceiptOpen, st.receipt.open);
    set(F::NonFiscOpen, st.nonFiscalOpen);
    set(F::AutoCut);
    // With fewer than 50 daily reports left, FMemLow is set; at 0, FMemFull is set as well, and
    // the loop below then raises FMemAll.
    const int remaining = st.RemainingDailyReports();
    set(F::FMemLow, remaining < 50);
    set(F::FMemFull, remaining == 0);
    set(F::FMemFrmt);
    set(F::IsFiscalized, st.fiscalized);
    set(F::TaxProgramm, st.taxProgrammed);
    set(F::SerialProgramm, st.ibfmProgrammed);

    // Flags marked # in the status table raise the general error flag, those
    // marked * the fiscal memory summary flag.
    for (F f : {F::SyntaxError, F::InvalidCmd, F::PrintingMech, F::ExecDisable, F::EmergencyClr, F::RamDestroyed,
                F::NoPaper})
        set(F::GeneralError, PrinterModel::Has(s, f));
    // Like the general-error loop above, this runs after every direct flag is in place, so the
    // summary sees them all.
    for (F f : {F::FMWriteError, F::FMemFull, F::FMemRO})
        set(F::FMemAll, PrinterModel::Has(s, f));

    // Bit 7 is set in every status byte, so none of them can equal one of the ctl bytes.
    for (auto& b : s)
        b = static_cast<std::uint8_t>(b | 0x80);
    return s;
}

}  // namespace

// ---------------------------------------------------------------- the model

PrinterModel::PrinterModel(const ModelRow& row) : s_(row), recordNumber_(NextRecordedModel()) {}

ModelReply PrinterModel::Execute(std::uint8_t cmd, const std::string& data)
{
    Outcome o;
    // A number with no handler, or one this model lacks, leaves the state untouched and sets only
    // the invalid-command flag.
    if (Handler h = CommandTable().Find(cmd, s_.row))
        h(s_, data, o);
    else
        o.invalid = true;
    // Recorded in the journal and in the process's record under this model's number. The entry is
    // marked refused when the Outcome says the command was not carried out.
    journal_.push_back({cmd, data, !o.CarriedOut()});
    RecordCommand(recordNumber_, cmd, data, !o.CarriedOut());
    ModelReply r;
    r.data = std::move(o.reply);
    // Cut so that the reply's LEN, 0x2B + n, still fits in one byte.
    if (r.data.size() > static_cast<std::size_t>(MaxReplyData))
        r.data.resize(MaxReplyData);
    // Composed after the handler, so flags such as FiscReceiptOpen show the state the command left
    // behind.
    r.status = ComposeStatus(s_, o);
    r.busyMs = o.busyMs;
    return r;
}

ModelReply PrinterModel::Refuse(std::uint8_t cmd, const std::string& data)
{
    Outcome o;
    // No handler runs, so the state stays as it was; data stays empty and busyMs stays 0.
    o.Refuse();
    journal_.push_back({cmd, data, true});
    RecordCommand(recordNumber_, cmd, data, true);
    ModelReply r;
    r.status = ComposeStatus(s_, o);
    return r;
}

void PrinterModel::SetWallClock(std::function<std::int64_t()> source)
{
    // The civil time is read with the old source before the switch, so the printer's clock shows
    // the same time across the change.
    const std::int64_t civil = NowMs();
    s_.wall = std::move(source);
    s_.clockOffsetMs = civil - s_.wall();
}

void PrinterModel::MakeFiscalized(const std::string& sixChars, const std::string& pib)
{
    s_.SetIbfm(sixChars);
    s_.pib = pib;
    // Only the first call writes the fiscalization record; later calls change just the IBFM and
    // PIB.
    if (!s_.fiscalized) {
        s_.fiscalized = true;
        s_.WriteFiscalizationRecord();
    }
}

void PrinterModel::SetFirmware(const std::string& version, const std::string& checksum)
{
    s_.firmware = version;
    s_.checksum = checksum;
}

void PrinterModel::SetRemainingDailyReports(int n)
{
    // Each pass counts one more daily report and writes its record with the day's current totals.
    // When n is at or above the current count, nothing is written.
    while (s_.RemainingDailyReports() > n) {
        ++s_.zCount;
        s_.WriteDailyRecord();
    }
}

std::string PrinterModel::ModemParam(int i) const
{
    auto it = s_.modemActive.find(i);
    // A parameter never set here reads as an empty string.
    return it == s_.modemActive.end() ? std::string() : it->second;
}

std::string PrinterModel::PendingModemParam(int i) const
{
    auto it = s_.modemPending.find(i);
    return it == s_.modemPending.end() ? std::string() : it->second;
}

}  // namespace fpsim
