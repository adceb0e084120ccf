// The local-time helper against fixed POSIX zone rules (no zone database
// needed), including moments whose local date is another day or year.
#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "LocalTime.h"
#include "TimeZoneScope.h"

namespace {

struct TimeCase {
    const char* zone;
    std::time_t utc;
    long offset;
    int year, month, day, hour, minute;
};

const TimeCase cases[] = {
    {"UTC0", 1719835200, 0, 2024, 7, 1, 12, 0},
    // 2024-12-31 20:00 UTC is already New Year in India.
    {"<+0530>-5:30", 1735675200, 19800, 2025, 1, 1, 1, 30},
    // 2024-01-01 01:00 UTC is still the old year west of Greenwich.
    {"<-03>3", 1704070800, -10800, 2023, 12, 31, 22, 0},
    // Central Europe, summer and winter.
    {"CET-1CEST,M3.5.0,M10.5.0/3", 1719835200, 7200, 2024, 7, 1, 14, 0},
    {"CET-1CEST,M3.5.0,M10.5.0/3", 1705320000, 3600, 2024, 1, 15, 13, 0},
    // Half an hour after New Year's midnight in Belgrade is still 23:30 UTC.
    {"CET-1CEST,M3.5.0,M10.5.0/3", 1704065400, 3600, 2024, 1, 1, 0, 30},
};

TEST(LocalTime, OffsetAndCivilTimeFollowTheZoneAcrossDayAndYearEnds)
{
    if (!TimeZoneScope::TakesPosixRules)
        GTEST_SKIP() << "this C runtime takes no POSIX zone rules";
    for (const TimeCase& k : cases) {
        const TimeZoneScope zone(k.zone);
        const std::string what = std::string(k.zone) + " @ " + std::to_string(k.utc);
        EXPECT_EQ(UtcOffsetSeconds(k.utc), k.offset) << what;
        const std::tm tm = LocalTime(k.utc);
        EXPECT_EQ((std::vector<int>{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min}),
                  (std::vector<int>{k.year, k.month, k.day, k.hour, k.minute}))
            << what;
    }
}

}  // namespace
