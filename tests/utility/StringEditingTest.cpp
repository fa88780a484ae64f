/*
 * Checks each way of editing a string: append, prepend, insert, erase, remove, replace, substring,
 * trim, swap and assign. Positions and counts are in code points, not bytes, so many rows use
 * two-byte letters to expose a mix-up. A string can keep its code point count once asked for it,
 * so several cases call GetLength before an edit and compare the count afterwards with that of a
 * string built anew. Iterator forms are also checked for the position they return, since an edit
 * may move the text.
 */
#include <gtest/gtest.h>

#include <string>

#include "utility/VuString.h"

namespace
{
// As a count it means everything up to the end.
const VU_UINT32 ALL = CVUString::NPOS;

// The count of a fresh string built from the same bytes, which is always
// counted anew: an edited string's kept or adjusted count must agree with it.
VU_UINT32 Recount(const CVUString& text)
{
    return CVUString(text.ToStdString()).GetLength();
}
}

TEST(StringEditing, AppendAndPrepend)
{
    CVUString text("\xC3\xA9");
    EXPECT_EQ(1u, text.GetLength());
    // Null text and a zero count both append nothing, and the calls chain because each returns the
    // string.
    text.Append(static_cast<const char*>(nullptr), 4).Append("x", 0);
    EXPECT_EQ(CVUString("\xC3\xA9"), text);
    text.Append("b", ALL);
    EXPECT_EQ(CVUString("\xC3\xA9" "b"), text);
    EXPECT_EQ(2u, text.GetLength());
    // Two code points of "cdef" go to the end, one of "xy" to the front, then "<" before that.
    text.Append("cdef", 2).Prepend("xy", 1).Prepend(CVUString("<"));
    EXPECT_EQ(CVUString("<x\xC3\xA9" "bcd"), text);
    text += "!";
    text += CVUString("?");
    EXPECT_EQ(CVUString("<x\xC3\xA9" "bcd!?"), text);
    EXPECT_EQ(Recount(text), text.GetLength());

    // Appending and prepending a string to itself doubles it.
    CVUString self("ab");
    // The source is the very text being changed, so it must not be read from a buffer that has
    // already moved or been overwritten.
    self.Append(self);
    EXPECT_EQ(CVUString("abab"), self);
    self.Prepend(self);
    EXPECT_EQ(CVUString("abababab"), self);

    // Ranges from another string.
    const CVUString source("123");
    CVUString target("ab");
    // The range starts at code point 1 of "123", so only "23" is added; the result is the new end.
    CVUString::ConstIterator afterAppend = target.Append(CVUString::ConstIterator(source, 1u), source.end());
    EXPECT_EQ(CVUString("ab23"), target);
    EXPECT_TRUE(afterAppend == target.end());
    // Prepending returns the place just after the inserted text, here the old first letter 'a'
    // (0x61).
    CVUString::ConstIterator afterPrepend = target.Prepend(source.begin(), CVUString::ConstIterator(source, 2u));
    EXPECT_EQ(CVUString("12ab23"), target);
    EXPECT_EQ(0x61u, *afterPrepend);
}

// One insertion: at most count code points of text go in before code point position of target. The
// count limits the inserted text, never the target, and a position past the end appends.
struct InsertRow
{
    const char* target;
    const char* text;
    VU_UINT32 position;
    VU_UINT32 count;
    const char* expected;
};

class StringInsert : public ::testing::TestWithParam<InsertRow>
{
};

TEST_P(StringInsert, InsertsByCodePointPosition)
{
    const InsertRow& row = GetParam();
    CVUString target(row.target);
    // Called for its effect: once the count is known, the insertion has to adjust or drop it,
    // which the comparison with Recount checks.
    target.GetLength();
    target.Insert(CVUString(row.text), row.position, row.count);
    EXPECT_EQ(CVUString(row.expected), target);
    EXPECT_EQ(Recount(target), target.GetLength());
}

// In the last row a count of 1 takes the whole two-byte letter, not one byte of it.
INSTANTIATE_TEST_SUITE_P(Rows, StringInsert,
                         ::testing::Values(InsertRow{"abc", "XY", 0, ALL, "XYabc"},
                                           InsertRow{"abc", "XY", 3, ALL, "abcXY"},
                                           InsertRow{"abc", "XY", 99, ALL, "abcXY"},
                                           InsertRow{"abc", "XY", 1, 1, "aXbc"},
                                           InsertRow{"", "XY", 7, ALL, "XY"},
                                           InsertRow{"abc", "", 1, ALL, "abc"},
                                           InsertRow{"abc", "XY", 1, 0, "abc"},
                                           InsertRow{"\xC3\xA9\xC3\xA9", "X", 1, ALL, "\xC3\xA9X\xC3\xA9"},
                                           InsertRow{"ab", "\xC3\xA9\xC3\xA8", 1, 1, "a\xC3\xA9" "b"}));

TEST(StringEditing, InsertAtIterators)
{
    CVUString text("ac");
    EXPECT_EQ(2u, text.GetLength());
    const CVUString b("\xC3\xA9");
    EXPECT_EQ(1u, b.GetLength());
    // The returned iterator points just after the inserted text, at 'c' (0x63).
    CVUString::ConstIterator after = text.Insert(b, CVUString::ConstIterator(text, 1u));
    EXPECT_EQ(CVUString("a\xC3\xA9" "c"), text);
    EXPECT_EQ(0x63u, *after);
    // Both counts were known: the new count is their sum, without recounting.
    EXPECT_EQ(3u, text.GetLength());

    // Inserting nothing returns end(), not the position passed in.
    CVUString::ConstIterator unchanged = text.Insert(CVUString(), text.begin());
    EXPECT_TRUE(unchanged == text.end());
    EXPECT_EQ(CVUString("a\xC3\xA9" "c"), text);

    const CVUString source("xyz");
    // Takes "xy" from the range and returns the old first letter, 'a'; the count goes from 3 to 5.
    after = text.Insert(source.begin(), CVUString::ConstIterator(source, 2u), text.begin());
    EXPECT_EQ(CVUString("xya\xC3\xA9" "c"), text);
    EXPECT_EQ(0x61u, *after);
    EXPECT_EQ(5u, text.GetLength());
}

// One erasure: count code points from position on, cut to what the string still holds. Starting at
// the end erases nothing.
struct EraseRow
{
    const char* target;
    VU_UINT32 position;
    VU_UINT32 count;
    const char* expected;
};

class StringErase : public ::testing::TestWithParam<EraseRow>
{
};

TEST_P(StringErase, ErasesByCodePointPosition)
{
    const EraseRow& row = GetParam();
    CVUString target(row.target);
    target.Erase(row.position, row.count);
    EXPECT_EQ(CVUString(row.expected), target);
    EXPECT_EQ(Recount(target), target.GetLength());
}

INSTANTIATE_TEST_SUITE_P(Rows, StringErase,
                         ::testing::Values(EraseRow{"abc", 0, ALL, ""}, EraseRow{"abc", 1, ALL, "a"},
                                           EraseRow{"abc", 3, 1, "abc"}, EraseRow{"abc", 1, 0, "abc"},
                                           EraseRow{"a\xC3\xA9" "b", 1, 1, "ab"}, EraseRow{"abcd", 1, 2, "ad"},
                                           EraseRow{"abc", 2, 0xFFFFFFF0u, "ab"}, EraseRow{"", 0, 1, ""}));

TEST(StringEditing, EraseIteratorRange)
{
    CVUString text("a\xC3\xA9" "bc");
    CVUString::ConstIterator first(text, 1u);
    CVUString::ConstIterator last(text, 3u);
    // The range excludes its last position, so code points 1 and 2 go and the result points at the
    // 'c' that followed them.
    CVUString::ConstIterator after = text.Erase(first, last);
    EXPECT_EQ(CVUString("ac"), text);
    EXPECT_EQ(0x63u, *after);
    // An empty range erases nothing and returns the same position.
    CVUString::ConstIterator same = text.Erase(text.begin(), text.begin());
    EXPECT_TRUE(same == text.begin());
    CVUString empty;
    EXPECT_TRUE(empty.Erase(empty.begin(), empty.end()) == empty.begin());
}

TEST(StringEditing, RemoveResumesWhereTheRemovedOccurrenceBegan)
{
    // In "aabb" the match at 1 is removed and leaves "ab". The search goes on from 1, not from the
    // start, so the "ab" formed by the join stays. An empty text to remove matches nothing.
    struct Row
    {
        const char* target;
        const char* text;
        const char* expected;
    } rows[] = {{"xabyab", "ab", "xy"}, {"aabb", "ab", "ab"}, {"abc", "", "abc"}, {"abc", "x", "abc"},
                {"\xC3\xA9x\xC3\xA9", "\xC3\xA9", "x"}};
    for (const Row& row : rows)
    {
        CVUString target(row.target);
        // Both counts are taken first, so the removal works on known ones: in the last row, 3 less
        // two occurrences of 1 leaves 1.
        target.GetLength();
        const CVUString text(row.text);
        text.GetLength();
        target.Remove(text);
        EXPECT_EQ(CVUString(row.expected), target) << row.target;
        EXPECT_EQ(Recount(target), target.GetLength()) << row.target;
    }
}

// One replacement of count code points at position by "X". A count of 0 turns it into an
// insertion, and a position past the end into an append.
struct ReplaceRow
{
    const char* target;
    VU_UINT32 position;
    VU_UINT32 count;
    const char* expected;
};

class StringReplaceByPosition : public ::testing::TestWithParam<ReplaceRow>
{
};

TEST_P(StringReplaceByPosition, ReplacesCodePoints)
{
    const ReplaceRow& row = GetParam();
    CVUString target(row.target);
    target.Replace(CVUString("X"), row.position, row.count);
    EXPECT_EQ(CVUString(row.expected), target);
    EXPECT_EQ(Recount(target), target.GetLength());
}

INSTANTIATE_TEST_SUITE_P(Rows, StringReplaceByPosition,
                         ::testing::Values(ReplaceRow{"abc", 1, 1, "aXc"}, ReplaceRow{"abc", 5, 1, "abcX"},
                                           ReplaceRow{"abc", 1, 0, "aXbc"}, ReplaceRow{"abc", 1, ALL, "aX"},
                                           ReplaceRow{"", 4, 2, "X"}, ReplaceRow{"\xC3\xA9\xC3\xA9", 1, 1, "\xC3\xA9X"}));

TEST(StringEditing, ReplaceBySearchNeverSearchesInsertedText)
{
    // Searching goes on after the inserted text: otherwise replacing "a" by "aa" would never end.
    // With a limit of 2, "aaa" becomes "aa" + "aa" + "a", five letters. An empty old text matches
    // nothing.
    struct Row
    {
        const char* target;
        const char* oldText;
        const char* newText;
        VU_UINT32 maxCount;
        const char* expected;
    } rows[] = {{"aaa", "a", "aa", ALL, "aaaaaa"},
                {"aaa", "a", "aa", 2, "aaaaa"},
                {"aaa", "a", "b", 0, "aaa"},
                {"a-b-c", "-", "", ALL, "abc"},
                {"abc", "", "x", ALL, "abc"},
                {"", "a", "x", ALL, ""},
                {"x\xC3\xA9y", "\xC3\xA9", "e", ALL, "xey"}};
    for (const Row& row : rows)
    {
        CVUString target(row.target);
        target.Replace(CVUString(row.oldText), CVUString(row.newText), row.maxCount);
        EXPECT_EQ(CVUString(row.expected), target) << row.target;
        EXPECT_EQ(Recount(target), target.GetLength()) << row.target;
    }
}

TEST(StringEditing, ReplaceIteratorRange)
{
    CVUString text("abcd");
    // Replaces 'b' and 'c', and returns the position after the new text, at 'd' (0x64).
    CVUString::ConstIterator after = text.Replace(CVUString("\xC3\xA9"), CVUString::ConstIterator(text, 1u),
                                                  CVUString::ConstIterator(text, 3u));
    EXPECT_EQ(CVUString("a\xC3\xA9" "d"), text);
    EXPECT_EQ(0x64u, *after);
    // An empty replacement acts as an erasure. Reading the iterator gives the whole code point
    // 0xE9, not its first byte 0xC3.
    after = text.Replace(CVUString(), text.begin(), CVUString::ConstIterator(text, 1u));
    EXPECT_EQ(CVUString("\xC3\xA9" "d"), text);
    EXPECT_EQ(0xE9u, *after);
    CVUString empty;
    // On an empty string the empty range becomes an insertion, and the position after it is the
    // end.
    after = empty.Replace(CVUString("new"), empty.begin(), empty.end());
    EXPECT_EQ(CVUString("new"), empty);
    EXPECT_TRUE(after == empty.end());
}

TEST(StringEditing, Substrings)
{
    const CVUString hello("hello");
    struct Row
    {
        VU_UINT32 position;
        VU_UINT32 count;
        const char* expected;
    } rows[] = {{1, 2, "el"}, {1, ALL, "ello"}, {5, 1, ""}, {5, ALL, ""}, {2, 0, ""}, {0, 3, "hel"}, {3, 99, "lo"}};
    // A position equal to the length gives an empty string, and a count of 99 is cut to the two
    // letters left.
    for (const Row& row : rows)
    {
        EXPECT_EQ(CVUString(row.expected), hello.SubStr(row.position, row.count)) << row.position;
    }
    EXPECT_EQ(hello.Left(3), hello.SubStr(0, 3));
    EXPECT_EQ(CVUString("\xC3\xA8"), CVUString("\xC3\xA9\xC3\xA8\xC3\xAA").SubStr(1, 1));

    const CVUString abc("abc");
    EXPECT_EQ(CVUString(), abc.Left(0));
    EXPECT_EQ(CVUString(), abc.Right(0));
    EXPECT_EQ(abc, abc.Left(3));
    // Asking for more than the string holds gives all of it, from either side.
    EXPECT_EQ(abc, abc.Left(10));
    EXPECT_EQ(abc, abc.Right(10));
    EXPECT_EQ(CVUString("bc"), abc.Right(2));
    // Two code points from the right are four bytes here.
    EXPECT_EQ(CVUString("\xC3\xA9\xC3\xA8"), CVUString("a\xC3\xA9\xC3\xA8").Right(2));
    EXPECT_EQ(CVUString("a\xC3\xA9"), CVUString("a\xC3\xA9\xC3\xA8").Left(2));
    EXPECT_EQ(CVUString("bc"), abc.SubStr(CVUString::ConstIterator(abc, 1u), abc.end()));
}

TEST(StringEditing, TrimsAsciiWhiteSpaceAndKeepsTheCount)
{
    CVUString text(" \ta b\r\n");
    EXPECT_EQ(7u, text.GetLength());
    // Two characters go on each side and the inner space stays, so the known count falls from 7 to
    // 3.
    text.Trim();
    EXPECT_EQ(CVUString("a b"), text);
    EXPECT_EQ(3u, text.GetLength());

    CVUString limited("  x");
    // The argument is the most characters to remove, so one of the two spaces remains.
    limited.TrimLeft(1);
    EXPECT_EQ(CVUString(" x"), limited);
    CVUString right("x \n");
    // Only the newline goes; the space before it is beyond the limit.
    right.TrimRight(1);
    EXPECT_EQ(CVUString("x "), right);

    // A byte of a multi-byte sequence is never white space.
    CVUString continuation(std::string("\xA0" "a"));
    // 0xA0 ends sequences such as C3 A0, and is a no-break space when read as a Latin-1 character;
    // trimming it would cut a letter in half.
    continuation.Trim();
    EXPECT_EQ(2u, continuation.GetSizeInBytes());

    // A counted string keeps an exact count through the trims.
    CVUString counted(" \xC3\xA9 ");
    EXPECT_EQ(3u, counted.GetLength());
    counted.Trim();
    EXPECT_EQ(1u, counted.GetLength());
    CVUString blank("   ");
    // Counted first, so that trimming the whole text away must bring a known count of 3 down to 0.
    blank.GetLength();
    blank.Trim();
    EXPECT_TRUE(blank.IsEmpty());
    EXPECT_EQ(0u, blank.GetLength());
}

TEST(StringEditing, ClearSwapAndAssign)
{
    CVUString a("\xC3\xA9\xC3\xA9");
    CVUString b("xyz");
    EXPECT_EQ(2u, a.GetLength());
    // Only a has been counted by now. Its count must travel with its text to b, and a must not
    // keep the old 2 for "xyz".
    a.Swap(b);
    EXPECT_EQ(CVUString("xyz"), a);
    EXPECT_EQ(CVUString("\xC3\xA9\xC3\xA9"), b);
    EXPECT_EQ(2u, b.GetLength());
    EXPECT_EQ(3u, a.GetLength());

    CVUString& self = a;
    // Assigning a string to itself must not release or clear the text it is about to copy.
    a = self;
    EXPECT_EQ(CVUString("xyz"), a);
    // A null pointer assigns the empty string, as it does on construction.
    a = static_cast<const char*>(nullptr);
    EXPECT_TRUE(a.IsEmpty());
    a = "new";
    EXPECT_EQ(CVUString("new"), a);
    a.Clear();
    EXPECT_TRUE(a.IsEmpty());
    EXPECT_EQ(0u, a.GetLength());
}
