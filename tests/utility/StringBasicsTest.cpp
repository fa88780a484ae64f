/*
 * Covers building strings from UTF-8 text, byte size against code point count, comparison,
 * concatenation and conversion to and from numbers. A null pointer builds an empty string.
 */
#include <gtest/gtest.h>

#include <string>

#include "utility/VuString.h"

TEST(StringBasics, BuildsFromTextAndCountsCodePoints)
{
    // The accented letter takes two bytes, hence six bytes but five code points.
    const CVUString text("h\xC3\xA9llo");
    EXPECT_EQ(6u, text.GetSizeInBytes());
    EXPECT_EQ(5u, text.GetLength());
    EXPECT_TRUE(text.ContainsNonASCII());
    EXPECT_STREQ("h\xC3\xA9llo", text.GetData());
    EXPECT_EQ(std::string("h\xC3\xA9llo"), text.ToStdString());
    EXPECT_TRUE(CVUString(static_cast<const char*>(nullptr)).IsEmpty());
    EXPECT_TRUE(CVUString(static_cast<const char*>(nullptr), 5).IsEmpty());
}

TEST(StringBasics, ComparesAndConcatenates)
{
    const CVUString a("abc");
    EXPECT_TRUE(a == "abc");
    EXPECT_TRUE("abc" == a);
    EXPECT_TRUE(a != CVUString("abd"));
    // Order follows character codes, not the alphabet: 'B' is 0x42 and 'a' is 0x61.
    EXPECT_TRUE(CVUString("B") < CVUString("a"));
    EXPECT_EQ(CVUString("abcdef"), a + CVUString("def"));
    EXPECT_EQ(CVUString("abc5"), a + 5);
    EXPECT_EQ(CVUString("abcx"), a + "x");
    EXPECT_EQ(CVUString("-42"), CVUString::FromValue(-42));
    // Preset to true so that the call must clear it; text after the digits is no error.
    bool error = true;
    EXPECT_EQ(42, CVUString("42abc").To<int>(&error));
    EXPECT_FALSE(error);
}
