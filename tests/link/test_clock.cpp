/*
 * Checks PrinterClockToDateTime, which turns a "dd-mm-yy hh:mm:ss" clock reply into a date-time
 * number and returns 0 for anything it rejects. Good replies are decoded back to their six fields,
 * one exact value pins the day count, and the bad list covers impossible dates and times, missing
 * parts, other separators, an overlong number and trailing text.
 */
#include <gtest/gtest.h>

#include "ClockReply.h"

namespace {

TEST(PrinterClock, Replies)
{
    // Leading blanks, single-digit fields and trailing blanks are accepted, and two-digit year 0
    // is 2000.
    struct Case { const char* reply; int y, mo, d, h, mi, s; } good[] = {
        {"31-12-15 23:59:58", 2015, 12, 31, 23, 59, 58},
        {"05-03-15 14:07:09", 2015, 3, 5, 14, 7, 9},
        {"29-02-16 00:00:00", 2016, 2, 29, 0, 0, 0},
        {" 1-1-0 0:0:0", 2000, 1, 1, 0, 0, 0},
        {"05-03-15 14:07:09 \t", 2015, 3, 5, 14, 7, 9},
    };
    for (auto& k : good) {
        const double t = PrinterClockToDateTime(k.reply);
        ASSERT_NE(t, 0) << k.reply;
        int y, mo, d, h, mi, s;
        DecodeDateTime(t, y, mo, d, h, mi, s);
        EXPECT_EQ((std::vector<int>{y, mo, d, h, mi, s}), (std::vector<int>{k.y, k.mo, k.d, k.h, k.mi, k.s})) << k.reply;
    }
    // 2015-12-31 is day 42369 of the count that starts on 1899-12-30.
    EXPECT_DOUBLE_EQ(PrinterClockToDateTime("31-12-15 12:00:00"), 42369.5);

    for (const char* bad : {"31-02-15 10:00:00", "29-02-15 10:00:00", "01-13-15 10:00:00", "01-01-15 24:00:00",
                            "01-01-15 10:60:00", "01-01-15 10:00:60", "", "31-12-15", "31/12/15 23:59:58",
                            "99999999999-12-15 23:59:58", "x", "00-01-15 10:00:00",
                            // Anything after the clock but blanks: not a clock reply.
                            " 1-1-0 0:0:0 trailing", "05-03-15 14:07:09,1", "05-03-15 14:07:09 05-03-15 14:07:10",
                            "05-03-15 14:07:09\x1B[2J", "05-03-15 14:07:09x"})
        EXPECT_EQ(PrinterClockToDateTime(bad), 0) << bad;
}

}  // namespace
