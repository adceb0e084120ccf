#include "FiscalModels.h"

#include "Codepage.h"

namespace {
// FPType order: FP-550 (AG), FP-550+ (SJ), FP-600 (SG), GP-550 (AJ), OTHER.
constexpr FiscalModelRow rows[] = {
    {"\xC0\xC3", nullptr},  // АГ
    {"\xD1\xA3", nullptr},  // СЈ
    {"\xD1\xC3", nullptr},  // СГ
    {nullptr, "Proizvodjac ne dozvoljava fiskalizaciju mimo svog programa!"},
    {nullptr, "Za izabrani tip stampaca ( OTHER ) nije dozvoljena fiskalizacija!"},
};
constexpr int rowCount = static_cast<int>(sizeof rows / sizeof rows[0]);
}  // namespace

const FiscalModelRow& FiscalModelOf(int fpType)
{
    return rows[(fpType >= 0 && fpType < rowCount) ? fpType : rowCount - 1];
}

bool HasFiscalIbfmPrefix(const AnsiString& ibfm)
{
    const AnsiString letters = ibfm.substr(0, 2);
    for (const FiscalModelRow& row : rows)
        if (row.ibfmPrefix && SameTextAnsi(letters, row.ibfmPrefix))
            return true;
    return false;
}
