// A new virtual printer's clock starts at the machine's local time.
#include <gtest/gtest.h>

#include "PrinterModel.h"
#include "TimeZoneScope.h"

using namespace fpsim;

TEST(PrinterClockZone, NewPrinterShowsLocalTimeEastAndWestOfGreenwich)
{
    if (!TimeZoneScope::TakesPosixRules)
        GTEST_SKIP() << "this C runtime takes no POSIX zone rules";
    // POSIX offsets count west as positive, so "<+0530>-5:30" is five and a half hours east: 20:00
    // UTC shows as 01:30 the next day, already in 2025.
    struct Case { const char* zone; const char* shown; } cases[] = {
        // 2024-12-31 20:00:00 UTC
        {"<+0530>-5:30", "01-01-25 01:30:00"},
        {"<-03>3", "31-12-24 17:00:00"},
        {"UTC0", "31-12-24 20:00:00"},
    };
    for (const Case& k : cases) {
        const TimeZoneScope zone(k.zone);
        PrinterState s(*FindModel("FP-550 (AG)"));
        // The wall clock is read in milliseconds, hence the seconds times 1000.
        s.wall = [] { return std::int64_t{1735675200} * 1000; };
        EXPECT_EQ(s.NowText(), k.shown) << k.zone;
    }
}
