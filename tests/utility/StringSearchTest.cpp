/*
 * Pins down how CVUString searches, compares, splits, fills placeholders, maps case, formats,
 * streams and serves as a container key. Many tests walk a local table of rows, while the split
 * and placeholder rows are test parameters, so that each row is reported as a test of its own. The
 * index functions take and return positions in code points, whereas found iterators are checked by
 * byte address, and rows with two-byte characters tell the two apart. Non-ASCII text is written as
 * UTF-8 escapes; a literal is broken in two where the next letter would otherwise be read as
 * another hex digit.
 */
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <unordered_map>
#include <string>
#include <vector>

#include <unicode/locid.h>

#include "utility/VuString.h"

namespace
{
// Serves both as the "from the end" position for LastIndexOf and as the "no limit" value of
// maxParts in the Split rows.
const VU_UINT32 ALL = CVUString::NPOS;
}

TEST(StringSearch, IndexOfCountsCodePoints)
{
    // The start index is inclusive: from 2 the match at 1 is out of reach and 4 is returned. Start
    // 5 leaves only "c", and start 6, the length itself, is accepted and finds nothing. An empty
    // needle matches at the start index.
    const CVUString abcabc("abcabc");
    struct Row
    {
        const char* text;
        VU_UINT32 start;
        VU_INT32 expected;
    } rows[] = {{"bc", 0, 1}, {"bc", 2, 4}, {"bc", 5, -1}, {"bc", 6, -1}, {"", 2, 2}, {"x", 0, -1}, {"abc", 0, 0}};
    for (const Row& row : rows)
    {
        EXPECT_EQ(row.expected, abcabc.IndexOf(CVUString(row.text), row.start)) << row.text << " " << row.start;
    }
    EXPECT_EQ(-1, CVUString().IndexOf(CVUString("a"), 0));
    // The first character takes two bytes, so the second occurrence is at code point 2 but byte 3.
    // A byte count leaking into the result would show here.
    EXPECT_EQ(2, CVUString("\xC3\xA9" "a\xC3\xA9").IndexOf(CVUString("\xC3\xA9"), 1));
    EXPECT_EQ(3, CVUString("\xC3\xA9\xC3\xA9xy").IndexOf(CVUString("y"), 1));
}

TEST(StringSearch, LastIndexOf)
{
    const CVUString abcabc("abcabc");
    // The last column limits where a match may begin, not where it ends. With limit 3 the "bc" at
    // 4 is too late and the one at 1 is returned; with limit 0 "ab" still matches although it
    // reaches past 0. An empty needle is found at the length, 6.
    struct Row
    {
        const char* text;
        VU_UINT32 last;
        VU_INT32 expected;
    } rows[] = {{"bc", ALL, 4}, {"bc", 3, 1}, {"bc", 0, -1}, {"ab", 0, 0}, {"", ALL, 6}, {"x", ALL, -1}};
    for (const Row& row : rows)
    {
        EXPECT_EQ(row.expected, abcabc.LastIndexOf(CVUString(row.text), row.last)) << row.text << " " << row.last;
    }
    // An empty needle in an empty text gives -1, not 0, unlike the empty needle in "abcabc" above.
    EXPECT_EQ(-1, CVUString().LastIndexOf(CVUString(), ALL));
    EXPECT_EQ(2, CVUString("\xC3\xA9" "a\xC3\xA9").LastIndexOf(CVUString("\xC3\xA9"), ALL));
}

TEST(StringSearch, EmbeddedNulSearchDiffersBetweenIndexOfAndFind)
{
    // The explicit length keeps the NUL and the bytes behind it; built from the literal alone, the
    // string would end at "xa".
    const CVUString haystack(std::string("xa\0ba", 5));
    // Agrees with the haystack on "a" and the NUL, then differs in the third byte. A search that
    // stops at the NUL therefore finds it at 1, and one over the whole needle does not.
    const CVUString needle(std::string("a\0c", 3));
    // IndexOf searches the text as a C string: only "a".
    EXPECT_EQ(1, haystack.IndexOf(needle, 0));
    // Find, Contains and LastIndexOf search every byte.
    EXPECT_TRUE(haystack.Find(needle, haystack.begin()) == haystack.end());
    EXPECT_FALSE(haystack.Contains(needle));
    EXPECT_EQ(-1, haystack.LastIndexOf(needle, ALL));
    // All three bytes occur from index 1 on, so the byte-wise functions do match across a NUL when
    // the rest agrees.
    const CVUString withNul(std::string("a\0b", 3));
    EXPECT_TRUE(haystack.Contains(withNul));
    EXPECT_EQ(1, haystack.LastIndexOf(withNul, ALL));
}

TEST(StringSearch, FindAndReverseFind)
{
    // The bytes are a, b, two for the accented letter, a, b, so the second "ab" starts at byte 4.
    const CVUString text("ab\xC3\xA9" "ab");
    // Starting at the first "b" puts the occurrence at 0 out of reach, so the search must go on to
    // the second one.
    CVUString::ConstIterator found = text.Find(CVUString("ab"), CVUString::ConstIterator(text, 1u));
    EXPECT_EQ(text.GetData() + 4, found.GetData());
    EXPECT_TRUE(text.Find(CVUString("zz"), text.begin()) == text.end());
    // An empty needle is found right where the search starts, and a failed search returns end().
    EXPECT_TRUE(text.Find(CVUString(), CVUString::ConstIterator(text, 2u)) == CVUString::ConstIterator(text, 2u));
    CVUString empty;
    EXPECT_TRUE(empty.Find(CVUString("a"), empty.begin()) == empty.end());

    // The base of the returned reverse iterator is the first byte of the occurrence, not the
    // position behind it.
    CVUString::ConstReverseIterator last = text.ReverseFind(CVUString("ab"), text.rbegin());
    EXPECT_EQ(text.GetData() + 4, last.base().GetData());
    // Dereferencing yields the code point just before the occurrence.
    EXPECT_EQ(0xE9u, *last);
    // Searching backwards from position 2 leaves only the "ab" that ends exactly there; the later
    // one lies behind the starting point.
    CVUString::ConstReverseIterator first = text.ReverseFind(CVUString("ab"), CVUString::ConstIterator(text, 2u).Reverse());
    EXPECT_TRUE(first.base() == text.begin());
    EXPECT_TRUE(text.ReverseFind(CVUString("zz"), text.rbegin()) == text.rend());
    EXPECT_TRUE(empty.ReverseFind(CVUString("a"), empty.rbegin()) == empty.rend());
}

TEST(StringSearch, ContainsStartsWithEndsWith)
{
    const CVUString abc("abc");
    // An empty needle counts as contained, as prefix and as suffix, and an empty text contains it
    // too.
    EXPECT_TRUE(abc.Contains(CVUString()));
    EXPECT_TRUE(CVUString().Contains(CVUString()));
    EXPECT_TRUE(abc.StartsWith(CVUString()));
    EXPECT_TRUE(abc.EndsWith(CVUString()));
    // A needle longer than the text must give false; for EndsWith the start of the comparison
    // would otherwise fall before the text.
    EXPECT_FALSE(abc.StartsWith(CVUString("abcd")));
    EXPECT_FALSE(abc.EndsWith(CVUString("xabc")));
    EXPECT_TRUE(abc.StartsWith(CVUString("ab")));
    EXPECT_TRUE(abc.EndsWith(CVUString("bc")));
    // Without a mode argument the search is case-sensitive.
    EXPECT_FALSE(abc.Contains(CVUString("B")));

    const CVUString upper("ABC");
    EXPECT_TRUE(upper.Contains(CVUString("b"), CVUString::CASE_INSENSITIVE));
    EXPECT_TRUE(upper.StartsWith(CVUString("a"), CVUString::CASE_INSENSITIVE));
    EXPECT_TRUE(upper.EndsWith(CVUString("C"), CVUString::CASE_INSENSITIVE));
    // Any mode other than 0 is insensitive.
    EXPECT_TRUE(upper.Contains(CVUString("b"), static_cast<CVUString::CASE_MODE>(7)));
}

TEST(StringSearch, CompareAndOrder)
{
    // Where a byte differs only the sign of the result is checked; where one text is a prefix of
    // the other, the result is exactly -1 or 1.
    EXPECT_LT(CVUString("abc").Compare(CVUString("abd")), 0);
    EXPECT_GT(CVUString("abd").Compare(CVUString("abc")), 0);
    EXPECT_EQ(-1, CVUString("ab").Compare(CVUString("abc")));
    EXPECT_EQ(1, CVUString("abc").Compare(CVUString("ab")));
    const CVUString same("x");
    EXPECT_EQ(0, same.Compare(same));
    EXPECT_EQ(0, CVUString("x").Compare(CVUString("x")));
    // Unsigned bytes: a multi-byte code point sorts after ASCII.
    EXPECT_GT(CVUString("\xC3\xA9").Compare(CVUString("z")), 0);

    // The accented capital differs from its small letter in the second byte, so the insensitive
    // mode has to map more than ASCII.
    EXPECT_EQ(0, CVUString("\xC3\x89" "COLE").Compare(CVUString("\xC3\xA9" "cole"), CVUString::CASE_INSENSITIVE));
    // Lower-case mapping, not case folding: sharp s stays, SS becomes ss.
    EXPECT_NE(0, CVUString("stra\xC3\x9F" "e").Compare(CVUString("STRASSE"), CVUString::CASE_INSENSITIVE));
    EXPECT_NE(0, CVUString("\xC3\x9F").Compare(CVUString("SS"), CVUString::CASE_INSENSITIVE));

    // Order follows byte values: "B" is 0x42 and "a" is 0x61, so capitals sort before small
    // letters.
    EXPECT_TRUE(CVUString("B") < CVUString("a"));
    EXPECT_TRUE(CVUString("ab") < CVUString("abc"));
    EXPECT_FALSE(CVUString("abc") < CVUString("abc"));
    EXPECT_TRUE(CVUString("z") < CVUString("\xC3\xA9"));
}

TEST(StringSearch, Equality)
{
    // A null pointer equals the empty string and nothing longer. The cast selects the comparison
    // with a C string.
    EXPECT_TRUE(CVUString() == static_cast<const char*>(nullptr));
    EXPECT_FALSE(CVUString("a") == static_cast<const char*>(nullptr));
    EXPECT_TRUE(CVUString("a") != static_cast<const char*>(nullptr));
    EXPECT_TRUE(CVUString("abc") == "abc");
    EXPECT_FALSE(CVUString("abc") == "abC");
    EXPECT_TRUE(CVUString("") == "");
    EXPECT_TRUE(CVUString("a") != "");
    // A string with an embedded NUL never equals a C string.
    EXPECT_FALSE(CVUString(std::string("a\0", 2)) == "a");
    // Between two CVUString objects the trailing NUL counts as content: two bytes against one.
    EXPECT_TRUE(CVUString(std::string("a\0", 2)) != CVUString("a"));
}

TEST(StringSearch, CaseMapping)
{
    EXPECT_EQ(CVUString("\xC3\xA9" "cole"), CVUString("\xC3\x89" "COLE").ToLower());
    EXPECT_EQ(CVUString("\xC3\x89" "COLE"), CVUString("\xC3\xA9" "cole").ToUpper());
    // Full case mapping: sharp s upper-cases to SS.
    EXPECT_EQ(CVUString("STRASSE"), CVUString("stra\xC3\x9F" "e").ToUpper());
    // A capital sigma that ends a word lower-cases to the final form (CF 82), not to the ordinary
    // small sigma (CF 83), so the mapping has to look at neighbouring letters.
    EXPECT_EQ(CVUString("\xCE\xBA\xCE\xB1\xCE\xBB\xCF\x8C\xCF\x82"),
              CVUString("\xCE\x9A\xCE\x91\xCE\x9B\xCE\x8C\xCE\xA3").ToLower());
    EXPECT_TRUE(CVUString().ToLower().IsEmpty());
    // ToLower returns a new string and leaves its source alone; digits and spaces pass through.
    const CVUString mixed("MiXeD 123");
    EXPECT_EQ(CVUString("mixed 123"), mixed.ToLower());
    EXPECT_EQ(CVUString("MiXeD 123"), mixed);
}

// One Split call and its expected parts. The name becomes part of the test's name, so it must be
// unique and free of spaces and punctuation.
struct SplitRow
{
    const char* name;
    const char* text;
    const char* separator;
    bool skipEmpty;
    VU_UINT32 maxParts;
    std::vector<std::string> parts;
};

class StringSplit : public ::testing::TestWithParam<SplitRow>
{
};

TEST_P(StringSplit, SplitsAtTheSeparator)
{
    const SplitRow& row = GetParam();
    // The parts are turned into std::string afterwards, so that a failed comparison prints
    // readable text.
    const std::vector<CVUString> parts = CVUString(row.text).Split(CVUString(row.separator), row.skipEmpty, row.maxParts);
    std::vector<std::string> actual;
    for (const CVUString& part : parts)
    {
        actual.push_back(part.ToStdString());
    }
    EXPECT_EQ(row.parts, actual);
}

// With skipEmpty off, "a,,b," keeps the empty part between the commas, yet the trailing comma adds
// none. Once maxParts is reached the last part takes the rest unsplit: "a,b,c" with 2 gives "a"
// and "b,c". Skipped empty parts do not use up the limit, so ",,a,b" with 2 still gives "a" and
// "b". An empty separator returns the text whole, and a limit of 0 returns no parts.
INSTANTIATE_TEST_SUITE_P(
    Rows, StringSplit,
    ::testing::Values(SplitRow{"skipEmpty", "a,,b,", ",", true, ALL, {"a", "b"}},
                      SplitRow{"keepEmpty", "a,,b,", ",", false, ALL, {"a", "", "b"}},
                      SplitRow{"leadingSeparator", ",a", ",", false, ALL, {"", "a"}},
                      SplitRow{"maxTwo", "a,b,c", ",", true, 2, {"a", "b,c"}},
                      SplitRow{"maxTwoAfterEmpty", ",,a,b", ",", true, 2, {"a", "b"}},
                      SplitRow{"emptySeparator", "a,b", "", true, ALL, {"a,b"}},
                      SplitRow{"maxOne", "a,b", ",", true, 1, {"a,b"}},
                      SplitRow{"emptyText", "", ",", true, ALL, {}},
                      SplitRow{"maxZero", "a,b", ",", true, 0, {}},
                      SplitRow{"longSeparator", "a::b::::c", "::", true, ALL, {"a", "b", "c"}},
                      SplitRow{"noSeparator", "abc", ",", false, ALL, {"abc"}},
                      SplitRow{"multiByte", "\xC3\xA9|\xE4\xB8\xAD", "|", true, ALL, {"\xC3\xA9", "\xE4\xB8\xAD"}}),
    [](const ::testing::TestParamInfo<SplitRow>& info) { return std::string(info.param.name); });

struct ArgRow
{
    const char* text;
    const char* argument;
    const char* expected;
};

class StringArg : public ::testing::TestWithParam<ArgRow>
{
};

TEST_P(StringArg, FillsTheLowestPlaceholder)
{
    const ArgRow& row = GetParam();
    EXPECT_EQ(CVUString(row.expected), CVUString(row.text).Arg(CVUString(row.argument)));
}

// Only the lowest number is filled, at each place it occurs, and at most two digits belong to it:
// "%123" is placeholder 12 followed by "3". "%0" and a lone percent sign are plain text, and
// doubling the sign escapes nothing. The inserted text is not scanned again in the same call, so
// "%1 %2" filled with "%2" gives "%2 %2".
INSTANTIATE_TEST_SUITE_P(Rows, StringArg,
                         ::testing::Values(ArgRow{"%1 and %1", "x", "x and x"}, ArgRow{"%2 %1", "x", "%2 x"},
                                           ArgRow{"%10 %1", "x", "%10 x"}, ArgRow{"%0 %1", "x", "%0 x"},
                                           ArgRow{"100%", "x", "100%"}, ArgRow{"%123", "x", "x3"},
                                           ArgRow{"%1%1", "x", "xx"}, ArgRow{"%%1", "x", "%x"},
                                           ArgRow{"%1 %2", "%2", "%2 %2"}, ArgRow{"no placeholder", "x", "no placeholder"},
                                           ArgRow{"%5 %3 %9", "long argument", "%5 long argument %9"},
                                           ArgRow{"\xC3\xA9%1\xC3\xA9", "\xE4\xB8\xAD", "\xC3\xA9\xE4\xB8\xAD\xC3\xA9"},
                                           ArgRow{"%1", "", ""}, ArgRow{"%", "x", "%"}));

TEST(StringSearch, SuccessiveArgsFillAscendingNumbers)
{
    // The first call fills %1 and leaves "%2 x"; the second then finds 2 as the lowest number.
    EXPECT_EQ(CVUString("y x"), CVUString("%2 %1").Arg(CVUString("x")).Arg(CVUString("y")));
    // A placeholder brought in by an argument is live for the next call: "%2 %2" becomes "z z".
    EXPECT_EQ(CVUString("z z"), CVUString("%1 %2").Arg(CVUString("%2")).Arg(CVUString("z")));
    // Gaps in the numbering do not matter; 1, 7 and 42 are filled in that order.
    EXPECT_EQ(CVUString("a-b-c"), CVUString("%1-%7-%42").Arg(CVUString("a")).Arg(CVUString("b")).Arg(CVUString("c")));
}

TEST(StringSearch, StreamOperators)
{
    std::ostringstream out;
    out << CVUString(std::string("a\0b", 3));
    EXPECT_EQ(std::string("a\0b", 3), out.str());

    std::ostringstream padded;
    // Width and fill are honoured: two characters in a width of 5 get three dots in front.
    padded.width(5);
    padded.fill('.');
    padded << CVUString("ab");
    EXPECT_EQ("...ab", padded.str());

    // Reading skips leading blanks, stops at the next one and replaces the old content.
    std::istringstream in("  first second");
    CVUString word("old");
    in >> word;
    EXPECT_EQ(CVUString("first"), word);
    EXPECT_EQ(5u, word.GetLength());

    // When only blanks are left, the stream fails and the word is emptied instead of keeping
    // "first".
    std::istringstream nothing("   ");
    nothing >> word;
    EXPECT_TRUE(word.IsEmpty());
    EXPECT_TRUE(nothing.fail());
}

TEST(StringSearch, InsensitiveModeFollowsIcuDefaultLocale)
{
    // Under a Turkish default locale, I lower-cases to a dotless i, so ASCII
    // text must go through ICU there too.
    const icu::Locale previous = icu::Locale::getDefault();
    UErrorCode status = U_ZERO_ERROR;
    // The default locale belongs to the whole process. The results are therefore stored, and the
    // old locale put back, before they are checked.
    icu::Locale::setDefault(icu::Locale("tr", "TR"), status);
    ASSERT_TRUE(U_SUCCESS(status));
    const int turkishCompare = CVUString("I").Compare(CVUString("i"), CVUString::CASE_INSENSITIVE);
    // "TITLE" becomes "t", dotless i, "tle" here, which holds no "it".
    const bool turkishContains = CVUString("TITLE").Contains(CVUString("it"), CVUString::CASE_INSENSITIVE);
    const CVUString turkishLower = CVUString("I").ToLower();
    icu::Locale::setDefault(previous, status);

    EXPECT_NE(0, turkishCompare);
    EXPECT_FALSE(turkishContains);
    EXPECT_EQ(CVUString("\xC4\xB1"), turkishLower);

    // The same calls now succeed, which shows that the mode reads the locale at the time of the
    // call. They expect a previous locale that is not Turkish.
    EXPECT_EQ(0, CVUString("I").Compare(CVUString("i"), CVUString::CASE_INSENSITIVE));
    EXPECT_TRUE(CVUString("TITLE").Contains(CVUString("it"), CVUString::CASE_INSENSITIVE));
}

TEST(StringSearch, InsensitiveCompareAgreesWithLowerCasedCopies)
{
    // "[" and "_" lie between the ASCII capitals and small letters. Comparing upper-cased text
    // would put them after the letters, while lower-cased text puts them before.
    const char* texts[] = {"", "a", "A", "abc", "ABD", "ab", "Zebra", "zebra", "[", "_", "a\xC3\x89", "A\xC3\xA9",
                           "\xC3\x9F", "SS", "ss", "\xCE\xA3", "AbC1"};
    for (const char* left : texts)
    {
        for (const char* right : texts)
        {
            const CVUString a(left);
            const CVUString b(right);
            const int expected = a.ToLower().Compare(b.ToLower());
            const int actual = a.Compare(b, CVUString::CASE_INSENSITIVE);
            // Only the sign has to agree. Less-than and equality together settle the greater-than
            // case.
            EXPECT_EQ(expected < 0, actual < 0) << left << " / " << right;
            EXPECT_EQ(expected == 0, actual == 0) << left << " / " << right;
        }
    }
}

TEST(StringSearch, PrintfStyleFormat)
{
    EXPECT_EQ(CVUString("x=42 y=1.50 s=\xC3\xA9t\xC3\xA9"), CVUString::Format("x=%d y=%.2f s=%s", 42, 1.5, "\xC3\xA9t\xC3\xA9"));
    // Six bytes, but a length of 4, because GetLength counts code points.
    EXPECT_EQ(4u, CVUString::Format("%s", "\xC3\xA9t\xC3\xA9!").GetLength());
    EXPECT_TRUE(CVUString::Format("%s", "").IsEmpty());
    // Long enough to show that the output is not cut at a small fixed size.
    const std::string big(5000, 'z');
    EXPECT_EQ(CVUString(big), CVUString::Format("%s", big.c_str()));
}

TEST(StringSearch, KeysOfHashedAndOrderedContainers)
{
    std::unordered_map<CVUString, int> hashed;
    hashed[CVUString("\xC3\xA9")] = 1;
    hashed[CVUString("e")] = 2;
    // The key is built anew, so the lookup depends on equal content giving equal hashes. A miss
    // would insert a third entry and fail the size check below.
    EXPECT_EQ(1, hashed[CVUString("\xC3\xA9")]);
    EXPECT_EQ(2u, hashed.size());

    std::map<CVUString, int> ordered = {{CVUString("b"), 1}, {CVUString("B"), 2}, {CVUString("a"), 3}};
    std::vector<std::string> keys;
    for (const auto& entry : ordered)
    {
        keys.push_back(entry.first.ToStdString());
    }
    // The extra parentheses keep the macro from splitting its argument at the commas inside the
    // braces.
    EXPECT_EQ((std::vector<std::string>{"B", "a", "b"}), keys);
}
