// The list that the walks over registered members share: what a walk keeps
// when the list changes under it in ways the walks' own tables do not reach
// (walks inside walks, a list emptied, replaced or destroyed).

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "signal/VuMemberList.h"

namespace
{
typedef CVUMemberList<char> List;

std::string Walked(List& list)
{
    std::string walked;
    List::Walk walk(list);
    for (char member; walk.Next(member);)
        walked += member;
    return walked;
}

List Listed(const char* members)
{
    List list;
    for (const char* member = members; *member != '\0'; ++member)
        list.Append(*member);
    return list;
}
}  // namespace

// A walk inside a walk over the same list (a member's call walks the list
// again) removes members: each walk goes on with the members left.
TEST(MemberList, WalksInsideWalksEachGoOnWithTheMembersLeft)
{
    List list = Listed("abcd");
    std::string outer, inner;
    List::Walk walk(list);
    for (char member; walk.Next(member);)
    {
        outer += member;
        if (member != 'b')
            continue;
        List::Walk nested(list);
        for (char other; nested.Next(other);)
        {
            inner += other;
            if (other == 'c')
            {
                list.Remove('a');
                list.Remove('c');
            }
        }
    }
    EXPECT_EQ("abd", outer);
    EXPECT_EQ("abcd", inner);
    EXPECT_EQ("bd", Walked(list));
}

TEST(MemberList, AListEmptiedOrReplacedEndsItsWalks)
{
    const struct
    {
        const char* name;
        void (*change)(List& list);
        const char* after;
    } rows[] = {
        {"emptied", [](List& list) { list.Clear(); }, ""},
        {"replaced", [](List& list) { list = Listed("xyz"); }, "xyz"},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        List list = Listed("abc");
        std::string walked;
        List::Walk walk(list);
        for (char member; walk.Next(member);)
        {
            walked += member;
            if (member == 'a')
                row.change(list);
        }
        EXPECT_EQ("a", walked);
        EXPECT_TRUE(walk.Lives());
        EXPECT_EQ(row.after, Walked(list));
    }
}

// The owner deleted by a member's call takes the list with it: the walk ends
// and says so, and its own end touches nothing freed.
TEST(MemberList, AListDestroyedDuringAWalkEndsIt)
{
    std::unique_ptr<List> list(new List(Listed("abc")));
    std::string walked;
    List::Walk walk(*list);
    for (char member; walk.Next(member);)
    {
        walked += member;
        if (member == 'b')
            list.reset();
    }
    EXPECT_EQ("ab", walked);
    EXPECT_FALSE(walk.Lives());
}

TEST(MemberList, AddRefusesAMemberListedAlreadyAndAppendTakesItAgain)
{
    List list;
    EXPECT_TRUE(list.Add('a'));
    EXPECT_FALSE(list.Add('a'));
    list.Append('a');
    EXPECT_EQ("aa", Walked(list));
    EXPECT_TRUE(list.Remove('a'));
    EXPECT_TRUE(list.Contains('a'));
    EXPECT_TRUE(list.Remove('a'));
    EXPECT_FALSE(list.Remove('a'));
    EXPECT_TRUE(list.IsEmpty());
}
