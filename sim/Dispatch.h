#pragma once
// What the command family files (cmd_*.cpp) share: the outcome of one
// command, the handler type and the one table from command number to handler.
//
// A new command goes into its family's file: write the handler there and add
// one line to that family's Register function. A new family is a new file
// with its Register function, declared below and listed once in
// PrinterModel.cpp.
#include <array>
#include <string>

#include "PrinterModel.h"

namespace fpsim {

// What one command did, as the status flags will tell it.
struct Outcome {
    std::string reply;
    bool syntax = false, invalid = false, refused = false, general = false, overflow = false;
    // Not carried out because the printer cannot print now; the paper and
    // mechanism flags say why, no flag of the command's own.
    bool unprinted = false;
    int busyMs = 0;

    void Syntax() { syntax = true; }
    void Refuse() { refused = true; }
    void Unprinted() { unprinted = true; }
    bool CarriedOut() const { return !(syntax || invalid || refused || general || overflow || unprinted); }
};

using Handler = void (*)(PrinterState& s, const std::string& data, Outcome& o);

class DispatchTable {
public:
    // Registers the handler of one command. A command only some models know
    // names the row's flag for it (&ModelRow::gprs); on the other models it
    // is an unknown command. A number registered twice throws: two families
    // claim the same command.
    void Add(int cmd, Handler handler, bool ModelRow::*needs = nullptr);
    // The handler this model uses for cmd, nullptr for an unknown command.
    Handler Find(int cmd, const ModelRow& row) const;

private:
    struct Entry {
        Handler handler = nullptr;
        bool ModelRow::*needs = nullptr;
    };
    std::array<Entry, 256> entries_{};
};

// The command families, one file each.
void RegisterIdentityClock(DispatchTable& t);      // cmd_identity_clock.cpp
void RegisterFiscalTax(DispatchTable& t);          // cmd_fiscal_tax.cpp
void RegisterReceiptsReports(DispatchTable& t);    // cmd_receipts_reports.cpp
void RegisterArticles(DispatchTable& t);           // cmd_articles.cpp
void RegisterMemoryLogoDisplay(DispatchTable& t);  // cmd_memory_logo_display.cpp
void RegisterModem(DispatchTable& t);              // cmd_modem.cpp

// The table with every family in it, built on first use.
const DispatchTable& CommandTable();

}  // namespace fpsim
