// Fiscal memory, header lines and logo, customer display, drawer and paper.
#include "CommandFields.h"
#include "Dispatch.h"

#include <cctype>
#include <cstdlib>

namespace fpsim {

namespace {

constexpr int FmSize = PrinterState::FmSize;
constexpr int LogoHexDigits = PrinterState::LogoHexDigits;
constexpr int LogoRows = PrinterState::LogoRows;

void Cmd68Remaining(PrinterState& s, const std::string& d, Outcome& o)
{
    if (!d.empty())
        return o.Syntax();
    o.reply = std::to_string(s.RemainingDailyReports()) + "," + std::to_string(s.row.dailyCapacity);
}

void Cmd116ReadFm(PrinterState& s, const std::string& d, Outcome& o)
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
    const long first = addr / PrinterState::FmBlockSize, last = (addr + count - 1) / PrinterState::FmBlockSize;
    for (long block = first; block <= last; ++block)
        if (s.fmUnreadableBlocks.count(static_cast<int>(block))) {
            o.general = true;
            return;
        }
    static const char hex[] = "0123456789ABCDEF";
    o.reply.reserve(static_cast<std::size_t>(count) * 2);
    for (long long i = 0; i < count; ++i) {
        const std::uint8_t b = s.fm[static_cast<std::size_t>(addr + i)];
        o.reply += hex[b >> 4];
        o.reply += hex[b & 15];
    }
}

void Cmd41Confirm(PrinterState&, const std::string& d, Outcome& o)
{
    // Prints the programmed header and logo as a sample.
    if (!d.empty())
        return o.Syntax();
}

void Cmd43Settings(PrinterState& s, const std::string& d, Outcome& o)
{
    if (d.empty())
        return o.Syntax();
    const char c = d[0];
    if (c == 'I') {
        if (d.size() == 2 && d[1] >= '0' && d[1] <= '9') {
            o.reply = s.header[d[1] - '0'];
            return;
        }
        if (d == "IL") {
            o.reply = s.logoOn ? "1" : "0";
            return;
        }
        return o.Syntax();
    }
    if (c == 'L') {
        if (d == "L0" || d == "L1")
            s.logoOn = d[1] == '1';
        else
            o.Syntax();
        return;
    }
    if (c >= '0' && c <= '9') {
        std::string text = d.substr(1);
        if (text.size() > 36)
            return o.Syntax();
        if (s.receipt.open || s.nonFiscalOpen)
            return o.Refuse();
        s.header[c - '0'] = text;
        return;
    }
    o.Syntax();
}

void Cmd115LogoRow(PrinterState& s, const std::string& d, Outcome& o)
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
    s.logo[row] = hex;
}

void Cmd35DisplayLower(PrinterState& s, const std::string& d, Outcome& o)
{
    if (!s.displayConnected) {
        o.general = true;
        return;
    }
    s.displayLower = d.substr(0, 20);
}

void Cmd47DisplayUpper(PrinterState& s, const std::string& d, Outcome& o)
{
    if (!s.displayConnected) {
        o.general = true;
        return;
    }
    s.displayUpper = d.substr(0, 20);
}

void Cmd106Drawer(PrinterState& s, const std::string& d, Outcome& o)
{
    long long ms = 0;
    if (!ParseInt(d, ms) || ms < 1 || ms > 255)
        return o.Syntax();
    ++s.drawerOpenings;
    s.lastDrawerPulse = static_cast<int>(ms);
}

void Cmd44Feed(PrinterState& s, const std::string& d, Outcome& o)
{
    const auto f = Split(d, ',');
    long long lines = 0, which = 1;
    if (f.size() > 2 || !ParseInt(f[0], lines) || lines < 1 || lines > 99)
        return o.Syntax();
    if (f.size() == 2 && (!ParseInt(f[1], which) || which < 1 || which > 3))
        return o.Syntax();
    if (!s.CanPrint())
        return o.Unprinted();
}

void Cmd45Cut(PrinterState& s, const std::string& d, Outcome& o)
{
    if (!d.empty())
        return o.Syntax();
    if (!s.CanPrint())
        return o.Unprinted();
}

}  // namespace

void RegisterMemoryLogoDisplay(DispatchTable& t)
{
    t.Add(35, Cmd35DisplayLower);
    t.Add(41, Cmd41Confirm);
    t.Add(43, Cmd43Settings);
    t.Add(44, Cmd44Feed);
    t.Add(45, Cmd45Cut);
    t.Add(47, Cmd47DisplayUpper);
    t.Add(68, Cmd68Remaining);
    t.Add(106, Cmd106Drawer);
    t.Add(115, Cmd115LogoRow);
    t.Add(116, Cmd116ReadFm);
}

}  // namespace fpsim
