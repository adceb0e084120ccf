#include "LocalTime.h"

#include <chrono>

namespace {

bool LocalTm(std::time_t t, std::tm& out)
{
#ifdef _WIN32
    return localtime_s(&out, &t) == 0;
#else
    return localtime_r(&t, &out) != nullptr;
#endif
}

bool UtcTm(std::time_t t, std::tm& out)
{
#ifdef _WIN32
    return gmtime_s(&out, &t) == 0;
#else
    return gmtime_r(&t, &out) != nullptr;
#endif
}

// Seconds since 1970-01-01 00:00 of the civil time, as if it were UTC.
long long CivilSeconds(const std::tm& tm)
{
    using namespace std::chrono;
    const sys_days day{year{tm.tm_year + 1900} / month{static_cast<unsigned>(tm.tm_mon + 1)} /
                       std::chrono::day{static_cast<unsigned>(tm.tm_mday)}};
    return static_cast<long long>(day.time_since_epoch().count()) * 86400 + tm.tm_hour * 3600 + tm.tm_min * 60 +
           tm.tm_sec;
}

}  // namespace

std::tm LocalTime(std::time_t t)
{
    std::tm tm{};
    LocalTm(t, tm);
    return tm;
}

long UtcOffsetSeconds(std::time_t t)
{
    // The same moment read both ways; the difference is the offset, across a
    // change of day or year as well.
    std::tm local{}, utc{};
    if (!LocalTm(t, local) || !UtcTm(t, utc))
        return 0;
    return static_cast<long>(CivilSeconds(local) - CivilSeconds(utc));
}
