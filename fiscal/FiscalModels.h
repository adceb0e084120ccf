#pragma once
// What the fiscal windows do differently per printer model, read from the
// model table (FPModels.h).
#include "AnsiString.h"

struct FiscalModelRow {
    // The IBFM's two model letters as the printer keeps them (code page
    // 1251 bytes); nullptr when this tool does not write the model's IBFM.
    const char* ibfmPrefix;
    // Why this tool does not fiscalize the model; nullptr when it does.
    const char* fiscalizationRefusal;
};

// The row of an FPType; an index outside the table is treated as OTHER.
FiscalModelRow FiscalModelOf(int fpType);

// Whether the IBFM begins with the model letters of a printer this tool
// fiscalizes (any of them, whatever model was chosen), letter case ignored.
bool HasFiscalIbfmPrefix(const AnsiString& ibfm);
