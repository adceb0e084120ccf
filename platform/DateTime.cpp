/*
 * Encodes a date and time as a day count from 30 December 1899 plus the day's milliseconds as a
 * fraction, decodes by splitting the whole part from the fraction, and formats the result through
 * QDateTime.
 */
#include "DateTime.h"

#include <cmath>

namespace {
const QDate epoch(1899, 12, 30);
constexpr double msPerDay = 86400000.0;
}  // namespace

TDateTime EncodeDateTime(int year, int month, int day, int hour, int minute, int second, int ms)
{
    const QDate date(year, month, day);
    // Invalid input gives 0, the same value that stands for a failed clock read.
    if (!date.isValid())
        return 0;
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || ms < 0 || ms > 999)
        return 0;
    const double days = static_cast<double>(epoch.daysTo(date));
    // 12:00:00.000 gives 43 200 000 ms, half of msPerDay, so noon adds 0.5.
    const double fraction = ((hour * 60.0 + minute) * 60.0 + second) * 1000.0 + ms;
    // Before the epoch the fraction counts away from zero, as the day count does.
    return days >= 0 ? days + fraction / msPerDay : days - fraction / msPerDay;
}

TDateTime ToTDateTime(const QDateTime& t)
{
    const QTime time = t.time();
    return EncodeDateTime(t.date().year(), t.date().month(), t.date().day(), time.hour(), time.minute(),
                          time.second(), time.msec());
}

QDateTime FromTDateTime(TDateTime t)
{
    // trunc toward zero and fabs of the rest undo the sign handling of EncodeDateTime: -1.25 gives
    // whole -1 and fraction 0.25, which is 29 December 1899 at 06:00.
    const double whole = std::trunc(t);
    const double fraction = std::fabs(t - whole);
    long long ms = std::llround(fraction * msPerDay);
    long long days = static_cast<long long>(whole);
    // 23:59:59.9996 rounds to 86 400 000 ms; the time wraps to 00:00, and the day count moves one
    // further from zero.
    if (ms >= static_cast<long long>(msPerDay)) {  // rounding reached midnight
        ms = 0;
        days += t >= 0 ? 1 : -1;
    }
    return QDateTime(epoch.addDays(days), QTime(0, 0).addMSecs(static_cast<int>(ms)));
}

QString FormatDateTimeMsg(TDateTime t)
{
    return FromTDateTime(t).toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
}

QString FormatDateTimePrinter(TDateTime t)
{
    // The two-digit year drops the century.
    return FromTDateTime(t).toString(QStringLiteral("dd-MM-yy HH:mm:ss"));
}
