#pragma once
// Numbered advice texts in Serbian, English and Hungarian.
#include "AnsiString.h"

class Msg {
public:
    static constexpr int Size = 100;

    Msg();

    int Count = Size;
    AnsiString Srb[Size];
    AnsiString Eng[Size];
    AnsiString Hun[Size];
    AnsiString Lang = "SRB";

    // The text of index in the current language; a missing English or
    // Hungarian text falls back to the Serbian one.
    AnsiString GetText(int index) const;
};

// The one catalogue, ready before any window is created.
extern Msg* MsgTable;
