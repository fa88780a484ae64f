/*
 * Checks the conversion of a number of seconds to text and back. Text is produced either by a
 * fixed format, which covers at most one day, or by a pattern with fields between percent signs,
 * which has no such limit here. Parsing accepts only the two-digit HH:MM:SS form, and a round trip
 * over a day ties it to the formatter. The small helpers are checked directly at their boundaries.
 */
#include <gtest/gtest.h>

#include <string>

#include "utility/VuTimeConversion.h"

TEST(TimeConversion, FixedFormats)
{
    // The H_MM_SS format drops the hours when they are zero and never pads its first field: 125
    // gives "2:05" and 5 gives "0:05". 86400, a full day, is the last value written; one second
    // more gives an empty text.
    struct Row
    {
        VU_UINT64 seconds;
        CVUTimeConversion::FORMAT format;
        const char* text;
    } rows[] = {{3725, CVUTimeConversion::FORMAT_HH_MM_SS, "01:02:05"},
                {3725, CVUTimeConversion::FORMAT_H_MM_SS, "1:02:05"},
                {125, CVUTimeConversion::FORMAT_H_MM_SS, "2:05"},
                {5, CVUTimeConversion::FORMAT_H_MM_SS, "0:05"},
                {0, CVUTimeConversion::FORMAT_HH_MM_SS, "00:00:00"},
                {36000, CVUTimeConversion::FORMAT_H_MM_SS, "10:00:00"},
                {86400, CVUTimeConversion::FORMAT_HH_MM_SS, "24:00:00"},
                {86401, CVUTimeConversion::FORMAT_HH_MM_SS, ""},
                {86401, CVUTimeConversion::FORMAT_H_MM_SS, ""},
                // Any other format value writes as format 0.
                {3725, static_cast<CVUTimeConversion::FORMAT>(7), "01:02:05"}};
    for (const Row& row : rows)
    {
        EXPECT_EQ(CVUString(row.text), CVUTimeConversion::TimeIntervalToString(row.seconds, row.format))
            << row.seconds << " format " << row.format;
    }
}

TEST(TimeConversion, Patterns)
{
    const VU_UINT64 fiveHours = 5 * 3600;
    // The number of letters is the minimum width, so five hours through "%hhh%" gives "005". Hours
    // do not wrap at a day: 90061 is 25 * 3600 + 61, hence "25:01:01". Unknown, mixed or unclosed
    // fields stay as they are. In "%x%hh%" the second percent sign is still free to open the hour
    // field, which gives "%x05".
    struct Row
    {
        VU_UINT64 seconds;
        const char* pattern;
        const char* text;
    } rows[] = {{3725, "%hh%:%mm%:%ss%", "01:02:05"},
                {90061, "%hh%:%mm%:%ss%", "25:01:01"},
                {fiveHours, "%h%", "5"},
                {fiveHours, "%hhh%", "005"},
                {3600 * 123, "%h%h", "123h"},
                {fiveHours, "%%", "%%"},
                {fiveHours, "%x%", "%x%"},
                {fiveHours, "%hm%", "%hm%"},
                {fiveHours, "%x%hh%", "%x05"},
                {fiveHours, "%%hh%", "%05"},
                {fiveHours, "%HH%", "%HH%"},
                {62, "[%m%m %ss%s]", "[1m 02s]"},
                {fiveHours, "%hh", "%hh"},
                {fiveHours, "", ""},
                {59, "\xC3\xA9%ss%\xC3\xA9", "\xC3\xA9" "59\xC3\xA9"}};
    for (const Row& row : rows)
    {
        EXPECT_EQ(CVUString(row.text), CVUTimeConversion::TimeIntervalToString(row.seconds, CVUString(row.pattern)))
            << row.pattern;
    }
}

TEST(TimeConversion, Parsing)
{
    // Each field needs exactly two digits, and the total may not exceed 86400.
    struct Row
    {
        const char* text;
        bool ok;
        VU_UINT64 seconds;
    } rows[] = {{"01:02:05", true, 3725}, {"24:00:00", true, 86400}, {"00:00:00", true, 0},
                {"24:00:01", false, 0},   {"1:02:05", false, 0},     {"01:02:5", false, 0},
                {"01:02:05.5", false, 0}, {"01-02-05", false, 0},    {"", false, 0},
                // Unreadable or negative fields are refused, not read as 0.
                {"ab:cd:ef", false, 0},   {"01:-1:00", false, 0},    {"01:00:-5", false, 0},
                {"-1:00:00", false, 0}};
    for (const Row& row : rows)
    {
        // A marker value: a refused text must leave the output untouched instead of setting it to
        // 0.
        VU_UINT64 seconds = 777;
        EXPECT_EQ(row.ok, CVUTimeConversion::StringToTimeInterval(CVUString(row.text),
                                                                  CVUTimeConversion::FORMAT_HH_MM_SS, &seconds))
            << row.text;
        EXPECT_EQ(row.ok ? row.seconds : 777u, seconds) << row.text;
    }
    VU_UINT64 seconds = 777;
    // The same text is refused under the other format, which can be written but not parsed.
    EXPECT_FALSE(CVUTimeConversion::StringToTimeInterval(CVUString("01:02:05"), CVUTimeConversion::FORMAT_H_MM_SS,
                                                         &seconds));
    EXPECT_EQ(777u, seconds);
    // A null output pointer makes the call return false.
    EXPECT_FALSE(
        CVUTimeConversion::StringToTimeInterval(CVUString("01:02:05"), CVUTimeConversion::FORMAT_HH_MM_SS, nullptr));
}

TEST(TimeConversion, FormattedTextParsesBack)
{
    // 997 shares no factor with 60, so the seconds and minutes keep changing from step to step.
    for (VU_UINT64 seconds = 0; seconds <= 86400; seconds += 997)
    {
        VU_UINT64 parsed = 0;
        ASSERT_TRUE(CVUTimeConversion::StringToTimeInterval(
            CVUTimeConversion::TimeIntervalToString(seconds, CVUTimeConversion::FORMAT_HH_MM_SS),
            CVUTimeConversion::FORMAT_HH_MM_SS, &parsed));
        EXPECT_EQ(seconds, parsed);
    }
}

TEST(TimeConversion, Helpers)
{
    EXPECT_TRUE(CVUTimeConversion::IsValidCharacter('h'));
    EXPECT_TRUE(CVUTimeConversion::IsValidCharacter('m'));
    EXPECT_TRUE(CVUTimeConversion::IsValidCharacter('s'));
    EXPECT_FALSE(CVUTimeConversion::IsValidCharacter('H'));
    EXPECT_FALSE(CVUTimeConversion::IsValidCharacter('%'));
    EXPECT_TRUE(CVUTimeConversion::HasHours(3600));
    EXPECT_FALSE(CVUTimeConversion::HasHours(3599));
    EXPECT_TRUE(CVUTimeConversion::HasMinutes(60));
    EXPECT_FALSE(CVUTimeConversion::HasMinutes(59));
    EXPECT_TRUE(CVUTimeConversion::HasSeconds(1));
    EXPECT_FALSE(CVUTimeConversion::HasSeconds(0));
    // In these calls 3 is the number of letters in the field and 1 the position of its opening
    // percent sign. The value is padded with zeros to that width, and a longer one such as "1234"
    // is kept whole.
    EXPECT_EQ(CVUString("a007b"), CVUTimeConversion::ReplaceWithValues(CVUString("a%sss%b"), CVUString("7"), 3, 1));
    EXPECT_EQ(CVUString("a1234b"), CVUTimeConversion::ReplaceWithValues(CVUString("a%s%b"), CVUString("1234"), 1, 1));
}
