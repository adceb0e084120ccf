#pragma once
// Connecting to and identifying the printer (probe, clock, display, firmware
// gate, PIB) and sending the diagnostic report, with what the windows show.
#include <string>

#include "DiagRecord.h"

class CommandLayer;
class Dialogs;
class HttpClient;
namespace PrinterRead {
struct Identity;
}

// Command 90 "1" sent directly (a failure raises nothing); true when the
// identification (field 0 "," field 1) is one of the supported ones, letter
// case ignored. Otherwise shows "Pogresan firmware: " + identification.
// The identification read, with the IBFM of the same reply, is also given
// in identity, when asked for.
bool CheckFirmware(CommandLayer& fp, Dialogs& dialogs, PrinterRead::Identity* identity = nullptr);

// Probe, clock, display, firmware gate, PIB and diagnostic report, then the
// clock-and-display message. What it read (model, fiscalized, clock
// difference, firmware, IBFM, PIB, tax groups) goes into the visit journal. A model that takes any firmware ("OTHER")
// skips the firmware gate and the report. A refused firmware asks the application to end.
void IdentifyFP(CommandLayer& fp, Dialogs& dialogs, int fpType, const std::string& portName, HttpClient& diagClient);

// Gathers, logs and posts one report. A log that cannot be read or written
// throws (nothing is posted then); every failure of the post is swallowed.
// Returns the report.
DiagRecord FPDiag(CommandLayer& fp, const std::string& portName, HttpClient& client);
