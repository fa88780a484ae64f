/*
 * Pins what the wide and narrow string helpers return at the edges: null, empty and overlong
 * input, zero counts and differing case. Several results differ from those of the standard
 * functions with similar names, so the expected values here are the contract callers rely on. Each
 * test works on its own literals and local buffers and shares no state with the others.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "utility/VuCStringFunctions.h"
#include "utility/VuStdLib.h"

TEST(CStringFunctions, LengthAndDuplicates)
{
    EXPECT_EQ(0, WCSLEN(nullptr));
    EXPECT_EQ(0, WCSLEN(L""));
    EXPECT_EQ(3, WCSLEN(L"abc"));

    // An empty wide string duplicates to null, while the narrow VU_STRDUP below allocates a real
    // empty string. Callers of the wide form must be ready for null even when the source was not
    // null.
    EXPECT_EQ(nullptr, WStrDup(L""));
    EXPECT_EQ(nullptr, WStrDup(nullptr));
    wchar_t *wide = WStrDup(L"h\u00e9");
    ASSERT_NE(nullptr, wide);
    EXPECT_EQ(0, wcscmp(L"h\u00e9", wide));
    VU_FREE(wide);

    EXPECT_EQ(nullptr, VU_STRDUP(nullptr));
    char *empty = VU_STRDUP("");
    ASSERT_NE(nullptr, empty);
    EXPECT_STREQ("", empty);
    VU_FREE(empty);
}

TEST(CStringFunctions, BoundedAndUnboundedCopy)
{
    wchar_t buffer[8];
    // The '#' fill shows exactly which cells a copy wrote. With n = 3 the terminator lands at
    // index 3 and index 4 keeps its '#', so the destination needs n + 1 characters.
    wmemset(buffer, L'#', 8);
    WCSNCPY(buffer, L"abcde", 3);
    EXPECT_EQ(0, wmemcmp(L"abc\0#", buffer, 5));

    wmemset(buffer, L'#', 8);
    WCSNCPY(buffer, L"ab", 5);
    // A source shorter than n is not padded with zeros as wcsncpy would do: index 3 is still '#'.
    EXPECT_EQ(0, wmemcmp(L"ab\0#", buffer, 4));

    wmemset(buffer, L'#', 8);
    // An empty source or a zero count writes nothing, not even a terminator. The one check after
    // the three calls covers them all.
    WCSNCPY(buffer, L"", 5);
    WCSNCPY(buffer, L"ab", 0);
    WCSCPY(buffer, L"");
    EXPECT_EQ(L'#', buffer[0]);
    EXPECT_EQ(nullptr, WCSCPY(nullptr, L"a"));
    EXPECT_EQ(buffer, WCSCPY(buffer, L"xyz"));
    EXPECT_EQ(0, wcscmp(L"xyz", buffer));
}

TEST(CStringFunctions, Append)
{
    wchar_t buffer[16] = L"ab";
    WCSCAT(buffer, L"cd");
    EXPECT_EQ(0, wcscmp(L"abcd", buffer));
    WCSCAT(buffer, L"");
    WCSNCAT(buffer, L"efgh", 2);
    EXPECT_EQ(0, wcscmp(L"abcdef", buffer));
    WCSNCAT(buffer, L"x", 5);
    EXPECT_EQ(0, wcscmp(L"abcdefx", buffer));
    WCSNCAT(buffer, L"y", 0);
    EXPECT_EQ(0, wcscmp(L"abcdefx", buffer));
}

TEST(CStringFunctions, Search)
{
    wchar_t text[] = L"abcabc";
    EXPECT_EQ(text + 1, WCSSTR(text, L"bc"));
    EXPECT_EQ(text, WCSSTR(text, L"abcabc"));
    EXPECT_EQ(nullptr, WCSSTR(text, L"abcabcd"));
    EXPECT_EQ(text, WCSSTR(text, L""));
    EXPECT_EQ(text, WCSSTR(text, nullptr));
    wchar_t empty[] = L"";
    EXPECT_EQ(nullptr, WCSSTR(empty, L"a"));

    EXPECT_EQ(text + 2, WCSCHR(text, L'c'));
    // wcschr would return the address of the terminator here; this helper gives null.
    EXPECT_EQ(nullptr, WCSCHR(text, 0));
    EXPECT_EQ(nullptr, WCSCHR(empty, L'a'));
    EXPECT_EQ(nullptr, WCSCHR(nullptr, L'a'));
}

TEST(CStringFunctions, ReversalOfAnyLength)
{
    wchar_t wide[] = L"abc";
    EXPECT_EQ(wide, WCSREV(wide));
    EXPECT_EQ(0, wcscmp(L"cba", wide));
    EXPECT_EQ(nullptr, WCSREV(nullptr));
    char narrow[] = "abc";
    EXPECT_STREQ("cba", STRREV(narrow));
    char empty[] = "";
    EXPECT_STREQ("", STRREV(empty));

    for (size_t length : {260u, 261u, 1000u})
    {
        std::string text;
        std::wstring wtext;
        for (size_t i = 0; i < length; ++i)
        {
            text += static_cast<char>('a' + i % 26);
            wtext += static_cast<wchar_t>(L'A' + i % 26);
        }
        std::string expected(text.rbegin(), text.rend());
        std::wstring wexpected(wtext.rbegin(), wtext.rend());
        STRREV(&text[0]);
        WCSREV(&wtext[0]);
        EXPECT_EQ(expected, text) << length;
        EXPECT_TRUE(wexpected == wtext) << length;
    }
}

struct CompareCase
{
    const wchar_t *first;
    const wchar_t *second;
    int n; // -1: the unbounded form
    int exact;
    int folded;
};

TEST(CStringFunctions, WideComparisons)
{
    const CompareCase cases[] = {
        {L"b", L"a", -1, 1, 1},     {L"a", L"b", -1, -1, -1},  {L"ab", L"a", -1, 1, 1},
        {L"ba", L"ab", -1, 1, 1},   {L"abc", L"abc", -1, 0, 0}, {L"", L"", -1, 1, 1},
        {nullptr, L"a", -1, 1, 1},  {L"ABC", L"abc", -1, -1, 0}, {L"abc", L"ABD", -1, 1, 1},
        {L"abc", L"abd", 2, 0, 0},  {L"abc", L"abd", 3, -1, -1}, {L"abc", L"abd", 0, 1, 1},
        {L"ABc", L"abd", 2, -1, 0}, {L"a", L"a", 5, 0, 0},       {L"[", L"{", -1, -1, -1},
    };
    for (const CompareCase &c : cases)
    {
        const int exact = c.n < 0 ? WCSCMP(c.first, c.second) : WCSNCMP(c.first, c.second, c.n);
        const int folded = c.n < 0 ? WCSICMP(c.first, c.second) : WCSNICMP(c.first, c.second, c.n);
        EXPECT_EQ(c.exact, exact) << (c.first ? c.first : L"(null)") << " / " << c.second << " n " << c.n;
        EXPECT_EQ(c.folded, folded) << (c.first ? c.first : L"(null)") << " / " << c.second << " n " << c.n;
    }
}

TEST(CStringFunctions, NarrowCaseInsensitiveComparisons)
{
    EXPECT_EQ(0, STRICMP("Hello", "hELLO"));
    EXPECT_EQ(-1, STRICMP("abc", "abd"));
    EXPECT_EQ(1, STRICMP("", ""));
    EXPECT_EQ(1, STRICMP(nullptr, "a"));
    EXPECT_EQ(-1, STRICMP("\xe9", "a")); // signed bytes: 0xE9 orders before ASCII
    EXPECT_EQ(-1, STRICMP("a\xe9", "aa"));

    EXPECT_EQ(0, STRNICMP("ABC", "abd", 2));
    EXPECT_EQ(-1, STRNICMP("ABC", "abd", 3));
    EXPECT_EQ(0, STRNICMP("ABC", "xyz", 0));
    EXPECT_EQ(0, STRNICMP("same", "SAME", 100));
    // The bounded narrow form returns a difference, here 'c' minus the terminator, so callers
    // should test the sign and not compare with 1.
    EXPECT_EQ('c', STRNICMP("abc", "ab", 5));
}
