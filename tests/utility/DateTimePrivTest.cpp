/*
 * Checks the conversion of epoch seconds to local calendar fields, in both the returning and the
 * out-parameter form. The zone is process-wide state, so the first test sets it back to UTC at its
 * end.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "utility/VuDateTimePriv.h"

TEST(DateTimePriv, LocalTimeInAPinnedZone)
{
    setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
    tzset();
    const long summer = 1622980800; // 2021-06-06 12:00:00 UTC
    const tm local = CVUDateTimePriv::LocalTime(&summer);
    EXPECT_EQ(14, local.tm_hour);
    EXPECT_EQ(6, local.tm_mday);
    EXPECT_EQ(5, local.tm_mon);
    EXPECT_EQ(121, local.tm_year);
    EXPECT_EQ(1, local.tm_isdst);

    const long winter = 1609459200; // 2021-01-01 00:00:00 UTC
    tm out;
    EXPECT_TRUE(CVUDateTimePriv::LocalTime(&winter, out));
    EXPECT_EQ(1, out.tm_hour);
    EXPECT_EQ(0, out.tm_isdst);
    setenv("TZ", "UTC", 1);
    tzset();
}

TEST(DateTimePriv, InstantsBeyondTheCalendarGiveAZeroRecord)
{
    const long huge = 0x7FFFFFFFFFFFFFFFL;
    // Left uninitialised on purpose of the check: a zero year afterwards shows that the failing
    // call itself clears the record.
    tm out;
    EXPECT_FALSE(CVUDateTimePriv::LocalTime(&huge, out));
    EXPECT_EQ(0, out.tm_year);
    EXPECT_EQ(0, CVUDateTimePriv::LocalTime(&huge).tm_mday);
    EXPECT_FALSE(CVUDateTimePriv::LocalTime(nullptr, out));
}
