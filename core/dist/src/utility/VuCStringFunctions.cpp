// C and wide C string functions.

#include "utility/VuCStringFunctions.h"

#include <cctype>
#include <cstring>

#include "utility/VuStdLib.h"

// Measures, copies, joins, searches, reverses and compares zero-terminated strings of wchar_t and
// char. WCSLEN counts null as length 0, and the wide copying, joining and searching functions
// build on it or on their own null tests. The comparisons share one template loop, Compare, which
// is given a pair test that is either exact or blind to ASCII case; STRNICMP runs its own loop
// with different results for empty strings.
int WCSLEN(const wchar_t *text)
{
    if (text == nullptr)
    {
        return 0;
    }
    int length = 0;
    while (text[length] != 0)
    {
        ++length;
    }
    return length;
}

// Null and empty text both give null, so a null result does not by itself mean that the allocation
// failed. The copy comes from VU_MALLOC and belongs to the caller.
wchar_t *WStrDup(const wchar_t *text)
{
    const int length = WCSLEN(text);
    if (length == 0)
    {
        return nullptr;
    }
    wchar_t *copy = static_cast<wchar_t *>(VU_MALLOC(static_cast<int>((length + 1) * sizeof(wchar_t))));
    if (copy != nullptr)
    {
        memcpy(copy, text, (length + 1) * sizeof(wchar_t));
    }
    return copy;
}

// Unlike WStrDup, an empty string gives a real one-byte copy that holds just the terminator.
char *VU_STRDUP(const char *text)
{
    if (text == nullptr)
    {
        return nullptr;
    }
    const size_t length = strlen(text);
    char *copy = static_cast<char *>(VU_MALLOC(static_cast<int>(length + 1)));
    if (copy != nullptr)
    {
        // This supplies the terminator, since the memcpy below leaves it out.
        memset(copy, 0, length + 1);
        memcpy(copy, text, length);
    }
    return copy;
}

// The destination needs room for n + 1 units: "abcd" with n = 3 writes a, b, c and a terminator at
// index 3. An empty source leaves the destination as it was, and a short one is not padded with
// zeros.
wchar_t *WCSNCPY(wchar_t *destination, const wchar_t *source, int n)
{
    if (n < 1 || destination == nullptr || source == nullptr || source[0] == 0)
    {
        return destination;
    }
    for (int i = 0; i < n; ++i)
    {
        destination[i] = source[i];
        if (source[i] == 0)
        {
            return destination;
        }
    }
    destination[n] = 0;
    return destination;
}

wchar_t *WCSCPY(wchar_t *destination, const wchar_t *source)
{
    if (destination == nullptr)
    {
        return nullptr;
    }
    if (source == nullptr || source[0] == 0)
    {
        return destination;
    }
    int i = 0;
    do
    {
        // The loop test looks at the unit just copied, so the terminator is copied too.
        destination[i] = source[i];
    } while (source[i++] != 0);
    return destination;
}

wchar_t *WCSCAT(wchar_t *destination, const wchar_t *source)
{
    if (destination == nullptr || source == nullptr || source[0] == 0)
    {
        return destination;
    }
    WCSCPY(destination + WCSLEN(destination), source);
    return destination;
}

// Appends at most n units and then a terminator, so n + 1 units may be written from the old end
// onwards.
wchar_t *WCSNCAT(wchar_t *destination, const wchar_t *source, int n)
{
    if (n < 1 || destination == nullptr || source == nullptr || source[0] == 0)
    {
        return destination;
    }
    wchar_t *end = destination + WCSLEN(destination);
    for (int i = 0; i < n; ++i)
    {
        end[i] = source[i];
        if (source[i] == 0)
        {
            return destination;
        }
    }
    end[n] = 0;
    return destination;
}

wchar_t *WCSSTR(wchar_t *text, const wchar_t *sought)
{
    if (text == nullptr || sought == nullptr)
    {
        return text;
    }
    const int soughtLength = WCSLEN(sought);
    // An empty sought string matches at the very start.
    if (soughtLength == 0)
    {
        return text;
    }
    const int length = WCSLEN(text);
    if (length == 0 || length < soughtLength)
    {
        return nullptr;
    }
    // The last start still leaves room for the whole sought string: lengths 5 and 2 try starts 0
    // to 3.
    for (int start = 0; start <= length - soughtLength; ++start)
    {
        if (memcmp(text + start, sought, soughtLength * sizeof(wchar_t)) == 0)
        {
            return text + start;
        }
    }
    return nullptr;
}

wchar_t *WCSCHR(wchar_t *text, wchar_t unit)
{
    if (text == nullptr)
    {
        return nullptr;
    }
    // The terminator is never compared, so looking for 0 gives null.
    for (wchar_t *c = text; *c != 0; ++c)
    {
        if (*c == unit)
        {
            return c;
        }
    }
    return nullptr;
}

namespace
{
// Reverses in place over the string's whole length. (An older version went
// through a 261-unit buffer and cut longer strings at unit 260.)
template <typename T>
T *ReverseInPlace(T *text, int length)
{
    // The two indexes meet in the middle; an empty string starts with j = -1 and is left alone.
    for (int i = 0, j = length - 1; i < j; ++i, --j)
    {
        const T unit = text[i];
        text[i] = text[j];
        text[j] = unit;
    }
    return text;
}
} // namespace

wchar_t *WCSREV(wchar_t *text)
{
    if (text == nullptr)
    {
        return nullptr;
    }
    return ReverseInPlace(text, WCSLEN(text));
}

// The text must not be null, as strlen reads it at once.
char *STRREV(char *text)
{
    return ReverseInPlace(text, static_cast<int>(strlen(text)));
}

namespace
{
// Exact pair test.
template <typename T>
bool SameUnit(T a, T b)
{
    return a == b;
}

// Pairs that differ only in ASCII letter case count as equal; the distance
// 32 between a capital and its small letter is tested on both units. A
// terminator pairs only with a terminator.
template <typename T>
bool SameUnitIgnoringCase(T a, T b)
{
    if (a == b)
    {
        return true;
    }
    if (a >= 'A' && a <= 'Z' && b == a + 32)
    {
        return true;
    }
    if (b >= 'A' && b <= 'Z' && a == b + 32)
    {
        return true;
    }
    return false;
}

// The shared loop of every comparison but STRNICMP: n below 0 means no limit.
template <typename T, typename Same>
short Compare(const T *first, const T *second, int n, Same same)
{
    // An empty string on either side gives 1, even when both are empty, so 0 is returned just for
    // matching non-empty text.
    if (first == nullptr || second == nullptr || first[0] == 0 || second[0] == 0)
    {
        return 1;
    }
    for (int i = 0; n < 0 || i < n; ++i)
    {
        const T a = first[i];
        const T b = second[i];
        if (!same(a, b))
        {
            // Signed values decide the order.
            return static_cast<short>(a < b ? -1 : 1);
        }
        // The pair matched, so a zero here means both strings ended together.
        if (a == 0)
        {
            return 0;
        }
    }
    return 0;
}

// The C library's tolower on a signed byte; bytes above 0x7F (negative
// here) are not letters in the C locale and stay as they are.
int FoldByte(signed char c)
{
    return c >= 0 ? tolower(c) : c;
}
} // namespace

short WCSCMP(const wchar_t *first, const wchar_t *second)
{
    return Compare(first, second, -1, SameUnit<wchar_t>);
}

short WCSNCMP(const wchar_t *first, const wchar_t *second, int n)
{
    // Stops a negative n from reaching Compare, where it would mean no limit.
    if (n < 1)
    {
        return 1;
    }
    return Compare(first, second, n, SameUnit<wchar_t>);
}

short WCSICMP(const wchar_t *first, const wchar_t *second)
{
    return Compare(first, second, -1, SameUnitIgnoringCase<wchar_t>);
}

short WCSNICMP(const wchar_t *first, const wchar_t *second, int n)
{
    if (n < 1)
    {
        return 1;
    }
    return Compare(first, second, n, SameUnitIgnoringCase<wchar_t>);
}

short STRICMP(const char *first, const char *second)
{
    // char is signed here, so bytes compare as signed values.
    return Compare(reinterpret_cast<const signed char *>(first), reinterpret_cast<const signed char *>(second),
                   -1, SameUnitIgnoringCase<signed char>);
}

// Returns the difference of the folded bytes rather than -1 or 1: "a" against "C" gives 97 - 99 =
// -2. Two empty strings are equal here, both pointers must be non-null, and a negative n compares
// one pair.
short STRNICMP(const char *first, const char *second, int n)
{
    if (n == 0)
    {
        return 0;
    }
    short difference = 0;
    do
    {
        const int a = FoldByte(static_cast<signed char>(*first++));
        const int b = FoldByte(static_cast<signed char>(*second++));
        difference = static_cast<short>(a - b);
        if (difference != 0 || a == 0)
        {
            break;
        }
    } while (--n > 0);
    return difference;
}
