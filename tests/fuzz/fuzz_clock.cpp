// The printer clock reply: 0 or a valid date-time that reads back to the
// numbers of the text.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "ClockReply.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const double t = PrinterClockToDateTime(text.c_str());
    if (t == 0)
        return 0;
    int y, mo, d, h, mi, s;
    DecodeDateTime(t, y, mo, d, h, mi, s);
    if (y < 1 || y > 9999 || mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 59)
        std::abort();
    char again[64];
    std::snprintf(again, sizeof again, "%d-%d-%d %d:%d:%d", d, mo, y - 2000, h, mi, s);
    if (PrinterClockToDateTime(again) != t)
        std::abort();
    return 0;
}
