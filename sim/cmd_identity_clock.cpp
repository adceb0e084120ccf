// Identity, clock and status: who the printer is, what time it keeps, how it is.
#include "CommandFields.h"
#include "Dispatch.h"

namespace fpsim {

namespace {

void Cmd60ShiftHour(PrinterState& s, const std::string& d, Outcome& o)
{
    if (d != "0" && d != "1")
        return o.Syntax();
    if (s.receipt.open || s.nonFiscalOpen)
        return o.Refuse();
    s.clockOffsetMs += d == "1" ? 3600000 : -3600000;
}

void Cmd61SetClock(PrinterState& s, const std::string& d, Outcome& o)
{
    CivilTime t;
    if (!ParseDateTime(d, t))
        return o.Syntax();
    // The clock is set in service mode only, and a fiscalized printer never
    // goes back behind its last fiscal memory record.
    if (!s.serviceMode || s.receipt.open || (s.fiscalized && CivilToMs(t) < s.lastFmRecordMs))
        return o.Refuse();
    s.SetNow(t);
}

void Cmd62ReadClock(PrinterState& s, const std::string& d, Outcome& o)
{
    if (!d.empty())
        return o.Syntax();
    o.reply = s.NowText();
}

void Cmd71Diagnostic(PrinterState& s, const std::string& d, Outcome& o)
{
    if (d.size() > 1)
        return o.Syntax();
    if (!s.CanPrint())
        return o.Unprinted();
    o.busyMs = s.reportBusyMs;
}

void Cmd74Status(PrinterState&, const std::string& d, Outcome& o)
{
    // "W" waits for the printing to end, which here has always ended.
    if (!d.empty() && d != "W" && d != "X")
        o.Syntax();
}

void Cmd90DeviceInfo(PrinterState& s, const std::string& d, Outcome& o)
{
    if (!d.empty() && d != "1")
        return o.Syntax();
    // Switches, then the maker's serial number of the device.
    const std::string serial = std::string("SN") + (*s.row.letters ? s.row.letters : "XX") + "004711";
    o.reply = s.firmware + "," + s.checksum + ",00100000," + serial + "," + s.ibfm;
}

}  // namespace

void RegisterIdentityClock(DispatchTable& t)
{
    t.Add(60, Cmd60ShiftHour);
    t.Add(61, Cmd61SetClock);
    t.Add(62, Cmd62ReadClock);
    t.Add(71, Cmd71Diagnostic);
    t.Add(74, Cmd74Status);
    t.Add(90, Cmd90DeviceInfo);
}

}  // namespace fpsim
