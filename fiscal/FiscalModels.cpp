/*
 * Answers per-model questions from the model table: which IBFM letters a printer type writes, and
 * whether an IBFM's first two letters name any model this tool fiscalizes.
 */
#include "FiscalModels.h"

#include "Codepage.h"
#include "FPModels.h"

FiscalModelRow FiscalModelOf(int fpType)
{
    const FPModelInfo& m = FPModelOf(fpType);
    return {Fiscalizes(m) ? m.ibfmLetters : nullptr, m.fiscalizationRefusal};
}

bool HasFiscalIbfmPrefix(const AnsiString& ibfm)
{
    const AnsiString letters = ibfm.substr(0, 2);
    for (const FPModelInfo& m : FPModels)
        if (Fiscalizes(m) && m.ibfmLetters && SameTextAnsi(letters, m.ibfmLetters))
            return true;
    return false;
}
