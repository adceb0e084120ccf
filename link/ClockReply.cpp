#include "ClockReply.h"

#include <cctype>
#include <climits>
#include <cmath>

namespace {

// One "%d" as the C library scans it: optional blanks, sign, digits. A number
// that does not fit an int is a failed scan rather than undefined behaviour.
bool ScanInt(const char*& p, int& out)
{
    while (std::isspace(static_cast<unsigned char>(*p)))
        ++p;
    bool neg = false;
    if (*p == '+' || *p == '-')
        neg = *p++ == '-';
    if (!std::isdigit(static_cast<unsigned char>(*p)))
        return false;
    long long v = 0;
    while (std::isdigit(static_cast<unsigned char>(*p))) {
        v = v * 10 + (*p++ - '0');
        if (v > static_cast<long long>(INT_MAX) + 1)
            return false;
    }
    v = neg ? -v : v;
    if (v > INT_MAX || v < INT_MIN)
        return false;
    out = static_cast<int>(v);
    return true;
}

// A literal of the pattern; a blank in the pattern takes any run of blanks.
bool ScanLiteral(const char*& p, char ch)
{
    if (ch == ' ') {
        while (std::isspace(static_cast<unsigned char>(*p)))
            ++p;
        return true;
    }
    if (*p != ch)
        return false;
    ++p;
    return true;
}

bool IsLeap(int y)
{
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int DaysInMonth(int y, int m)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : days[m - 1];
}

// Days from 1970-01-01 for a proleptic Gregorian date.
long long DaysFromCivil(long long y, unsigned m, unsigned d)
{
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

constexpr long long Epoch1899 = -25569;  // 1899-12-30 counted from 1970-01-01

}  // namespace

bool EncodeDays(int year, int month, int day, double& days)
{
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month))
        return false;
    days = static_cast<double>(DaysFromCivil(year, month, day) - Epoch1899);
    return true;
}

double PrinterClockToDateTime(const char* reply)
{
    if (!reply)
        return 0;
    int v[6];
    const char* p = reply;
    static const char seps[] = {'-', '-', ' ', ':', ':'};
    for (int i = 0; i < 6; ++i) {
        if (!ScanInt(p, v[i]))
            return 0;
        if (i < 5 && !ScanLiteral(p, seps[i]))
            return 0;
    }
    // The reply is the clock and nothing else: text after it (another
    // field, a second clock, noise) means the reply is not what it seems.
    while (std::isspace(static_cast<unsigned char>(*p)))
        ++p;
    if (*p != 0)
        return 0;
    const int day = v[0], month = v[1], hour = v[3], minute = v[4], second = v[5];
    if (v[2] < -2000 || v[2] > 7999)
        return 0;
    const int year = v[2] + 2000;
    double days = 0;
    if (!EncodeDays(year, month, day, days))
        return 0;
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
        return 0;
    return days + (hour * 3600 + minute * 60 + second) / 86400.0;
}

void DecodeDateTime(double value, int& year, int& month, int& day, int& hour, int& minute, int& second)
{
    // Whole milliseconds first, so that 23:59:59.9995 does not read as 24:00.
    const long long ms = std::llround(value * 86400000.0);
    long long days = ms / 86400000;
    long long rest = ms % 86400000;
    if (rest < 0) {
        rest += 86400000;
        --days;
    }
    // Civil date from days since 1970-01-01.
    long long z = days + Epoch1899 + 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long y = static_cast<long long>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(y + (month <= 2));
    hour = static_cast<int>(rest / 3600000);
    minute = static_cast<int>(rest / 60000 % 60);
    second = static_cast<int>(rest / 1000 % 60);
}
