/*
 * Checks conversion between CVUString and numbers or booleans in both directions. Writing goes
 * through FromValue, FromFloat, FromDouble, FromBool and the + operators; reading goes through To,
 * ToValue and the named variants, which report failure in an optional flag. A failed read yields
 * zero or false, so the flag is what tells it from a real zero. Tables of rows drive most of the
 * cases, and the last test feeds written text back into the readers.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "utility/VuString.h"

namespace
{
// As a precision this asks for a default that depends on the type: in the fixed rows below, float
// 1.0 gets six decimals and double 0.1 gets fifteen.
const VU_UINT32 DEFAULT_PRECISION = CVUString::NPOS;
}

TEST(StringNumber, FromValueWritesDefaultStreamText)
{
    // Set to true before a call that should succeed, so the check fails if the call leaves the
    // flag alone.
    bool error = true;
    EXPECT_EQ(CVUString("-42"), CVUString::FromValue<int>(-42, &error));
    EXPECT_FALSE(error);
    error = true;
    EXPECT_EQ(CVUString("65535"), CVUString::FromValue<unsigned short>(65535, &error));
    EXPECT_FALSE(error);
    EXPECT_EQ(CVUString("4294967295"), CVUString::FromValue<unsigned int>(UINT_MAX));
    EXPECT_EQ(CVUString("18446744073709551615"), CVUString::FromValue<unsigned long long>(ULLONG_MAX));
    EXPECT_EQ(CVUString("-9223372036854775808"), CVUString::FromValue<long long>(LLONG_MIN));
    EXPECT_EQ(CVUString("12"), CVUString::FromValue<unsigned long>(12ul));
    EXPECT_EQ(CVUString("1234567"), CVUString::FromValue<int>(1234567));

    // Default stream text keeps six significant digits: 123457 still fits, while 1234567 is
    // rounded to 1.23457e+06.
    struct Row
    {
        float value;
        const char* text;
    } floats[] = {{0.1f, "0.1"}, {1234567.0f, "1.23457e+06"}, {100.0f, "100"},
                  {0.5f, "0.5"}, {123457.0f, "123457"}, {0.00001f, "1e-05"}};
    for (const Row& row : floats)
    {
        error = true;
        EXPECT_EQ(CVUString(row.text), CVUString::FromValue<float>(row.value, &error)) << row.text;
        EXPECT_FALSE(error);
    }
}

struct FloatRow
{
    bool isDouble;
    // Held as double for both types; float rows are narrowed just before the call, so 0.1 picks up
    // its float error there.
    double value;
    VU_UINT32 precision;
    // Matters in fixed notation. With general notation 1.5 stays "1.5" whether this is set or not.
    bool keepTrailingZeros;
    // Makes the precision count significant digits instead of decimals, so 100.0 with precision 2
    // becomes "1e+02".
    bool generalNotation;
    const char* text;
};

class StringFloatText : public ::testing::TestWithParam<FloatRow>
{
};

TEST_P(StringFloatText, FormatsWithOptions)
{
    const FloatRow& row = GetParam();
    const CVUString text =
        row.isDouble
            ? CVUString::FromDouble(row.value, row.precision, row.keepTrailingZeros, row.generalNotation)
            : CVUString::FromFloat(static_cast<float>(row.value), row.precision, row.keepTrailingZeros,
                                   row.generalNotation);
    EXPECT_EQ(CVUString(row.text), text);
}

// In fixed notation, dropping zeros leaves one digit after the point: 0.00001 at two decimals is
// first 0.00 and then "0.0". Precision 0 writes no point at all, and 2.5 goes to the even
// neighbour "2". A negative value that rounds to zero keeps its sign, as -0.04 does at one
// decimal.
INSTANTIATE_TEST_SUITE_P(
    WorkedTable, StringFloatText,
    ::testing::Values(FloatRow{false, 1.5, 2, false, false, "1.5"}, FloatRow{false, 1.5, 2, true, false, "1.50"},
                      FloatRow{false, 1.5, 2, false, true, "1.5"}, FloatRow{false, 1.5, 2, true, true, "1.5"},
                      FloatRow{false, 1.0, DEFAULT_PRECISION, false, false, "1.0"},
                      FloatRow{false, 1.0, DEFAULT_PRECISION, true, false, "1.000000"},
                      FloatRow{false, 1.0, DEFAULT_PRECISION, false, true, "1"},
                      FloatRow{false, 1.0, DEFAULT_PRECISION, true, true, "1"},
                      FloatRow{false, 1.0, 0, false, false, "1"}, FloatRow{false, 0.5, 3, true, false, "0.500"},
                      FloatRow{false, 0.00001, 2, false, false, "0.0"},
                      FloatRow{false, -0.04, 1, false, false, "-0.0"},
                      FloatRow{false, 0.1, 10, true, false, "0.1000000015"},
                      FloatRow{false, 100.0, 2, false, true, "1e+02"},
                      FloatRow{false, 1.5e10, DEFAULT_PRECISION, false, true, "1.5e+10"},
                      FloatRow{true, 0.1, DEFAULT_PRECISION, true, false, "0.100000000000000"},
                      FloatRow{true, 0.1, DEFAULT_PRECISION, false, false, "0.1"},
                      FloatRow{true, 1.0 / 3.0, DEFAULT_PRECISION, true, true, "0.3333333333333333"},
                      FloatRow{true, 2.5, 0, false, false, "2"}, FloatRow{true, 1e20, 3, false, true, "1e+20"}));

TEST(StringNumber, AppendsValuesWithPlus)
{
    const CVUString x("x");
    EXPECT_EQ(CVUString("x5"), x + 5);
    EXPECT_EQ(CVUString("xA"), x + 'A');
    // Appending a NUL character adds nothing, not even a zero byte.
    EXPECT_EQ(CVUString("x"), x + '\0');
    // Appending a std::string stops at its first NUL, so the c and d are lost.
    EXPECT_EQ(CVUString("xab"), x + std::string("ab\0cd", 5));
    EXPECT_EQ(CVUString("x2.5"), x + 2.5f);
    EXPECT_EQ(CVUString("x-7"), x + -7ll);
    EXPECT_EQ(CVUString("x18446744073709551615"), x + ULLONG_MAX);
    EXPECT_EQ(CVUString("x7"), x + 7u);
    EXPECT_EQ(CVUString("xyz"), x + "yz");
    EXPECT_EQ(CVUString("xyz"), x + CVUString("yz"));
    EXPECT_EQ(CVUString("yzx"), "yz" + x);
    EXPECT_EQ(CVUString("x"), x);
}

struct IntRow
{
    const char* text;
    int value;
    bool failed;
};

class StringToInt : public ::testing::TestWithParam<IntRow>
{
};

TEST_P(StringToInt, ReadsTheLeadingNumber)
{
    const IntRow& row = GetParam();
    // Starts as the opposite of the expected flag, so the call must write it in the success rows
    // as well as in the failing ones.
    bool error = !row.failed;
    EXPECT_EQ(row.value, CVUString(row.text).To<int>(&error));
    EXPECT_EQ(row.failed, error);
    // The error pointer may be null; the returned value stays the same, including the 0 on
    // failure.
    EXPECT_EQ(row.value, CVUString(row.text).ToValue<int>(nullptr));
}

// Leading blanks are skipped and reading stops at the first character that does not fit, without
// an error: "1.9" gives 1, and "0x1A" gives 0 because the x ends the number. 2147483648 is one
// above INT_MAX and fails with 0, not with the clamped maximum that a plain stream read would
// store.
INSTANTIATE_TEST_SUITE_P(Rows, StringToInt,
                         ::testing::Values(IntRow{"  42", 42, false}, IntRow{"42abc", 42, false},
                                           IntRow{"", 0, true}, IntRow{"abc", 0, true}, IntRow{"   ", 0, true},
                                           IntRow{"2147483648", 0, true},
                                           IntRow{"-2147483648", INT_MIN, false}, IntRow{"1.9", 1, false},
                                           IntRow{"0x1A", 0, false}, IntRow{"+7", 7, false}));

TEST(StringNumber, ReadsOtherTypes)
{
    bool error = true;
    EXPECT_DOUBLE_EQ(3.5, CVUString("3.5").To<double>(&error));
    EXPECT_FALSE(error);
    EXPECT_DOUBLE_EQ(1000.0, CVUString("1e3").ToDouble(&error));
    EXPECT_FALSE(error);
    // 1e50 is beyond the float range of about 3.4e38, so the read fails and returns 0 instead of
    // the largest float or infinity.
    EXPECT_EQ(0.0f, CVUString("1e50").To<float>(&error));
    EXPECT_TRUE(error);
    EXPECT_FLOAT_EQ(0.25f, CVUString(" 0.25").ToFloat(&error));
    EXPECT_FALSE(error);
    EXPECT_EQ(-9000000000ll, CVUString("-9000000000").To<long long>(&error));
    EXPECT_FALSE(error);
    EXPECT_EQ(18446744073709551615ull, CVUString("18446744073709551615").To<unsigned long long>(&error));
    EXPECT_FALSE(error);
    // One more than the largest 64-bit value, which the read above still accepts.
    EXPECT_EQ(0ull, CVUString("18446744073709551616").ToValue<unsigned long long>(&error));
    EXPECT_TRUE(error);
}

TEST(StringNumber, UnsignedReadsRefuseMinusSigns)
{
    // The standard extraction would turn "-1" into the largest value without failing.
    const char* texts[] = {"-1", " -5", "-0", "\t-18446744073709551615"};
    for (const char* text : texts)
    {
        bool error = false;
        EXPECT_EQ(0ull, CVUString(text).To<unsigned long long>(&error)) << text;
        EXPECT_TRUE(error) << text;
        // Cleared again, because the read before has just set it to true.
        error = false;
        EXPECT_EQ(0u, CVUString(text).To<unsigned int>(&error)) << text;
        EXPECT_TRUE(error) << text;
    }
    bool error = true;
    EXPECT_EQ(5ull, CVUString("+5").To<unsigned long long>(&error));
    EXPECT_FALSE(error);
}

TEST(StringNumber, ReadsBooleans)
{
    // Case and surrounding blanks do not matter, but the whole word has to match, so "yess" fails.
    // Failing rows expect false, the same value as a valid "no".
    struct Row
    {
        const char* text;
        bool value;
        bool failed;
    } rows[] = {{"true", true, false},   {"false", false, false},  {" Yes ", true, false}, {"TRUE", true, false},
                {"Off", false, false},   {"1", true, false},       {"0", false, false},    {"enabled", true, false},
                {"ENABLE", true, false}, {"active", true, false},  {"on", true, false},    {"no", false, false},
                {"disabled", false, false}, {"Disable", false, false}, {"inactive", false, false},
                {"maybe", false, true},  {"", false, true},        {"   ", false, true},  {"yess", false, true}};
    for (const Row& row : rows)
    {
        bool error = !row.failed;
        EXPECT_EQ(row.value, CVUString(row.text).ToBool(&error)) << row.text;
        EXPECT_EQ(row.failed, error) << row.text;
        EXPECT_EQ(row.value, CVUString(row.text).ToBool()) << row.text;
    }
    EXPECT_EQ(CVUString("true"), CVUString::FromBool(true));
    EXPECT_EQ(CVUString("false"), CVUString::FromBool(false));
    // The same address twice means FromBool returns a reference to a lasting string, not a
    // temporary.
    EXPECT_EQ(&CVUString::FromBool(true), &CVUString::FromBool(true));
}

TEST(StringNumber, IsNumericIsADigitTest)
{
    EXPECT_TRUE(CVUString("007").IsNumeric());
    EXPECT_TRUE(CVUString("1234567890").IsNumeric());
    // Signs, points and blanks all disqualify a text, and so does the last entry, a digit outside
    // ASCII (U+0661). An empty string is not numeric either.
    const char* notNumeric[] = {"", "-1", "1.5", " 1", "1 ", "\xD9\xA1"};
    for (const char* text : notNumeric)
    {
        EXPECT_FALSE(CVUString(text).IsNumeric()) << text;
    }
}

TEST(StringNumber, NumberTextRoundTrips)
{
    // INT_MIN is the delicate value, since its magnitude does not fit in an int and cannot be read
    // as a positive number and then negated.
    const int ints[] = {0, 1, -1, 42, INT_MAX, INT_MIN};
    for (int value : ints)
    {
        bool error = true;
        EXPECT_EQ(value, CVUString::FromValue(value).To<int>(&error));
        EXPECT_FALSE(error);
    }
    const double doubles[] = {0.0, 0.5, -1.25, 1.0 / 3.0, 6.02214076e23, 1e-300};
    for (double value : doubles)
    {
        // Seventeen significant digits are enough to identify a double. General notation is needed
        // as well: in fixed notation 1e-300 would come out as zero at seventeen decimals.
        EXPECT_DOUBLE_EQ(value, CVUString::FromDouble(value, 17, false, true).ToDouble());
    }
}
