/*
 * Caption tables for the six status bytes, looked up by byte and bit; each lookup checks its
 * bounds and returns "" outside the tables.
 */
#include "StatusFlags.h"

namespace {

// Captions of the status flags, by byte and bit; the group caption heads each byte.
const char* const groupCaptions[6] = {"0 - General", "1 - General", "2 - General",
                                      "3 - Switches", "4 - FiscalMemory", "5 - FiscalMem"};
// Rows are bytes 0 to 5 and columns bits 0 to 5, so bits 6 and 7 of a byte have no caption.
const char* const flagCaptions[6][6] = {
    {"#SyntaxError", "#InvalidCmd", "DateTime Not Set", "Display Not Conn", "#PrintingMech", "GeneralError#"},
    {"MathOverflow", "#ExecDisable", "#EmergencyClr", "#3 NotUsed", "#RamDestroyed", "CoverOpen"},
    {"#NoPaper", "PaperNearEnd", "NoPaperJrnl", "FiscReceiptOpen", "PapNearEndJrnl", "NonFiscOpen"},
    {"1-AutoCut", "Jrnl 100% height", "TransparentDsp", "Baud Low", "4 NotUsed", "5 NotUsed"},
    {"*FMWriteError", "1 NotUsed", "NoFModule", "FMem <50", "*FMemFull", "FMemAll*"},
    {"*FMemRO", "FMemFrmt", "*2 NotUsed", "IsFiscalized", "TaxProgramm", "SerialProgramm"},
};

}  // namespace

const char* StatusFlagCaption(int byte, int bit)
{
    return byte >= 0 && byte < 6 && bit >= 0 && bit < 6 ? flagCaptions[byte][bit] : "";
}

const char* StatusGroupCaption(int byte)
{
    return byte >= 0 && byte < 6 ? groupCaptions[byte] : "";
}
