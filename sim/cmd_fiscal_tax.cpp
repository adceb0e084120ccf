// Fiscal data: fiscalization, IBFM, PIB, tax groups and rates, the next
// inspection date.
#include "CommandFields.h"
#include "Dispatch.h"

#include <algorithm>

namespace fpsim {

namespace {

constexpr int FmTaxRecords = PrinterState::FmTaxRecords;
constexpr int TaxGroups = PrinterState::TaxGroups;

void Cmd34Gtp(PrinterState& s, const std::string& d, Outcome& o)
{
    // The report prints when it can; the status flags tell when it cannot.
    if (d == "P")
        return;
    CivilTime t;
    if (!ParseDate(d, true, t))
        return o.Syntax();
    // The next inspection lies in the future.
    if (DaysFromCivil(t.year, t.month, t.day) <= DaysFromCivil(s.Now().year, s.Now().month, s.Now().day))
        return o.Refuse();
    // Keeps the text as sent.
    s.gtp = d;
}

void Cmd72Fiscalize(PrinterState& s, const std::string& d, Outcome& o)
{
    // The data must equal the eight characters staged by 91 and committed by 92.
    if (d.size() != 8)
        return o.Syntax();
    bool anyTax = std::any_of(s.taxOn.begin(), s.taxOn.end(), [](bool b) { return b; });
    // Refused when already fiscalized, with no committed or a different IBFM, a PIB of zeros or
    // not all digits, no tax group on, a receipt or non-fiscal receipt open, or the day not
    // cleared.
    if (s.fiscalized || !s.ibfmProgrammed || d != s.ibfm || s.pib == "000000000" || !AllDigits(s.pib) ||
        !anyTax || s.receipt.open || s.nonFiscalOpen || !s.DayClear())
        return o.Refuse();
    // Checked only after every refusal, so a printer out of paper still refuses a wrong IBFM
    // rather than reporting Unprinted.
    if (!s.CanPrint())
        return o.Unprinted();
    s.fiscalized = true;
    s.WriteFiscalizationRecord();
    o.busyMs = s.reportBusyMs;
}

void Cmd83TaxGroups(PrinterState& s, const std::string& d, Outcome& o)
{
    // Empty data reads: decimals field, group mask, then each rate, which the printer keeps in
    // hundredths.
    if (d.empty()) {
        o.reply = s.taxDecimals + "," + s.TaxMask();
        for (int r : s.taxRate)
            o.reply += "," + Fixed(r, 2);
        return;
    }
    const auto f = Split(d, ',');
    // Exactly TaxGroups + 2 fields: up to two digits of decimals, a mask of TaxGroups characters
    // each '0' or '1', then one rate per group.
    if (f.size() != 2 + TaxGroups || !AllDigits(f[0]) || f[0].size() > 2 || f[1].size() != TaxGroups ||
        f[1].find_first_not_of("01") != std::string::npos)
        return o.Syntax();
    std::array<int, TaxGroups> rates{};
    for (int i = 0; i < TaxGroups; ++i) {
        long long r = 0;
        // Rates above 9999 hundredths are a syntax error.
        if (!ParseFixed(f[2 + i], 2, r) || r > 9999)
            return o.Syntax();
        rates[i] = static_cast<int>(r);
    }
    // Rates change only between two days, and the fiscal memory keeps a
    // limited number of changes.
    if (s.receipt.open || s.nonFiscalOpen || !s.DayClear() || (s.fiscalized && s.fmTaxRecords >= FmTaxRecords))
        return o.Refuse();
    s.taxDecimals = f[0];
    s.SetTaxGroups(f[1], rates);
    // Before fiscalization a change is free and leaves no record; after it, each change counts
    // toward FmTaxRecords.
    if (s.fiscalized)
        s.WriteTaxRecord();
}

void Cmd91IbfmStage(PrinterState& s, const std::string& d, Outcome& o)
{
    // "8," + the model's two prefix bytes + six digits
    if (d.size() != 10 || d.compare(0, 2, "8,") != 0 || !AllDigits(d.substr(4)))
        return o.Syntax();
    if (s.fiscalized || static_cast<std::uint8_t>(d[2]) != s.row.prefix[0] ||
        static_cast<std::uint8_t>(d[3]) != s.row.prefix[1])
        return o.Refuse();
    // Keeps the prefix bytes and six digits, eight characters, until 92 commits them.
    s.pendingIbfm = d.substr(2);
}

void Cmd92IbfmCommit(PrinterState& s, const std::string& d, Outcome& o)
{
    // Only the form of the eight digits is checked; what becomes the IBFM is the value staged by
    // 91.
    if (d.size() != 8 || !AllDigits(d))
        return o.Syntax();
    // Without a staged value the commit is refused; committing clears it, so a second 92 is
    // refused too.
    if (s.fiscalized || s.pendingIbfm.empty())
        return o.Refuse();
    s.ibfm = s.pendingIbfm;
    s.pendingIbfm.clear();
    s.ibfmProgrammed = true;
}

void Cmd97TaxRates(PrinterState& s, const std::string& d, Outcome& o)
{
    if (!d.empty())
        return o.Syntax();
    // Only the rates, comma-joined, without 83's decimals field and mask.
    for (int i = 0; i < TaxGroups; ++i)
        o.reply += (i ? "," : "") + Fixed(s.taxRate[i], 2);
}

void Cmd98SetPib(PrinterState& s, const std::string& d, Outcome& o)
{
    if (d.size() != 9 || !AllDigits(d))
        return o.Syntax();
    if (s.fiscalized)
        return o.Refuse();
    s.pib = d;
}

void Cmd99ReadPib(PrinterState& s, const std::string& d, Outcome& o)
{
    if (!d.empty())
        return o.Syntax();
    // The field is twelve characters wide.
    o.reply = s.pib;
    // Padded with spaces to twelve, so a nine-digit PIB gets three; a longer one is not cut.
    o.reply.resize(std::max<std::size_t>(s.pib.size(), 12), ' ');
}

}  // namespace

void RegisterFiscalTax(DispatchTable& t)
{
    t.Add(34, Cmd34Gtp, &ModelRow::gtp);
    t.Add(72, Cmd72Fiscalize);
    t.Add(83, Cmd83TaxGroups);
    t.Add(91, Cmd91IbfmStage);
    t.Add(92, Cmd92IbfmCommit);
    t.Add(97, Cmd97TaxRates);
    t.Add(98, Cmd98SetPib);
    t.Add(99, Cmd99ReadPib);
}

}  // namespace fpsim
