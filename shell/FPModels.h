#pragma once
// What sets the printer models apart, one row per model in FPType order.
struct FPModelInfo {
    const char* listText;  // as the model list shows it
    const char* letters;   // letter code, the start of the IBFM ("" for OTHER)
    int baudRate;          // serial line speed
    bool hasGprs;          // main-menu key 4 opens the GPRS menu
    bool anyFirmware;      // no firmware gate and no diagnostic report (a printer the tool does not know)
    int articleCount;      // highest article (PLU) number the model keeps
};

inline constexpr int FPModelCount = 5;
inline constexpr FPModelInfo FPModels[FPModelCount] = {
    {"FP-550 (AG)", "AG", 19200, false, false, 65023}, {"FP-550+ (SJ)", "SJ", 19200, false, false, 65023},
    {"FP-600 (SG)", "SG", 57600, true, false, 81000},  {"GP-550 (AJ)", "AJ", 19200, false, false, 65023},
    {"OTHER", "", 19200, false, true, 65023},
};

// The row of an FPType; an index outside the table is treated as OTHER.
inline const FPModelInfo& FPModelOf(int fpType)
{
    return FPModels[(fpType >= 0 && fpType < FPModelCount) ? fpType : FPModelCount - 1];
}
