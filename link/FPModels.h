#pragma once
// What sets the printer models apart: one row per model in FPType order,
// every per-model fact in its own column. The windows, the jobs, fpctl, the
// printer search and the diagnostic report all read this table.

// What a model does about articles that the walk through the table misses.
enum class ArticleSweep {
    None,         // nothing
    EveryNumber,  // delete every number from 2 to the article count, checking the count now and then
    Halving,      // find the highest article by halving the range, delete around it; a few rounds
};

struct FPModelInfo {
    const char* listText;  // as the model list shows it
    const char* letters;   // letter code: file names, the start of the IBFM in Latin ("" for OTHER)
    // The IBFM's first two bytes as the printer keeps them (Cyrillic letters,
    // code page 1251); nullptr when the model has none of its own.
    const char* ibfmLetters;
    int baudRate;          // serial line speed
    bool hasGprs;          // main-menu key 4 opens the GPRS menu
    int articleCount;      // highest article (PLU) number the model keeps; the sweep's end
    ArticleSweep sweep;    // what the article deletion does after its walk
    bool gtp;              // keeps the next inspection date and prints its report (command 34)
    bool printSample;      // prints the new header or logo when told to (command 41)
    // Why this tool does not fiscalize the model (nor write its IBFM);
    // nullptr when it does.
    const char* fiscalizationRefusal;
    bool anyFirmware;      // no firmware gate and no diagnostic report (a printer the tool does not know)
};

inline constexpr int FPModelCount = 5;
inline constexpr FPModelInfo FPModels[FPModelCount] = {
    {"FP-550 (AG)", "AG", "\xC0\xC3" /* АГ */, 19200, false, 65023, ArticleSweep::EveryNumber, false, false, nullptr,
     false},
    {"FP-550+ (SJ)", "SJ", "\xD1\xA3" /* СЈ */, 19200, false, 65023, ArticleSweep::EveryNumber, false, false, nullptr,
     false},
    {"FP-600 (SG)", "SG", "\xD1\xC3" /* СГ */, 57600, true, 81000, ArticleSweep::Halving, true, true, nullptr, false},
    {"GP-550 (AJ)", "AJ", "\xC0\xA3" /* АЈ */, 19200, false, 65023, ArticleSweep::None, false, false,
     "Proizvodjac ne dozvoljava fiskalizaciju mimo svog programa!", false},
    {"OTHER", "", nullptr, 19200, false, 65023, ArticleSweep::None, false, false,
     "Za izabrani tip stampaca ( OTHER ) nije dozvoljena fiskalizacija!", true},
};

// The row of an FPType; an index outside the table is treated as OTHER.
inline const FPModelInfo& FPModelOf(int fpType)
{
    return FPModels[(fpType >= 0 && fpType < FPModelCount) ? fpType : FPModelCount - 1];
}

// Whether the tool fiscalizes the model and writes its IBFM.
constexpr bool Fiscalizes(const FPModelInfo& m)
{
    return m.fiscalizationRefusal == nullptr;
}
