// The GPRS modem (125, 126), on the models that carry one.
#include "CommandFields.h"
#include "Dispatch.h"

namespace fpsim {

namespace {

void Cmd125Signal(PrinterState& s, const std::string& d, Outcome& o)
{
    if (d == "S1") {
        s.sampling = true;
    } else if (d == "S0") {
        s.sampling = false;
    } else if (d == "R") {
        if (!s.sampling)
            return o.Refuse();
        o.reply = "P," + (s.signal.empty() ? std::string("0") : s.signal[s.signalIndex++ % s.signal.size()]);
    } else {
        o.Syntax();
    }
}

void Cmd126Modem(PrinterState& s, const std::string& d, Outcome& o)
{
    if (d == "S") {
        o.reply = std::string("P,") + (s.modemReady ? "1" : "0");
        return;
    }
    if (d.size() < 2 || d[1] != ',')
        return o.Syntax();
    const std::string value = d.substr(2);
    if (d[0] == 'C') {
        if (value == "reset") {
            s.modemPending.clear();
            s.modemReady = false;
        } else if (value == "config") {
            s.modemActive = s.modemPending;
            s.modemReady = true;
        } else if (value == "init") {
            s.modemReady = true;
        } else {
            return o.Syntax();
        }
    } else if (d[0] >= '0' && d[0] <= '9') {
        if (value.size() > 64)
            return o.Syntax();
        s.modemPending[d[0] - '0'] = value;
    } else {
        return o.Syntax();
    }
}

}  // namespace

void RegisterModem(DispatchTable& t)
{
    t.Add(125, Cmd125Signal, &ModelRow::gprs);
    t.Add(126, Cmd126Modem, &ModelRow::gprs);
}

}  // namespace fpsim
