/*
 * Tests a converter between a list of pairs and text of the form key:value; with quotes and
 * backslash escapes. A table of rows fixes what the reader makes of given text, a few direct
 * checks fix the exact output of the writer, and a randomised test joins the two by reading back
 * what was written. Small helpers translate between the converter's own strings and std::string,
 * so that expectations can be written as plain literals. Pairs with an empty key are lost in both
 * directions, which the round trip has to allow for.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

#include "utility/VuKeyValuePairConverter.h"

namespace
{
// A vector rather than a map, because order and repeated keys are part of what is checked.
typedef std::vector<std::pair<std::string, std::string>> Pairs;

Pairs Read(const char* text)
{
    Pairs pairs;
    for (const CVUKeyValuePairConverter::KeyValuePair& pair :
         CVUKeyValuePairConverter::ExtractKeyValuePairs(CVUString(text)))
    {
        pairs.emplace_back(pair.first.ToStdString(), pair.second.ToStdString());
    }
    return pairs;
}

// Empty keys are passed on as they are, so that dropping them is left to the writer under test.
CVUKeyValuePairConverter::KeyValuePairList ToList(const Pairs& pairs)
{
    CVUKeyValuePairConverter::KeyValuePairList list;
    for (const auto& pair : pairs)
    {
        list.emplace_back(CVUString(pair.first), CVUString(pair.second));
    }
    return list;
}
}

struct ReadRow
{
    // Becomes part of the test name, so it has to be unique and may hold only letters and digits.
    const char* name;
    const char* text;
    Pairs pairs;
};

class KeyValueRead : public ::testing::TestWithParam<ReadRow>
{
};

TEST_P(KeyValueRead, ReadsPairs)
{
    EXPECT_EQ(GetParam().pairs, Read(GetParam().text));
}

// White space is trimmed only outside quotes, and only at the ends: k: x "y" z ; gives x y z,
// while " a " in quotes keeps its spaces. A backslash makes the next character literal, so \n
// gives the letter n and not a line break. In the row escapedSpecials the key k\:e\y becomes k:ey,
// and only the first colon without a backslash ends the key.
INSTANTIATE_TEST_SUITE_P(
    Rows, KeyValueRead,
    ::testing::Values(
        ReadRow{"empty", "", {}}, ReadRow{"whiteSpaceOnly", " \t\r\n ", {}}, ReadRow{"semicolonsOnly", ";;;", {}},
        ReadRow{"simple", "font:Sans; size:12;", {{"font", "Sans"}, {"size", "12"}}},
        ReadRow{"lastPairWithoutSemicolon", "a:1;b:2", {{"a", "1"}, {"b", "2"}}},
        ReadRow{"keyOnly", "bold", {{"bold", ""}}}, ReadRow{"keyOnlySemicolon", "bold;", {{"bold", ""}}},
        ReadRow{"keyColonSemicolon", "bold:;", {{"bold", ""}}},
        ReadRow{"emptyKeyDropped", "  :value; k:v", {{"k", "v"}}},
        ReadRow{"laterColonsBelongToValue", "time:12:30:00;", {{"time", "12:30:00"}}},
        ReadRow{"doubleSemicolon", "a:1;;b:2;", {{"a", "1"}, {"b", "2"}}},
        ReadRow{"whiteSpaceTrimmed", " \tkey \n: \r value\t ;", {{"key", "value"}}},
        ReadRow{"quotedWhiteSpaceStays", "k:\" a \";", {{"k", " a "}}},
        ReadRow{"quotedSpaceKeyStays", "\" \":v;", {{" ", "v"}}},
        ReadRow{"emptyQuotedKeyDropped", "\"\":v; x:y", {{"x", "y"}}},
        ReadRow{"separatorsInsideQuotes", "k:\"a:b;c\";", {{"k", "a:b;c"}}},
        ReadRow{"unclosedQuoteRunsToTheEnd", "k:\"a; b:c;", {{"k", "a; b:c;"}}},
        ReadRow{"quotesInTheMiddleJoin", "k:ab\" c \"de;", {{"k", "ab c de"}}},
        ReadRow{"spaceBetweenQuotedAndUnquotedStays", "k: x \"y\" z ;", {{"k", "x y z"}}},
        ReadRow{"backslashN", "k:\\n;", {{"k", "n"}}},
        ReadRow{"escapedSpecials", "k\\:e\\y:\\\"\\;\\\\\\:;", {{"k:ey", "\";\\:"}}},
        ReadRow{"escapedInsideQuotes", "k:\"a\\\"b\";", {{"k", "a\"b"}}},
        ReadRow{"trailingBackslashStays", "k:v\\", {{"k", "v\\"}}},
        ReadRow{"duplicateKeysKept", "a:1;a:2;", {{"a", "1"}, {"a", "2"}}},
        ReadRow{"multiByte", "\xC3\xA9t\xC3\xA9:\xE4\xB8\xAD\xE6\x96\x87;", {{"\xC3\xA9t\xC3\xA9", "\xE4\xB8\xAD\xE6\x96\x87"}}},
        ReadRow{"unicodeSpaceIsOrdinary", "k:\xC2\xA0v\xC2\xA0;", {{"k", "\xC2\xA0v\xC2\xA0"}}}),
    [](const ::testing::TestParamInfo<ReadRow>& info) { return std::string(info.param.name); });

TEST(KeyValueWrite, WritesEscapedAndWrappedPairs)
{
    EXPECT_EQ(CVUString(), CVUKeyValuePairConverter::ConvertKeyValuePairListToString({}));
    EXPECT_EQ(CVUString(), CVUKeyValuePairConverter::ConvertKeyValuePairListToString(ToList({{"", "x"}, {"", ""}})));
    // Pairs are joined with a space after the semicolon, and an empty value drops the colon as
    // well. The pair with the empty key leaves no trace.
    EXPECT_EQ(CVUString("a:1; b;"),
              CVUKeyValuePairConverter::ConvertKeyValuePairListToString(ToList({{"a", "1"}, {"", "lost"}, {"b", ""}})));
    // Quotes are added only where the reader would otherwise trim: white space at the start or
    // end, but not in the middle as in a b.
    EXPECT_EQ(CVUString("k:\" v\"; l:\"w\t\"; m:a b;"),
              CVUKeyValuePairConverter::ConvertKeyValuePairListToString(ToList({{"k", " v"}, {"l", "w\t"}, {"m", "a b"}})));
    // Separators, quotes and backslashes are escaped one by one, without wrapping the text in
    // quotes.
    EXPECT_EQ(CVUString("k\\:1:\\\"\\;\\\\;"),
              CVUKeyValuePairConverter::ConvertKeyValuePairListToString(ToList({{"k:1", "\";\\"}})));
}

TEST(KeyValueRoundTrip, WrittenListsReadBackUnchanged)
{
    // Pieces that exercise every special character, white space at the ends
    // and in the middle, and multi-byte text.
    const std::vector<std::string> pieces = {"a", "B", " ", "\t", "\n", ":", ";", "\"", "\\", "x y",
                                             "\xC3\xA9", "\xE4\xB8\xAD", "\xF0\x9F\x98\x80", "0", "=", "\r"};
    // The fixed seed repeats the same cases on each run with a given standard library, so a
    // failure can be reproduced.
    std::mt19937 random(20261213u);
    std::uniform_int_distribution<size_t> pick(0, pieces.size() - 1);
    std::uniform_int_distribution<int> length(0, 5);
    std::uniform_int_distribution<int> pairCount(0, 6);

    for (int round = 0; round < 500; ++round)
    {
        Pairs pairs;
        const int count = pairCount(random);
        for (int i = 0; i < count; ++i)
        {
            std::string key;
            std::string value;
            // The length is drawn once, when the loop starts, and then counted down. It can be 0,
            // so empty keys and empty values both turn up.
            for (int n = length(random); n > 0; --n)
            {
                key += pieces[pick(random)];
            }
            for (int n = length(random); n > 0; --n)
            {
                value += pieces[pick(random)];
            }
            pairs.emplace_back(key, value);
        }
        const CVUString text = CVUKeyValuePairConverter::ConvertKeyValuePairListToString(ToList(pairs));
        Pairs expected;
        for (const auto& pair : pairs)
        {
            // The writer leaves out pairs with an empty key, so they can't come back. Keys made
            // only of white space stay in the list, since quoting preserves them.
            if (!pair.first.empty())
            {
                expected.push_back(pair);
            }
        }
        // No piece contains a null character, so passing the text on as a C string doesn't cut it
        // short. The assert stops at the first failing round and prints its text.
        ASSERT_EQ(expected, Read(text.GetData())) << "text: " << text;
    }
}
