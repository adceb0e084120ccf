#pragma once
// The printer's identity, its header lines and its tax groups, read in one
// way wherever they are needed: each reader sends its command through the
// command layer's reporting send (nothing raises, no prompt, nothing ends
// the run: the caller decides) and parses the reply here. The parsers read
// the last reply, so a caller on the raising path (named commands, value
// reads with their alerts) keeps that path and still parses the same way.
#include <array>

#include "AnsiString.h"
#include "CommandLayer.h"

namespace PrinterRead {

inline constexpr int HeaderLineCount = 10;  // 43 "I0".."I9": header lines, then footer lines
inline constexpr int TaxGroupCount = 9;
using TaxRates = std::array<AnsiString, TaxGroupCount>;

// One reported read: how the exchange went and what its reply says. After a
// failed exchange the reply is empty and so is every value parsed from it
// (the firmware id is then ",").
template <typename Value>
struct Reading {
    SendResult sent;
    Value value{};
    bool Ok() const { return sent.Ok(); }
};

// Command 90 "1": the firmware id and the IBFM come in the same reply.
struct Identity {
    AnsiString firmware;  // field 0 "," field 1
    AnsiString ibfm;      // field 4, in the printer's code page 1251
};

// Command 62: the clock, and the status that comes with it.
struct Clock {
    double time = 0;  // days since 30 December 1899; 0 when the reply holds no valid clock
    bool fiscalized = false;
};

// ---- the last reply ----
AnsiString FirmwareOf(CommandLayer& fp);          // after 90
AnsiString IbfmOf(CommandLayer& fp);              // after 90
Identity IdentityOf(CommandLayer& fp);            // after 90
AnsiString PibOf(CommandLayer& fp);               // after 99: field 0's first nine characters
double ClockOf(const CommandLayer& fp);           // after 62
AnsiString TaxMaskOf(CommandLayer& fp);           // after 83: field 1, "1" for each enabled group
TaxRates TaxRatesOf(CommandLayer& fp);            // after 97: fields 0 to 8, as the printer sends them
AnsiString HeaderLineOf(const CommandLayer& fp);  // after 43 "I<n>": the line's bytes as it holds them

// Command 43's data that reads line n ("I0".."I9").
AnsiString HeaderReadData(int line);

// ---- reported reads: one exchange each ----
Reading<Identity> ReadIdentity(CommandLayer& fp);                // 90 "1"
Reading<AnsiString> ReadPib(CommandLayer& fp);                   // 99
Reading<Clock> ReadClock(CommandLayer& fp);                      // 62
Reading<AnsiString> ReadTaxMask(CommandLayer& fp);               // 83
Reading<TaxRates> ReadTaxRates(CommandLayer& fp);                // 97
Reading<AnsiString> ReadHeaderLine(CommandLayer& fp, int line);  // 43 "I<line>"

}  // namespace PrinterRead
