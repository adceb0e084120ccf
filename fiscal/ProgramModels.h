#pragma once
// What the programming windows (header lines, settings menu, logo) do
// differently per printer model: one row per model, in FPType order.
struct ProgramModelRow {
    bool gtp;          // keeps the next inspection date and prints its report (command 34)
    bool printSample;  // prints the new header or logo when told to (command 41)
};

inline constexpr ProgramModelRow ProgramModels[] = {
    {false, false},  // FP-550 (AG)
    {false, false},  // FP-550+ (SJ)
    {true, true},    // FP-600 (SG)
    {false, false},  // GP-550 (AJ)
    {false, false},  // OTHER
};

// The row of the model chosen at start; an unknown index counts as OTHER.
const ProgramModelRow& ProgramModel();
