#pragma once
// Local civil time of a moment. The C library's re-entrant conversion has a
// different name on Windows (localtime_s) than on POSIX (localtime_r), and
// struct tm carries the UTC offset only on POSIX; this is the one place that
// knows, so the core and the virtual printer build for both.
#include <ctime>

// The moment as local civil time (daylight saving time included).
std::tm LocalTime(std::time_t t);

// How far local time is ahead of UTC at that moment, in seconds (negative
// west of Greenwich; daylight saving time included).
long UtcOffsetSeconds(std::time_t t);
