/*
 * Pins the integer maths helpers to exact values: the square root and arctangent tables, the roots
 * and angles worked out in integers, and the conversions from floating point. The tables are
 * checked first by samples and then against their formulas, so an altered entry shows up by its
 * index. Angles count 2048 units to a full turn.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "utility/VuMath.h"

TEST(Math, SquareRootTableMatchesItsDefinition)
{
    // An entry is 1024 times the root of its index, rounded down: for 2 that is 1448.15, stored as
    // 1448.
    const int samples[][2] = {{0, 0}, {1, 1024}, {2, 1448}, {3, 1773}, {4, 2048}, {5, 2289},
                              {100, 10240}, {1000, 32381}, {4095, 65527}};
    for (const auto &s : samples)
    {
        EXPECT_EQ(s[1], g_usVUSqrt[s[0]]) << s[0];
    }
    for (int i = 0; i < 4096; ++i)
    {
        const unsigned long long v = g_usVUSqrt[i];
        const unsigned long long n = static_cast<unsigned long long>(i) << 20;
        // Compares squares in 64-bit integers, so no floating-point rounding can blur the check
        // that v is the root rounded down.
        ASSERT_TRUE(v * v <= n && (v + 1) * (v + 1) > n) << i;
    }
}

TEST(Math, ArctanTableMatchesItsSamples)
{
    // Entry i is the angle whose tangent is i/512, so 256 gives 151.13, stored as 151. At 512 the
    // formula gives 256 but the table holds 255, which is why the loop below stops at 511.
    const int samples[][2] = {{0, 0},    {1, 0},    {2, 1},    {64, 40},  {128, 79}, {256, 151},
                              {384, 209}, {448, 234}, {500, 252}, {511, 255}, {512, 255}};
    for (const auto &s : samples)
    {
        EXPECT_EQ(s[1], g_usVUArctan[s[0]]) << s[0];
    }
    for (int i = 0; i < 512; ++i)
    {
        const double exact = std::atan(i / 512.0) * 1024.0 / M_PI;
        // Entries are the formula rounded down; none lies near an integer
        // boundary except entry 0, so the double computation is a fair check.
        ASSERT_EQ(static_cast<int>(std::floor(exact)), g_usVUArctan[i]) << i;
    }
    EXPECT_EQ(0, g_usVUArctan[513] + g_usVUArctan[514] + g_usVUArctan[515]);
}

TEST(Math, IntegerSquareRoots)
{
    // Small arguments give the root rounded down, while large ones lose precision: 1000000 gives
    // 999 and INT_MAX gives 46329 rather than 46340. A negative argument yields a number too, not
    // an error.
    const int roots[][2] = {{16, 4},       {4095, 63},      {4096, 64},        {65535, 255},
                            {1000000, 999}, {2147483647, 46329}, {-4, 46329}, {0, 0}};
    for (const auto &r : roots)
    {
        EXPECT_EQ(r[1], VU_INTSQRT(r[0])) << r[0];
    }
    // These roots carry 8 fractional bits: the root of 2 times 256 is 362.04, giving 362.
    const int scaled[][2] = {{1, 256}, {2, 362}, {17, 1055}, {4096, 16384}, {65535, 65527}, {1000000, 255920}};
    for (const auto &r : scaled)
    {
        EXPECT_EQ(r[1], VU_INTSQRT256(r[0])) << r[0];
    }
}

TEST(Math, FloorCeilRound)
{
    // Unlike std::floor and std::ceil, these move whole numbers other than zero: VU_FLOOR takes
    // -2.0 to -3 and VU_CEIL takes 2.0 to 3. Callers that pass whole numbers depend on these
    // values.
    EXPECT_EQ(-3, VU_FLOOR(-2.0));
    EXPECT_EQ(-3, VU_FLOOR(-2.0f));
    EXPECT_EQ(-3, VU_FLOOR(-2.5));
    EXPECT_EQ(2, VU_FLOOR(2.5f));
    EXPECT_EQ(0, VU_FLOOR(-0.0));
    EXPECT_EQ(3, VU_CEIL(2.0));
    EXPECT_EQ(3, VU_CEIL(2.5f));
    EXPECT_EQ(-2, VU_CEIL(-2.5));
    EXPECT_EQ(0, VU_CEIL(0.0f));

    // Halves round away from zero, so 0.5 gives 1 and -0.5 gives -1.
    const double rounds[][2] = {{0.5, 1}, {1.5, 2}, {0.49, 0}, {-0.5, -1}, {-1.5, -2}, {-0.3, 0}, {2.0, 2}, {-2.0, -2}};
    for (const auto &r : rounds)
    {
        EXPECT_EQ(static_cast<int>(r[1]), VU_ROUND(r[0])) << r[0];
        EXPECT_EQ(static_cast<int>(r[1]), VU_ROUND(static_cast<float>(r[0]))) << r[0];
    }
}

// Numbers read from files reach these conversions: beyond the range of int
// they give its nearest end, and not-a-number gives 0, never undefined
// behaviour (the sanitizer build stops on that).
TEST(Math, ConversionsOfNumbersOutsideTheIntRange)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Row
    {
        double value;
        int floor, ceil, round, toInt;
    };
    const Row rows[] = {
        {inf, INT_MAX, INT_MAX, INT_MAX, INT_MAX},
        {-inf, INT_MIN, INT_MIN, INT_MIN, INT_MIN},
        {nan, 0, 0, 0, 0},
        {1e30, INT_MAX, INT_MAX, INT_MAX, INT_MAX},
        {-1e30, INT_MIN, INT_MIN, INT_MIN, INT_MIN},
        {2147483647.0, INT_MAX, INT_MAX, INT_MAX, INT_MAX},
        {-2147483648.0, INT_MIN, INT_MIN, INT_MIN, INT_MIN},
        {-2.5, -3, -2, -3, -2},
        {1919.9, 1919, 1920, 1920, 1919},
    };
    for (const Row &r : rows)
    {
        EXPECT_EQ(r.floor, VU_FLOOR(r.value)) << r.value;
        EXPECT_EQ(r.ceil, VU_CEIL(r.value)) << r.value;
        EXPECT_EQ(r.round, VU_ROUND(r.value)) << r.value;
        EXPECT_EQ(r.toInt, VU_TO_INT(r.value)) << r.value;
        // As a float, 2147483647.0 becomes 2147483648, one past INT_MAX, so this also tests the
        // clamp.
        EXPECT_EQ(r.floor, VU_FLOOR(static_cast<float>(r.value))) << r.value;
    }
    EXPECT_TRUE(VU_FITS_INT(-2147483648.0));
    // Fits because dropping the fraction leaves INT_MAX; 2147483648.0 is the first value too
    // large.
    EXPECT_TRUE(VU_FITS_INT(2147483647.5));
    EXPECT_FALSE(VU_FITS_INT(2147483648.0));
    EXPECT_FALSE(VU_FITS_INT(nan));
    EXPECT_FALSE(VU_FITS_INT(-inf));
}

TEST(Math, IntegerArctangent)
{
    // Each row is y, x and the angle. Diagonals build on table entry 255: 1024 - 255 = 769, 1024 +
    // 255 = 1279 and 2048 - 255 = 1793. An angle just below the positive x axis can come out as
    // 2048 itself, not 0.
    const int cases[][3] = {{0, 5, 0},     {5, 0, 512},    {1, 2, 151},   {1, 1, 255},     {173, 100, 342},
                            {1, -1, 769},  {0, -5, 1024},  {-1, -1, 1279}, {-5, 0, 1536}, {-1, 1, 1793},
                            {-1, 1000, 2048}, {0, 0, 0}};
    for (const auto &c : cases)
    {
        EXPECT_EQ(c[2], Atan2i(c[0], c[1])) << c[0] << "," << c[1];
    }
    // Large coordinates stay in range instead of overflowing the index.
    EXPECT_EQ(256 - 1, Atan2i(2000000000, 2000000000));
    EXPECT_EQ(1279, Atan2i(-2147483647 - 1, -2147483647 - 1));
}

TEST(Math, LogPowerAndAngleDifference)
{
    // The logarithm rounds up, so 1025 gives 11, and arguments of zero or less give 0.
    const int logs[][2] = {{0, 0}, {-7, 0}, {1, 0}, {2, 1}, {3, 2}, {1024, 10}, {1025, 11}, {1 << 30, 30}};
    for (const auto &l : logs)
    {
        EXPECT_EQ(l[1], Log2(l[0])) << l[0];
    }
    EXPECT_EQ(31, Log2((1 << 30) + 1));

    EXPECT_EQ(1, VU_POW(3, 0));
    EXPECT_EQ(81, VU_POW(3, 4));
    // A negative exponent gives the base back unchanged.
    EXPECT_EQ(3, VU_POW(3, -2));
    EXPECT_EQ(3, VU_POW(3, 1));
    EXPECT_EQ(0, VU_POW(2, 32)); // wraps

    // The signed shorter way from the first angle to the second, wrapping at 2048: from 2040 to 8
    // is 16. A half turn is +1024 in both directions.
    const int diffs[][3] = {{0, 10, 10}, {10, 0, -10}, {2040, 8, 16}, {0, 1024, 1024}, {1024, 0, 1024}, {0, 1025, -1023}};
    for (const auto &d : diffs)
    {
        EXPECT_EQ(d[2], AngleDiff(d[0], d[1])) << d[0] << "," << d[1];
    }

    EXPECT_EQ(5, VU_DIFF(-2, 3));
    EXPECT_EQ(5, VU_DIFF(3, -2));
    EXPECT_EQ(1, VU_DIFF(-3, -2));
    EXPECT_EQ(4, VU_DIFF(7, 3));
}
