// Receipts (fiscal and non-fiscal) and the reports.
#include "CommandFields.h"
#include "Dispatch.h"

#include <algorithm>
#include <cctype>

namespace fpsim {

namespace {

void Cmd38OpenNonFiscal(PrinterState& s, const std::string& d, Outcome& o)
{
    if (!d.empty())
        return o.Syntax();
    if (s.receipt.open || s.nonFiscalOpen)
        return o.Refuse();
    if (!s.CanPrint())
        return o.Unprinted();
    s.nonFiscalOpen = true;
    o.reply = std::to_string(s.allReceipts + 1);
}

void Cmd42NonFiscalText(PrinterState& s, const std::string& d, Outcome& o)
{
    if (!s.nonFiscalOpen)
        return o.Refuse();
    if (d.size() > 46)
        return o.Syntax();
    if (!s.CanPrint())
        return o.Unprinted();
}

void Cmd39CloseNonFiscal(PrinterState& s, const std::string& d, Outcome& o)
{
    if (!d.empty())
        return o.Syntax();
    if (!s.nonFiscalOpen)
        return o.Refuse();
    if (!s.CanPrint())
        return o.Unprinted();
    s.nonFiscalOpen = false;
    o.reply = std::to_string(++s.allReceipts);
}

void Cmd48OpenReceipt(PrinterState& s, const std::string& d, Outcome& o)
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
    if (s.receipt.open || s.nonFiscalOpen || pwd != s.operatorPassword || s.RemainingDailyReports() == 0)
        return o.Refuse();
    if (!s.CanPrint())
        return o.Unprinted();
    s.receipt = PrinterState::ReceiptState();
    s.receipt.open = true;
    ++s.allReceipts;
    ++s.fiscalReceipts;
    o.reply = std::to_string(s.allReceipts) + "," + std::to_string(s.fiscalReceipts);
}

void Cmd52Sale(PrinterState& s, const std::string& d, Outcome& o)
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
    if (!s.receipt.open || s.receipt.paid > 0)
        return o.Refuse();
    // Selling needs the customer to see the price.
    if (!s.displayConnected) {
        o.general = true;
        return;
    }
    auto it = s.articles.find(static_cast<int>(plu));
    if (it == s.articles.end() || !s.taxOn[it->second.tax])
        return o.Refuse();
    Article& a = it->second;
    const std::int64_t value = (a.price * qty + 500) / 1000;
    // Only what this receipt sold can be voided.
    if (isVoid && s.receipt.qty[it->first] < qty)
        return o.Refuse();
    if (!isVoid && s.receipt.amount + value > 99999999999LL) {
        o.overflow = true;
        return o.Refuse();
    }
    if (!s.CanPrint())
        return o.Unprinted();
    const std::int64_t sign = isVoid ? -1 : 1;
    ++s.receipt.items;
    s.receipt.hasSales = true;
    s.receipt.amount += sign * value;
    (isVoid ? s.receipt.voids : s.receipt.sales) += value;
    s.receipt.byTax[a.tax] += sign * value;
    s.receipt.qty[it->first] += sign * qty;
    a.soldMilli += sign * qty;
    a.turnover += value;
    o.reply = "P," + std::to_string(s.receipt.amount);
}

void Cmd53Payment(PrinterState& s, const std::string& d, Outcome& o)
{
    if (!s.receipt.open)
        return o.Refuse();
    std::int64_t pay = s.receipt.amount - s.receipt.paid;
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
    if (!s.CanPrint())
        return o.Unprinted();
    s.receipt.paid += std::max<std::int64_t>(pay, 0);
    if (s.receipt.paid >= s.receipt.amount)
        o.reply = "D," + std::to_string(s.receipt.paid - s.receipt.amount);
    else
        o.reply = "R," + std::to_string(s.receipt.amount - s.receipt.paid);
}

void Cmd56CloseReceipt(PrinterState& s, const std::string& d, Outcome& o)
{
    if (!d.empty())
        return o.Syntax();
    if (!s.receipt.open)
        return o.Refuse();
    if (!s.CanPrint())
        return o.Unprinted();
    // What is still unpaid is taken as cash.
    ++s.receiptsToday;
    s.salesToday += s.receipt.sales;
    s.voidsToday += s.receipt.voids;
    for (int i = 0; i < PrinterState::TaxGroups; ++i)
        s.taxToday[i] += s.receipt.byTax[i];
    s.receipt = PrinterState::ReceiptState();
    o.reply = std::to_string(s.allReceipts) + "," + std::to_string(s.fiscalReceipts);
}

void Cmd76ReceiptStatus(PrinterState& s, const std::string& d, Outcome& o)
{
    if (!d.empty() && d != "T")
        return o.Syntax();
    o.reply = std::string(s.receipt.open ? "1" : "0") + "," + std::to_string(s.receiptsToday) + "," +
              std::to_string(s.salesToday) + "," + std::to_string(s.voidsToday);
}

void Cmd103ReceiptInfo(PrinterState& s, const std::string& d, Outcome& o)
{
    if (!d.empty())
        return o.Syntax();
    o.reply = std::string(s.receipt.open && s.receipt.hasSales ? "1" : "0") + "," + std::to_string(s.receipt.amount) +
              "," + std::to_string(s.receipt.paid) + "," + std::to_string(s.receipt.items);
}

void Cmd64LastReport(PrinterState& s, const std::string& d, Outcome& o)
{
    if (!d.empty())
        return o.Syntax();
    o.reply = std::to_string(s.zCount) + "," + s.lastZDate;
}

void Cmd69DailyReport(PrinterState& s, const std::string& d, Outcome& o)
{
    // "0" closes the day (Z), "2" reports without closing (X); an optional
    // letter says whether the article totals are cleared.
    if (d.empty() || d.size() > 2 || (d[0] != '0' && d[0] != '2') ||
        (d.size() == 2 && d[1] != 'A' && d[1] != 'N'))
        return o.Syntax();
    if (s.receipt.open || s.nonFiscalOpen)
        return o.Refuse();
    const bool close = d[0] == '0';
    if (close && s.fiscalized && s.RemainingDailyReports() == 0)
        return o.Refuse();
    if (!s.CanPrint())
        return o.Unprinted();
    o.busyMs = s.reportBusyMs;
    if (!close) {
        o.reply = std::to_string(s.zCount + 1) + "," + std::to_string(s.salesToday) + "," + std::to_string(s.voidsToday);
        return;
    }
    ++s.zCount;
    s.lastZDate = DateText(s.Now());
    if (s.fiscalized)
        s.WriteDailyRecord();
    o.reply = std::to_string(s.zCount) + "," + std::to_string(s.salesToday) + "," + std::to_string(s.voidsToday);
    s.receiptsToday = 0;
    s.salesToday = s.voidsToday = 0;
    s.taxToday.fill(0);
    if (d.size() < 2 || d[1] == 'A') {
        for (auto& [plu, a] : s.articles) {
            a.soldMilli = 0;
            a.turnover = 0;
        }
    }
}

void Cmd73FmReport(PrinterState& s, const std::string& d, Outcome& o)
{
    const auto f = Split(d, ',');
    long long from = 0, to = 0, opt = 0;
    if (f.size() != 3 || f[0].size() > 4 || f[1].size() > 4 || !ParseInt(f[0], from) || !ParseInt(f[1], to) ||
        !ParseInt(f[2], opt) || from < 1 || from > to || opt > 2)
        return o.Syntax();
    if (!s.CanPrint())
        return o.Unprinted();
    o.busyMs = s.reportBusyMs;
}

void Cmd79PeriodicReport(PrinterState& s, const std::string& d, Outcome& o)
{
    const auto f = Split(d, ',');
    CivilTime a, b;
    if (f.size() != 2 || !ParseDate(f[0], false, a) || !ParseDate(f[1], false, b) || CivilToMs(a) > CivilToMs(b))
        return o.Syntax();
    if (!s.CanPrint())
        return o.Unprinted();
    o.busyMs = s.reportBusyMs;
}

void Cmd111SoldArticles(PrinterState& s, const std::string& d, Outcome& o)
{
    if (d.size() != 1 || d[0] < '0' || d[0] > '2')
        return o.Syntax();
    if (!s.CanPrint())
        return o.Unprinted();
    o.busyMs = s.reportBusyMs;
}

}  // namespace

void RegisterReceiptsReports(DispatchTable& t)
{
    t.Add(38, Cmd38OpenNonFiscal);
    t.Add(39, Cmd39CloseNonFiscal);
    t.Add(42, Cmd42NonFiscalText);
    t.Add(48, Cmd48OpenReceipt);
    t.Add(52, Cmd52Sale);
    t.Add(53, Cmd53Payment);
    t.Add(56, Cmd56CloseReceipt);
    t.Add(64, Cmd64LastReport);
    t.Add(69, Cmd69DailyReport);
    t.Add(73, Cmd73FmReport);
    t.Add(76, Cmd76ReceiptStatus);
    t.Add(79, Cmd79PeriodicReport);
    t.Add(103, Cmd103ReceiptInfo);
    t.Add(111, Cmd111SoldArticles);
}

}  // namespace fpsim
