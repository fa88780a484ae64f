/*
 * Exercises a date-time value that pairs an instant in epoch seconds with its calendar fields in
 * the local zone. Dates enter as text, epoch seconds or a tm record, are changed by setters and
 * arithmetic, and are read back as fields, text or seconds. A change that is refused returns false
 * and must leave the value as it was, which many tests confirm by reading it again. Expected local
 * times depend on the zone pinned by the fixture.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <ctime>
#include <sstream>

#include "ValuesLogCapture.h"
#include "utility/VuDateTime.h"

namespace
{
// Central European time with its daylight-saving rule; needs no tz data.
const char *const CET = "CET-1CEST,M3.5.0,M10.5.0/3";

// TZ belongs to the whole process, so the zone is set before each test and put back to UTC after
// it. Tests that expect particular local hours must use this fixture; tzset makes a changed TZ
// take effect.
class DateTimeTest : public ::testing::Test
{
protected:
    void SetUp() override { PinZone(CET); }
    void TearDown() override { PinZone("UTC"); }
    static void PinZone(const char *zone)
    {
        setenv("TZ", zone, 1);
        tzset();
    }
};

// Gives expected instants without using the class under test. timegm ignores the pinned zone;
// month is 1-based here, unlike GetMonth.
time_t Utc(int year, int month, int day, int hour, int minute, int second)
{
    tm fields = {};
    fields.tm_year = year - 1900;
    fields.tm_mon = month - 1;
    fields.tm_mday = day;
    fields.tm_hour = hour;
    fields.tm_min = minute;
    fields.tm_sec = second;
    return timegm(&fields);
}
} // namespace

TEST_F(DateTimeTest, TextRoundTripsThroughFormatString)
{
    const CVUDateTime date(CVUString("2015-06-01T08:05:09"));
    ASSERT_TRUE(date.IsValid());
    EXPECT_EQ(2015, date.GetYear());
    // Months count from 0, so June is 5, while days count from 1.
    EXPECT_EQ(5, date.GetMonth());
    EXPECT_EQ(1, date.GetDay());
    EXPECT_EQ(8, date.GetHour());
    EXPECT_EQ(5, date.GetMinute());
    EXPECT_EQ(9, date.GetSecond());
    EXPECT_EQ(Utc(2015, 6, 1, 6, 5, 9), date.GetEpochTime()); // CEST is UTC+2
    EXPECT_EQ(CVUString("2015-06-01T08:05:09"), date.FormatString());
    EXPECT_EQ(CVUString("June"), date.GetMonthName());
    EXPECT_EQ(CVUString("Jun"), date.GetMonthShortName());
    EXPECT_EQ(CVUString("Monday"), date.GetDayOfWeekName());
    EXPECT_EQ(CVUString("Mon"), date.GetDayOfWeekShortName());
    // Weekdays count from Sunday = 0.
    EXPECT_EQ(1, date.GetDayOfWeek());
    std::ostringstream out;
    out << date;
    EXPECT_EQ("2015-06-01T08:05:09", out.str());
}

TEST_F(DateTimeTest, TextThatCannotBeReadIsInvalidAndLogged)
{
    // Text needs six numbers, a year from 1970 to 3000 and an instant that is not before the
    // epoch.
    const char *bad[] = {"1969-12-31T23:00:00", "3001-01-01T00:00:00", "2015-06-01T08:05", "",
                         "1970-01-01T00:00:00" /* before epoch 0 east of UTC */};
    for (const char *text : bad)
    {
        ValuesLogCapture log;
        const CVUDateTime date{CVUString(text)};
        EXPECT_FALSE(date.IsValid()) << text;
        // Day 0 exists in no calendar date, so it shows that a failed constructor leaves cleared
        // fields.
        EXPECT_EQ(0, date.GetDay()) << text;
        EXPECT_EQ(" E/DateTime: Input string is incorrect\n", log.Finish()) << text;
    }
    const CVUDateTime last(CVUString("3000-12-31 23:59:59"));
    EXPECT_TRUE(last.IsValid());
    // Anything after the sixth number is ignored.
    const CVUDateTime trailing(CVUString("2015-06-01T08:05:09Z and more"));
    EXPECT_TRUE(trailing.IsValid());
    EXPECT_EQ(9, trailing.GetSecond());
    // Blanks and other separators are accepted between the numbers.
    const CVUDateTime spaced(CVUString("  2015 / 13 / 1 , 0 : 0 : 0"));
    EXPECT_EQ(2016, spaced.GetYear()); // month 13 normalises to January
    EXPECT_EQ(0, spaced.GetMonth());

    CVUDateTime date(CVUString("2015-06-01T08:05:09"));
    // Unlike the constructor, a failed SetDateTime keeps the previous date.
    EXPECT_FALSE(date.SetDateTime("1969-01-01T00:00:00"));
    EXPECT_EQ(2015, date.GetYear());
    EXPECT_TRUE(date.SetDateTime("2020-02-29T12:00:00"));
    EXPECT_EQ(29, date.GetDay());
}

TEST_F(DateTimeTest, Rfc1123DatesAreUtc)
{
    CVUDateTime date;
    ASSERT_TRUE(date.SetDateTimeRFC1123("Sun, 06 Jun 2021 12:00:00 GMT"));
    EXPECT_EQ(1622980800, date.GetEpochTime());
    EXPECT_EQ(14, date.GetHour()); // CEST

    ASSERT_TRUE(date.SetDateTimeRFC1123("Fri, 01 Jan 2021 12:00:00 GMT"));
    EXPECT_EQ(Utc(2021, 1, 1, 12, 0, 0), date.GetEpochTime());
    EXPECT_EQ(13, date.GetHour());

    // An unknown month name is read as January and does not fail. The match is case-sensitive, so
    // "jun" ends up there too.
    ASSERT_TRUE(date.SetDateTimeRFC1123("Sun, 06 Foo 2021 12:00:00 GMT"));
    EXPECT_EQ(0, date.GetMonth());
    ASSERT_TRUE(date.SetDateTimeRFC1123("Sun, 06 jun 2021 12:00:00 GMT"));
    EXPECT_EQ(0, date.GetMonth());
    // A missing time of day counts as midnight UTC.
    ASSERT_TRUE(date.SetDateTimeRFC1123("Sun, 06 Jun 2021"));
    EXPECT_EQ(Utc(2021, 6, 6, 0, 0, 0), date.GetEpochTime());

    const time_t before = date.GetEpochTime();
    EXPECT_FALSE(date.SetDateTimeRFC1123("Wed, 31 Dec 1969 23:00:00 GMT"));
    EXPECT_FALSE(date.SetDateTimeRFC1123("garbage"));
    EXPECT_EQ(before, date.GetEpochTime());
}

TEST_F(DateTimeTest, SettersCheckRangesAndNormalise)
{
    CVUDateTime date(CVUString("2015-04-10T10:20:30"));
    EXPECT_FALSE(date.SetMonth(12));
    EXPECT_FALSE(date.SetDay(0));
    EXPECT_FALSE(date.SetDay(32));
    EXPECT_FALSE(date.SetYear(1969));
    EXPECT_FALSE(date.SetYear(3001));
    EXPECT_FALSE(date.SetHour(24));
    EXPECT_FALSE(date.SetMinute(60));
    // Seconds go up to 61, the room a tm record traditionally leaves for leap seconds, so 62 is
    // the first value refused.
    EXPECT_FALSE(date.SetSecond(62));
    EXPECT_EQ(CVUString("2015-04-10T10:20:30"), date.FormatString());

    // Setters check a fixed range and then normalise: second 61 carries into the next minute, and
    // day 31 in April becomes 1 May.
    EXPECT_TRUE(date.SetSecond(61));
    EXPECT_EQ(CVUString("2015-04-10T10:21:01"), date.FormatString());
    EXPECT_TRUE(date.SetDay(31));
    EXPECT_EQ(CVUString("2015-05-01T10:21:01"), date.FormatString());
    EXPECT_TRUE(date.SetYear(2016));
    EXPECT_TRUE(date.SetHour(0));
    EXPECT_TRUE(date.SetMinute(0));
    EXPECT_EQ(CVUString("2016-05-01T00:00:01"), date.FormatString());

    // The stored daylight-saving flag (winter) is kept, so mktime moves the
    // clock forward by one hour in summer.
    CVUDateTime winter(CVUString("2015-01-15T10:00:00"));
    EXPECT_TRUE(winter.SetMonth(5));
    EXPECT_EQ(CVUString("2015-06-15T11:00:00"), winter.FormatString());
}

TEST_F(DateTimeTest, EpochSeconds)
{
    // Refused seconds make the object invalid but leave it at epoch 0, with readable fields,
    // whereas unreadable text leaves day 0. Use IsValid to tell this from a real epoch 0.
    const CVUDateTime negative(-5L);
    EXPECT_FALSE(negative.IsValid());
    EXPECT_EQ(1970, negative.GetYear());
    EXPECT_EQ(1, negative.GetHour()); // epoch 0 in CET

    const CVUDateTime zero(0L);
    EXPECT_TRUE(zero.IsValid());
    EXPECT_EQ(0, zero.GetEpochTime());

    CVUDateTime date(1622980800L);
    EXPECT_EQ(14, date.GetHour());
    EXPECT_FALSE(date.SetEpochTime(-1));
    EXPECT_EQ(1622980800, date.GetEpochTime());

    // Beyond what the calendar can break down: refused like negative values.
    EXPECT_FALSE(date.SetEpochTime(LONG_MAX));
    EXPECT_EQ(1622980800, date.GetEpochTime());
    const CVUDateTime huge(LONG_MAX);
    EXPECT_FALSE(huge.IsValid());
    EXPECT_EQ(1970, huge.GetYear());

    // The limit applies to the result: 5 - 10 is refused, 5 - 5 = 0 is still allowed.
    CVUDateTime early(5L);
    EXPECT_FALSE(early.AddSeconds(-10));
    EXPECT_EQ(5, early.GetEpochTime());
    EXPECT_TRUE(early.AddSeconds(-5));
    EXPECT_EQ(0, early.GetEpochTime());

    const CVUDateTime a(1000L);
    const CVUDateTime b(4600L);
    // Both calls subtract the first date from the second: 4600 - 1000 = 3600, and with the
    // operands swapped -3600.
    EXPECT_DOUBLE_EQ(3600.0, a.GetSecondsUntil(b));
    EXPECT_DOUBLE_EQ(-3600.0, CVUDateTime::GetDifferenceBetween(b, a));
}

TEST_F(DateTimeTest, MinutesHoursAndTheirLimits)
{
    // INT_MAX / 60 rounded down, the largest count whose seconds still fit in an int: 35791394 *
    // 60 = 2147483640.
    const int MAX_MINUTES = 35791394;
    CVUDateTime date(CVUString("2015-06-01T08:05:09"));
    const time_t start = date.GetEpochTime();
    EXPECT_TRUE(date.AddMinutes(0));
    EXPECT_FALSE(date.AddMinutes(MAX_MINUTES + 1));
    EXPECT_EQ(start, date.GetEpochTime());
    EXPECT_TRUE(date.AddMinutes(MAX_MINUTES));
    EXPECT_EQ(start + MAX_MINUTES * 60LL, date.GetEpochTime());

    CVUDateTime hours(CVUString("2015-06-01T08:05:09"));
    // This many hours is roughly 4083 years, so the year limit of 3000 for text does not bind
    // arithmetic.
    EXPECT_TRUE(hours.AddHours(MAX_MINUTES));
    EXPECT_EQ(start + MAX_MINUTES * 3600LL, hours.GetEpochTime());
    EXPECT_TRUE(hours.AddHours(-MAX_MINUTES));
    EXPECT_EQ(start, hours.GetEpochTime());
    EXPECT_FALSE(hours.AddHours(INT_MAX)); // the product overflows
    EXPECT_EQ(start, hours.GetEpochTime());
}

TEST_F(DateTimeTest, DaysMoveRealTimeAcrossDaylightSaving)
{
    CVUDateTime date(CVUString("2015-03-28T12:00:00"));
    // A day is 86400 seconds. The clock jumps ahead in the night to 29 March 2015, so noon becomes
    // 13:00.
    EXPECT_TRUE(date.AddDays(1));
    EXPECT_EQ(CVUString("2015-03-29T13:00:00"), date.FormatString());
    EXPECT_TRUE(date.AddDays(-1));
    EXPECT_EQ(CVUString("2015-03-28T12:00:00"), date.FormatString());
}

TEST_F(DateTimeTest, MonthsAndYearsCountCalendarDays)
{
    // A month step adds the length of the month being left: 31 January 2015 plus 31 days is 3
    // March. From November two steps add 30 + 31 = 61 days and reach 10 January.
    struct Case
    {
        const char *from;
        int months;
        const char *to;
    } cases[] = {
        {"2015-01-31T12:00:00", 1, "2015-03-03"},  {"2016-01-31T12:00:00", 1, "2016-03-02"},
        {"2015-03-15T12:00:00", -1, "2015-02-12"}, {"2015-03-31T12:00:00", -1, "2015-02-28"},
        {"2015-11-10T12:00:00", 2, "2016-01-10"},
        // Stepping back counts the date's own month first (January, then
        // December): 62 days.
        {"2016-01-10T12:00:00", -2, "2015-11-09"},
    };
    for (const Case &c : cases)
    {
        CVUDateTime date{CVUString(c.from)};
        EXPECT_TRUE(date.AddMonths(c.months)) << c.from;
        // Only the date is compared, since crossing a daylight-saving change shifts the hour;
        // starting at noon keeps that shift from changing the day.
        EXPECT_EQ(CVUString(c.to), date.FormatString("%Y-%m-%d")) << c.from;
    }
    CVUDateTime date(CVUString("2015-06-01T12:00:00"));
    EXPECT_TRUE(date.AddYears(1));
    EXPECT_EQ(CVUString("2016-06-01T12:00:00"), date.FormatString());
    EXPECT_TRUE(date.AddYears(-2));
    EXPECT_EQ(CVUString("2014-06-01T12:00:00"), date.FormatString());
    EXPECT_FALSE(date.AddYears(-100)); // before the epoch
}

TEST_F(DateTimeTest, ComparisonsUseTheLocalFields)
{
    const CVUDateTime a(CVUString("2015-06-01T08:05:09"));
    const CVUDateTime b(CVUString("2015-06-01T08:05:10"));
    EXPECT_TRUE(a < b);
    EXPECT_TRUE(b > a);
    EXPECT_TRUE(a <= b);
    EXPECT_TRUE(b >= a);
    EXPECT_TRUE(a != b);
    EXPECT_FALSE(a < a);
    EXPECT_TRUE(a <= a);
    EXPECT_TRUE(a >= a);

    // The repeated hour at the end of daylight saving: same fields, other flag.
    tm first = {};
    first.tm_year = 115;
    first.tm_mon = 9;
    first.tm_mday = 25;
    first.tm_hour = 2;
    first.tm_min = 30;
    first.tm_isdst = 1;
    tm second = first;
    second.tm_isdst = 0;
    const CVUDateTime summer(first);
    const CVUDateTime winter(second);
    // 02:30 occurs first at 00:30 UTC and again at 01:30 UTC. The dates compare equal although
    // their instants differ, so == does not prove equal epoch times.
    EXPECT_EQ(3600, winter.GetEpochTime() - summer.GetEpochTime());
    EXPECT_TRUE(summer == winter);
}

TEST_F(DateTimeTest, DurationOperators)
{
    // The right operand serves as a duration: its epoch seconds, here 3600, are added or
    // subtracted.
    const CVUDateTime hour(3600L);
    CVUDateTime date(CVUString("2015-06-01T08:05:09"));
    EXPECT_EQ(CVUString("2015-06-01T09:05:09"), (date + hour).FormatString());
    EXPECT_EQ(CVUString("2015-06-01T07:05:09"), (date - hour).FormatString());
    EXPECT_TRUE(date += hour);
    EXPECT_EQ(9, date.GetHour());
    EXPECT_TRUE(date -= hour);
    EXPECT_EQ(8, date.GetHour());

    const CVUDateTime early(5L);
    const CVUDateTime ten(10L);
    const CVUDateTime same = early - ten; // fails: copy of the left side
    EXPECT_EQ(5, same.GetEpochTime());
    EXPECT_TRUE(same == early);
}

TEST_F(DateTimeTest, FormatStrings)
{
    const CVUDateTime date(CVUString("2015-06-01T08:05:09"));
    EXPECT_TRUE(date.FormatString("").IsEmpty());
    // A result too long for the buffer is replaced by this message, with no other sign of failure.
    EXPECT_EQ(CVUString("Buffer length exceeded"), date.FormatString(CVUString(std::string(250, 'x'))));
    EXPECT_EQ(CVUString("01/06/15"), date.FormatString("%d/%m/%y"));
}

TEST(DateTimeFormat, ConvertFormatToWindowsStyle)
{
    // Each row holds an input and its expected conversion. Shorthands expand, and the '-' flag
    // becomes '#'. A "%%" pair is literal, so the F in "%%F" is no specifier. A percent sign
    // ending longer text is doubled, but a lone one stays.
    const char *cases[][2] = {
        {"F", "F"},           {"%F", "%Y-%m-%d"},     {"%T", "%H:%M:%S"},   {"%D", "%m/%d/%y"},
        {"%R", "%H:%M"},      {"%G", "%Y"},           {"%-d", "%#d"},       {"%%F", "%%F"},
        {"%%%F", "%%%F"},     {"ab%", "ab%%"},        {"%F %T", "%Y-%m-%d %H:%M:%S"},
        {"x%%", "x%%"},       {"%Fx%", "%Y-%m-%dx%%"}, {"%", "%"},
    };
    for (const auto &c : cases)
    {
        EXPECT_EQ(CVUString(c[1]), CVUDateTime::ConvertFormatToWindowsStyle(c[0])) << c[0];
    }
}

TEST(DateTimeCalendar, DaysInMonthAndLeapYears)
{
    const unsigned int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    for (unsigned int m = 0; m < 12; ++m)
    {
        EXPECT_EQ(days[m], CVUDateTime::GetDaysInMonth(m, 2015)) << m;
    }
    EXPECT_EQ(29u, CVUDateTime::GetDaysInMonth(1, 2016));
    // Month is 0-based, so 12 is out of range and yields 31.
    EXPECT_EQ(31u, CVUDateTime::GetDaysInMonth(12, 2016));
    EXPECT_TRUE(CVUDateTime::IsLeapYear(2000));
    // Century years are leap years only when divisible by 400.
    EXPECT_FALSE(CVUDateTime::IsLeapYear(1900));
    EXPECT_TRUE(CVUDateTime::IsLeapYear(2024));
    EXPECT_FALSE(CVUDateTime::IsLeapYear(2023));
}

TEST(DateTimeNow, CurrentTimeIsNow)
{
    const time_t before = time(nullptr);
    const CVUDateTime now = CVUDateTime::GetCurrentDateTime();
    EXPECT_GE(now.GetEpochTime(), before);
    // Two seconds of slack allow for a slow run.
    EXPECT_LE(now.GetEpochTime(), before + 2);
}
