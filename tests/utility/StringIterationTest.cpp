/*
 * Checks walking and indexing over CVUString by code point, forward and in reverse. Two helpers
 * collect a whole walk into a vector, and the tests compare those vectors or probe single
 * positions. Iterators stay between the start and the end of their string, and reading at the end
 * gives 0 instead of failing. Malformed bytes matter most here, since forward and backward walks
 * may split them differently but must both finish.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "utility/VuString.h"

namespace
{
std::vector<VU_UINT32> Forward(const CVUString& text)
{
    std::vector<VU_UINT32> codePoints;
    for (CVUString::ConstIterator it = text.begin(); it != text.end(); ++it)
    {
        codePoints.push_back(*it);
    }
    return codePoints;
}

std::vector<VU_UINT32> Backward(const CVUString& text)
{
    std::vector<VU_UINT32> codePoints;
    // Reverse iteration also advances with ++, which moves towards the start of the text.
    for (CVUString::ConstReverseIterator it = text.rbegin(); it != text.rend(); ++it)
    {
        codePoints.push_back(*it);
    }
    return codePoints;
}
}

TEST(StringIteration, WalksCodePointsBothWays)
{
    const CVUString text("a\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80");
    EXPECT_EQ((std::vector<VU_UINT32>{0x61, 0xE9, 0x4E2D, 0x1F600}), Forward(text));
    EXPECT_EQ((std::vector<VU_UINT32>{0x1F600, 0x4E2D, 0xE9, 0x61}), Backward(text));
    EXPECT_EQ(0x1F600u, *text.rbegin());
    EXPECT_TRUE(Forward(CVUString()).empty());
    EXPECT_TRUE(Backward(CVUString()).empty());
}

TEST(StringIteration, StepsStopAtBothEdges)
{
    const CVUString text("\xC3\xA9");
    CVUString::ConstIterator it = text.begin();
    EXPECT_EQ(0xE9u, *it);
    ++it;
    EXPECT_TRUE(it == text.end());
    // The end position may be read and yields 0, so a 0 alone does not tell the end from a stored
    // NUL.
    EXPECT_EQ(0u, *it);
    ++it;
    EXPECT_TRUE(it == text.end());
    --it;
    EXPECT_TRUE(it == text.begin());
    --it;
    EXPECT_TRUE(it == text.begin());
    EXPECT_EQ(0xE9u, *it);
}

TEST(StringIteration, InvalidBytesNeverStallOrRunAway)
{
    // Two continuation bytes: forward they are two code points of 0x80 each;
    // one step back from the end passes over both and stops at the first byte.
    const CVUString text(std::string("\x80\x80"));
    EXPECT_EQ((std::vector<VU_UINT32>{0x80, 0x80}), Forward(text));
    CVUString::ConstIterator it = text.end();
    --it;
    EXPECT_TRUE(it == text.begin());
    --it;
    EXPECT_TRUE(it == text.begin());

    // Reverse iteration over such bytes terminates too.
    EXPECT_EQ((std::vector<VU_UINT32>{0x80}), Backward(text));

    // Invalid lead bytes and a truncated sequence at the end.
    const CVUString mixed(std::string("\xFF" "a\xE2\x82"));
    // The invalid lead 0xFF stands for itself. The cut sequence at the end is a single code point
    // whose missing byte counts as 0, hence 0x2080.
    EXPECT_EQ((std::vector<VU_UINT32>{0xFF, 0x61, 0x2080}), Forward(mixed));
}

TEST(StringIteration, PostfixStepsReturnThePreviousPosition)
{
    const CVUString text("ab");
    CVUString::ConstIterator it = text.begin();
    EXPECT_EQ(0x61u, *(it++));
    EXPECT_EQ(0x62u, *it);
    // The postfix step hands back the old position on b, while the iterator itself moves to a.
    EXPECT_EQ(0x62u, *(it--));
    EXPECT_EQ(0x61u, *it);
}

TEST(StringIteration, IteratorConstructionAndEquality)
{
    const CVUString text("abc");
    // An index past the last code point is clamped to the end.
    EXPECT_TRUE(CVUString::ConstIterator(text, 100u) == text.end());
    EXPECT_TRUE(CVUString::ConstIterator(text, 0) == text.begin());
    EXPECT_EQ(0x63u, *CVUString::ConstIterator(text, 2u));
    EXPECT_EQ(text.GetData() + 1, CVUString::ConstIterator(text, text.GetData() + 1).GetData());

    const CVUString same("abc");
    // Equality is about the position in one particular buffer: the same text held by another
    // string does not give equal iterators.
    EXPECT_TRUE(text.begin() != same.begin());
    EXPECT_TRUE(text.begin() == text.begin());

    CVUString::ConstIterator it(text, 1u);
    CVUString::ConstIterator& self = it;
    // Self-assignment must keep the position, here on b.
    it = self;
    EXPECT_EQ(0x62u, *it);

    // The default iterator is the start and the end of the empty string.
    const CVUString::ConstIterator none;
    EXPECT_TRUE(none == CVUString::EMPTY_STRING.begin());
    EXPECT_TRUE(none == CVUString::EMPTY_STRING.end());
    EXPECT_EQ(0u, *none);

    // Reverse() adapts a position.
    const CVUString::ConstReverseIterator reverse = CVUString::ConstIterator(text, 2u).Reverse();
    // As with the standard reverse iterators, the result reads the code point before its base:
    // position 2 is c, so b comes out.
    EXPECT_EQ(0x62u, *reverse);
}

TEST(StringIteration, IndexedAccess)
{
    const CVUString text("\xC3\xA9" "ab");
    // The text has three code points, so index 3 is already out of range. Out-of-range and
    // negative indexes read as 0.
    struct Row
    {
        VU_INT32 index;
        VU_UINT32 codePoint;
    } rows[] = {{0, 0xE9}, {1, 0x61}, {2, 0x62}, {3, 0}, {4, 0}, {100, 0}, {-1, 0}};
    for (const Row& row : rows)
    {
        EXPECT_EQ(row.codePoint, text[row.index]) << row.index;
        // At takes an unsigned index, so the row with -1 is checked through the subscript alone.
        if (row.index >= 0)
        {
            EXPECT_EQ(row.codePoint, text.At(static_cast<VU_UINT32>(row.index))) << row.index;
        }
    }
    EXPECT_EQ(0u, CVUString().At(0));
    EXPECT_EQ(0u, text.At(text.GetLength()));

    // The first byte is 0xC3, or 195, which is 195 - 256 = -61 as a signed char. The cast keeps
    // the comparison right where plain char is unsigned.
    EXPECT_EQ(static_cast<char>(-61), text.ByteAt(0));
    // Byte offsets and code point indexes differ: b is byte 3 but code point 2, because the first
    // character takes two bytes.
    EXPECT_EQ('b', text.ByteAt(3));
    EXPECT_EQ(0, text.ByteAt(text.GetSizeInBytes()));
}

TEST(StringIteration, IndexConstructorTakesAnyIntegerType)
{
    const CVUString text("a\xC3\xA9z");
    const size_t two = 2;
    EXPECT_EQ(0x7Au, *CVUString::ConstIterator(text, two));
    EXPECT_EQ(0xE9u, *CVUString::ConstIterator(text, 1ll));
    // A literal 0 could also be taken as a null pointer, and there is a constructor taking a
    // pointer; the index has to be chosen.
    EXPECT_TRUE(CVUString::ConstIterator(text, 0) == text.begin());
    // A negative index lands on the end, not on the start.
    EXPECT_TRUE(CVUString::ConstIterator(text, -1) == text.end());
}

TEST(StringIteration, SubscriptWithUnsignedIndexesReadsCodePoints)
{
    // The subscript reads code points, never bytes through the C-string conversion.
    const CVUString text("\xC3\xA9z");
    const size_t one = 1;
    // The two-byte first character makes the difference visible: a byte subscript would give 0xA9
    // here instead of 0x7A.
    EXPECT_EQ(0x7Au, text[1u]);
    EXPECT_EQ(0x7Au, text[one]);
}
