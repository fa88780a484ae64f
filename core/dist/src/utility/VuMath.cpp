// Integer maths.

#include "utility/VuMath.h"

#include <climits>

namespace
{
// floor(sqrt(value)) of a 64-bit value, usable at compile time.
constexpr VU_UINT64 IntegerSquareRoot(VU_UINT64 value)
{
    VU_UINT64 low = 0;
    // Invariant: low squared is at most value and high squared is above it. The root of a 64-bit
    // value is below 2^32, so middle stays below that too and its square fits 64 bits.
    VU_UINT64 high = 1ull << 32;
    while (high - low > 1)
    {
        const VU_UINT64 middle = low + (high - low) / 2;
        if (middle * middle <= value)
        {
            low = middle;
        }
        else
        {
            high = middle;
        }
    }
    return low;
}

// The array sits in a struct because a function cannot return a bare array.
struct SquareRootTable
{
    VU_UINT16 entries[4096];
};

constexpr SquareRootTable MakeSquareRootTable()
{
    SquareRootTable table{};
    for (VU_UINT64 i = 0; i < 4096; ++i)
    {
        // i << 20 is i times 1024 squared, so the entry is floor(1024 * sqrt(i)): 1448 for i = 2.
        // The largest, 65527, still fits 16 bits.
        table.entries[i] = static_cast<VU_UINT16>(IntegerSquareRoot(i << 20));
    }
    return table;
}

// Built by the compiler; the checks pin the entries that document the table.
constexpr SquareRootTable kSquareRoots = MakeSquareRootTable();
static_assert(kSquareRoots.entries[1] == 1024 && kSquareRoots.entries[2] == 1448 &&
                  kSquareRoots.entries[3] == 1773 && kSquareRoots.entries[5] == 2289,
              "square-root table");
static_assert(kSquareRoots.entries[100] == 10240 && kSquareRoots.entries[1000] == 32381 &&
                  kSquareRoots.entries[4095] == 65527,
              "square-root table");
} // namespace

// A reference to the array and not a copy; it keeps the size 4096 in its type.
const VU_UINT16 (&g_usVUSqrt)[4096] = kSquareRoots.entries;

// floor(atan(i / 512) * 1024 / pi) for i = 0..511, then 255 (one less than
// the formula gives for i = 512), then three unused zeros.
const VU_UINT16 g_usVUArctan[516] = {
    0, 0, 1, 1, 2, 3, 3, 4, 5, 5, 6, 7, 7, 8, 8, 9,
    10, 10, 11, 12, 12, 13, 13, 14, 15, 15, 16, 17, 17, 18, 19, 19,
    20, 20, 21, 22, 22, 23, 24, 24, 25, 26, 26, 27, 27, 28, 29, 29,
    30, 31, 31, 32, 32, 33, 34, 34, 35, 36, 36, 37, 38, 38, 39, 39,
    40, 41, 41, 42, 43, 43, 44, 44, 45, 46, 46, 47, 48, 48, 49, 49,
    50, 51, 51, 52, 53, 53, 54, 54, 55, 56, 56, 57, 57, 58, 59, 59,
    60, 61, 61, 62, 62, 63, 64, 64, 65, 65, 66, 67, 67, 68, 68, 69,
    70, 70, 71, 72, 72, 73, 73, 74, 75, 75, 76, 76, 77, 78, 78, 79,
    79, 80, 81, 81, 82, 82, 83, 84, 84, 85, 85, 86, 87, 87, 88, 88,
    89, 89, 90, 91, 91, 92, 92, 93, 94, 94, 95, 95, 96, 96, 97, 98,
    98, 99, 99, 100, 101, 101, 102, 102, 103, 103, 104, 105, 105, 106, 106, 107,
    107, 108, 109, 109, 110, 110, 111, 111, 112, 113, 113, 114, 114, 115, 115, 116,
    116, 117, 118, 118, 119, 119, 120, 120, 121, 121, 122, 123, 123, 124, 124, 125,
    125, 126, 126, 127, 127, 128, 129, 129, 130, 130, 131, 131, 132, 132, 133, 133,
    134, 134, 135, 136, 136, 137, 137, 138, 138, 139, 139, 140, 140, 141, 141, 142,
    142, 143, 143, 144, 144, 145, 145, 146, 147, 147, 148, 148, 149, 149, 150, 150,
    151, 151, 152, 152, 153, 153, 154, 154, 155, 155, 156, 156, 157, 157, 158, 158,
    159, 159, 160, 160, 161, 161, 162, 162, 163, 163, 164, 164, 165, 165, 166, 166,
    167, 167, 167, 168, 168, 169, 169, 170, 170, 171, 171, 172, 172, 173, 173, 174,
    174, 175, 175, 176, 176, 176, 177, 177, 178, 178, 179, 179, 180, 180, 181, 181,
    182, 182, 182, 183, 183, 184, 184, 185, 185, 186, 186, 187, 187, 187, 188, 188,
    189, 189, 190, 190, 191, 191, 191, 192, 192, 193, 193, 194, 194, 195, 195, 195,
    196, 196, 197, 197, 198, 198, 198, 199, 199, 200, 200, 201, 201, 201, 202, 202,
    203, 203, 203, 204, 204, 205, 205, 206, 206, 206, 207, 207, 208, 208, 208, 209,
    209, 210, 210, 210, 211, 211, 212, 212, 212, 213, 213, 214, 214, 214, 215, 215,
    216, 216, 216, 217, 217, 218, 218, 218, 219, 219, 220, 220, 220, 221, 221, 222,
    222, 222, 223, 223, 223, 224, 224, 225, 225, 225, 226, 226, 226, 227, 227, 228,
    228, 228, 229, 229, 229, 230, 230, 231, 231, 231, 232, 232, 232, 233, 233, 233,
    234, 234, 235, 235, 235, 236, 236, 236, 237, 237, 237, 238, 238, 238, 239, 239,
    239, 240, 240, 241, 241, 241, 242, 242, 242, 243, 243, 243, 244, 244, 244, 245,
    245, 245, 246, 246, 246, 247, 247, 247, 248, 248, 248, 249, 249, 249, 250, 250,
    250, 251, 251, 251, 252, 252, 252, 253, 253, 253, 254, 254, 254, 255, 255, 255,
    255,
    0, 0, 0,
};

int VU_DIFF(int a, int b)
{
    // |a - b| without signed overflow.
    const unsigned int difference = a > b ? static_cast<unsigned int>(a) - static_cast<unsigned int>(b)
                                          : static_cast<unsigned int>(b) - static_cast<unsigned int>(a);
    return static_cast<int>(difference);
}

// Approximates the root from one table entry. Dropping 2k low bits divides the root by 2^k, and
// the final shift undoes this together with the table's factor of 1024. For 1000000 the index is
// 244, the entry 15995 and the result 999: dropped bits can only make it smaller. Below 4096
// nothing is dropped and the result is the exact floor.
int VU_INTSQRT(int n)
{
    // Clears the sign bit. With at most 31 bits left, the index in each range below stays under
    // 4096.
    const unsigned int m = static_cast<unsigned int>(n) & 0x7FFFFFFFu;
    if (m >= (1u << 24))
    {
        return g_usVUSqrt[m >> 20];
    }
    if (m >= (1u << 16))
    {
        return g_usVUSqrt[m >> 12] >> 4;
    }
    if (m >= (1u << 12))
    {
        return g_usVUSqrt[m >> 4] >> 8;
    }
    return g_usVUSqrt[m] >> 10;
}

// The root times 256, with the same ranges and indexes as VU_INTSQRT but eight more bits kept. For
// n = 2 the entry 1448 gives 362, where the exact product is about 362.04.
int VU_INTSQRT256(int n)
{
    const unsigned int m = static_cast<unsigned int>(n) & 0x7FFFFFFFu;
    if (m >= (1u << 24))
    {
        return g_usVUSqrt[m >> 20] << 8;
    }
    if (m >= (1u << 16))
    {
        return g_usVUSqrt[m >> 12] << 4;
    }
    if (m >= (1u << 12))
    {
        return g_usVUSqrt[m >> 4];
    }
    return g_usVUSqrt[m] >> 2;
}

namespace
{
// The truncated value as a 64-bit integer, within [-2^31 - 1, 2^31] so that
// the step of one below or above still fits; not-a-number is 0.
template <typename T>
long long Truncated(T value)
{
    // Only not-a-number differs from itself.
    if (!(value == value))
    {
        return 0;
    }
    // The bounds are tested before the cast, because converting a floating value that does not fit
    // the integer type is undefined.
    if (value >= static_cast<T>(2147483648.0))
    {
        return 2147483648LL;
    }
    if (value <= static_cast<T>(-2147483649.0))
    {
        return -2147483649LL;
    }
    return static_cast<long long>(value);
}

int Clamped(long long value)
{
    if (value > 2147483647LL)
    {
        return 2147483647;
    }
    if (value < -2147483647LL - 1)
    {
        return -2147483647 - 1;
    }
    return static_cast<int>(value);
}

template <typename T>
int Floor(T value)
{
    // Without this test not-a-number would fail the comparison with 0 below and come out as -1.
    if (!(value == value))
    {
        return 0;
    }
    return Clamped(value >= 0 ? Truncated(value) : Truncated(value) - 1);
}

template <typename T>
int Ceil(T value)
{
    if (!(value == value))
    {
        return 0;
    }
    return Clamped(value > 0 ? Truncated(value) + 1 : Truncated(value));
}

template <typename T>
int Round(T value)
{
    // Halves go away from zero: 2.5 becomes 3 and -2.5 becomes -3. Not-a-number fails the
    // comparison and reaches Floor, which returns 0.
    return value < 0 ? Ceil<T>(value - static_cast<T>(0.5)) : Floor<T>(value + static_cast<T>(0.5));
}
} // namespace

int VU_FLOOR(float value) { return Floor(value); }
int VU_FLOOR(double value) { return Floor(value); }
int VU_CEIL(float value) { return Ceil(value); }
int VU_CEIL(double value) { return Ceil(value); }
int VU_ROUND(float value) { return Round(value); }
int VU_ROUND(double value) { return Round(value); }
// Cuts the fraction off towards zero and saturates: 1e10 gives 2147483647, and not-a-number gives
// 0.
int VU_TO_INT(double value) { return Clamped(Truncated(value)); }

bool VU_FITS_INT(double value)
{
    // Asks whether the value fits once its fraction is cut off, so 2147483647.9 passes.
    // Not-a-number fails both comparisons.
    return value > -2147483649.0 && value < 2147483648.0;
}

// Gives the angle of (x, y) with 2048 units to a full turn: 0 along positive x, 512 along positive
// y, 1024 along negative x and 1536 along negative y.
int Atan2i(int y, int x)
{
    if (x == 0)
    {
        // The point (0, 0) must be caught here, since both magnitudes would be 0 and the table
        // index would divide by zero.
        return y > 0 ? 512 : (y < 0 ? 1536 : 0);
    }
    // Magnitudes and the index in 64 bits, so no coordinate overflows.
    const long long ax = x < 0 ? -static_cast<long long>(x) : x;
    const long long ay = y < 0 ? -static_cast<long long>(y) : y;
    // The smaller magnitude goes first, which keeps the index within 0 to 512. Equal magnitudes
    // read entry 512, so the diagonal x = y = 1 gives 255.
    const auto T = [](long long small, long long large) { return static_cast<int>(g_usVUArctan[(small << 9) / large]); };
    if (x > 0)
    {
        if (y >= 0)
        {
            // Nearer the x axis the table angle counts from that axis, otherwise it is taken back
            // from the y axis. y = 1, x = 2 reads entry 256 and gives 151; with the two swapped
            // the result is 512 - 151 = 361.
            return ax >= ay ? T(ay, ax) : 512 - T(ax, ay);
        }
        // The result can be 2048 itself, when y is negative but so small against x that the table
        // gives 0.
        return ax >= ay ? 2048 - T(ay, ax) : 1536 + T(ax, ay);
    }
    if (y >= 0)
    {
        return ax >= ay ? 1024 - T(ay, ax) : 512 + T(ax, ay);
    }
    return ax >= ay ? 1024 + T(ay, ax) : 1536 - T(ax, ay);
}

// Rounds up: the smallest k for which 2^k is at least n, so 5 and 8 both give 3. Values of 1 or
// less, negative ones included, give 0.
int Log2(int n)
{
    // Above 2^30 the next power no longer fits a signed int: 31.
    if (n > (1 << 30))
    {
        return 31;
    }
    int k = 0;
    while ((1 << k) < n)
    {
        ++k;
    }
    return k;
}

int VU_POW(int base, int exponent)
{
    if (exponent == 0)
    {
        return 1;
    }
    // Unsigned, because overflow in signed multiplication is undefined. The base is already
    // counted once, so 3 to the power 4 takes three multiplications: 9, 27, 81.
    unsigned int result = static_cast<unsigned int>(base);
    for (int i = 1; i < exponent; ++i)
    {
        result *= static_cast<unsigned int>(base); // wraps like 32-bit hardware
    }
    return static_cast<int>(result);
}

// The shorter signed turn from a to b in units of 2048 to the circle, between -1023 and 1024. From
// 2000 to 10 it is 58, and from 10 to 2000 it is -58.
int AngleDiff(int a, int b)
{
    // 2048 divides 2^32, so the unsigned difference and the mask also reduce negative angles and
    // those beyond a full turn correctly.
    const int d = static_cast<int>((static_cast<unsigned int>(b) - static_cast<unsigned int>(a)) & 2047u);
    return d > 1024 ? d - 2048 : d;
}
