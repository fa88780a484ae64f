/*
 * Exercises the low-level helpers in vuro_private that work on raw ranges and std::string: a
 * bounds-checked iterator, UTF-8 stepping, the search for numbered placeholders and whitespace
 * trimming. The common rule is clamping: steps that would leave a range stop at its edge.
 */
#include <gtest/gtest.h>

#include <string>

#include "utility/VuCheckedIterator.h"
#include "utility/VuStringInternal.h"

TEST(StringInternal, CheckedIteratorStaysInsideItsRange)
{
    const unsigned short units[] = {1, 2};
    vuro_private::CheckedIterator<unsigned short> it(units, units + 2, units);
    // Already at the start, so the step back must leave the position unchanged.
    --it;
    EXPECT_EQ(units, it.base());
    EXPECT_EQ(1, *it++);
    EXPECT_EQ(2, *it);
    ++it;
    ++it;
    EXPECT_EQ(units + 2, it.base());
    // At the end the iterator reads as 0 and does not touch memory behind the array.
    EXPECT_EQ(0, *it);
    EXPECT_EQ(2u, it.distance());
    // Takes its range from another iterator and only the position from the pointer; the end()
    // check below confirms it.
    const vuro_private::CheckedIterator<unsigned short> start(it, units);
    EXPECT_TRUE(start < it);
    EXPECT_TRUE(start != it);
    EXPECT_EQ(units + 2, start.end());
}

TEST(StringInternal, LeadLengthsAndSteps)
{
    // Continuation bytes and 0xF8 upwards get length 1, so a walk over malformed text still
    // advances.
    struct Row
    {
        unsigned char lead;
        VU_UINT32 length;
    } rows[] = {{0x00, 1}, {0x7F, 1}, {0x80, 1}, {0xBF, 1}, {0xC3, 2}, {0xE2, 3}, {0xF0, 4}, {0xF7, 4}, {0xF8, 1}, {0xFF, 1}};
    for (const Row& row : rows)
    {
        EXPECT_EQ(row.length, vuro_private::LeadLength(row.lead)) << int(row.lead);
    }

    // Code points start at offsets 0, 1, 3 and 7, and the end is 8. Two steps from either side
    // therefore meet at offset 3.
    const std::string bytes("a\xC3\xA9\xF0\x9F\x98\x80" "b");
    const char* begin = bytes.data();
    const char* end = begin + bytes.size();
    EXPECT_EQ(begin + 3, vuro_private::GetBaseAddress(begin, end, begin, 2));
    EXPECT_EQ(end, vuro_private::GetBaseAddress(begin, end, begin, 100));
    EXPECT_EQ(begin + 3, vuro_private::GetBaseAddressReverse(begin, end, end, 2));
    EXPECT_EQ(begin, vuro_private::GetBaseAddressReverse(begin, end, end, 100));
    EXPECT_EQ(4u, vuro_private::GetDistance(bytes));

    // A four-byte lead two bytes before the end: the step ends at the end.
    const std::string cut("\xF0\x9F");
    EXPECT_EQ(cut.data() + 2, vuro_private::StepForward(cut.data(), cut.data() + 2));
    EXPECT_EQ(1u, vuro_private::GetDistance(cut));
}

TEST(StringInternal, FindArgEscapeReportsTheLowestPlaceholder)
{
    const vuro_private::ArgEscape none = vuro_private::FindArgEscape("100% sure %0");
    EXPECT_EQ(0xFFFFFFFFu, none.number);
    EXPECT_EQ(0u, none.occurrences);

    // The lowest number wins, not the first one found. %30 is read with both digits, so it does
    // not count as a third %3; offset 4 is the first %3.
    const vuro_private::ArgEscape found = vuro_private::FindArgEscape("%12 %3 x %3 %30");
    EXPECT_EQ(3u, found.number);
    EXPECT_EQ(2u, found.occurrences);
    EXPECT_EQ(2u, found.length);
    EXPECT_EQ(4u, found.offset);

    const vuro_private::ArgEscape twoDigits = vuro_private::FindArgEscape("a%99");
    EXPECT_EQ(99u, twoDigits.number);
    EXPECT_EQ(3u, twoDigits.length);
    EXPECT_EQ(1u, twoDigits.offset);
}

TEST(StringInternal, TrimsCountRemovedBytes)
{
    std::string text(" \t x \r\n");
    // The limit of 2 removes the space and the tab and leaves the third blank in place.
    EXPECT_EQ(2u, vuro_private::TrimLeft(text, 2));
    EXPECT_EQ(" x \r\n", text);
    EXPECT_EQ(3u, vuro_private::TrimRight(text, 0xFFFFFFFFu));
    EXPECT_EQ(" x", text);
    std::string blank("   ");
    EXPECT_EQ(3u, vuro_private::TrimRight(blank, 0xFFFFFFFFu));
    EXPECT_TRUE(blank.empty());
}
