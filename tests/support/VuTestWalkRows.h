#ifndef VUTESTWALKROWS_H
#define VUTESTWALKROWS_H

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/VuTestSlotCalls.h"

// One table for every walk over registered members (handlers, filters,
// listeners): members "a", "b" and "c" are registered in that order; "b"'s call
// changes the list (removes itself, an earlier or a later member, several,
// adds "d", removes "c" and adds it back), and the walk must call every member listed when it began and
// still listed at its turn, once; a member added during the walk waits for
// the next one. A second walk then shows the list that is left.
class VuTestWalk
{
public:
    virtual ~VuTestWalk() {}
    // Member 0 to 3 ("a" to "d").
    virtual void Register(int member) = 0;
    virtual void Unregister(int member) = 0;
    // One walk over the list; each member reached calls Reached.
    virtual void Walk() = 0;

    void Reached(int member)
    {
        heard += static_cast<char>('a' + member);
        if (member == 1 && change)
        {
            std::function<void()> once;
            once.swap(change);
            once();
        }
    }

    std::string heard;
    std::function<void()> change;
};

struct VuTestWalkRow
{
    const char* name;
    std::function<void(VuTestWalk&)> change;  // made by "b"'s call
    const char* heard;                        // by the walk in which "b" changes the list
    const char* next;                         // by the walk after it
};

inline std::ostream& operator<<(std::ostream& out, const VuTestWalkRow& row)
{
    return out << row.name;
}

inline std::vector<VuTestWalkRow> VuTestWalkRows()
{
    return {
        {"NoChange", [](VuTestWalk&) {}, "abc", "abc"},
        {"RemovesItself", [](VuTestWalk& w) { w.Unregister(1); }, "abc", "ac"},
        {"RemovesAnEarlierOne", [](VuTestWalk& w) { w.Unregister(0); }, "abc", "bc"},
        {"RemovesALaterOne", [](VuTestWalk& w) { w.Unregister(2); }, "ab", "ab"},
        {"RemovesAnEarlierOneAndItself",
         [](VuTestWalk& w) {
             w.Unregister(0);
             w.Unregister(1);
         },
         "abc", "c"},
        {"RemovesEveryOne",
         [](VuTestWalk& w) {
             w.Unregister(0);
             w.Unregister(1);
             w.Unregister(2);
         },
         "ab", ""},
        {"AddsOne", [](VuTestWalk& w) { w.Register(3); }, "abc", "abcd"},
        {"RemovesAnEarlierOneAndAddsOne",
         [](VuTestWalk& w) {
             w.Unregister(0);
             w.Register(3);
         },
         "abc", "bcd"},
        {"RemovesItselfAndComesBack",
         [](VuTestWalk& w) {
             w.Unregister(1);
             w.Register(1);
         },
         "abc", "acb"},
        // Back in the list, it counts as added during the walk.
        {"RemovesALaterOneAndTakesItBack",
         [](VuTestWalk& w) {
             w.Unregister(2);
             w.Register(2);
         },
         "ab", "abc"},
    };
}

// Runs one row on a walk whose list is still empty.
inline void VuTestRunWalkRow(VuTestWalk& walk, const VuTestWalkRow& row)
{
    for (int member = 0; member < 3; ++member)
        walk.Register(member);
    walk.change = [&walk, &row] { row.change(walk); };
    walk.Walk();
    EXPECT_EQ(row.heard, walk.heard) << "the walk in which b changes the list";
    walk.heard.clear();
    walk.Walk();
    EXPECT_EQ(row.next, walk.heard) << "the next walk";
}

// A table of the rows for a walk of type W, made afresh for each row, as the
// suite `suite`.
#define VU_TEST_WALK_TABLE(suite, W)                                                          \
    class suite : public testing::TestWithParam<VuTestWalkRow>                                \
    {                                                                                         \
    };                                                                                        \
    TEST_P(suite, EveryMemberListedAtItsTurnHearsOnce)                                       \
    {                                                                                         \
        W walk;                                                                               \
        VuTestRunWalkRow(walk, GetParam());                                                   \
    }                                                                                         \
    INSTANTIATE_TEST_SUITE_P(Rows, suite, testing::ValuesIn(VuTestWalkRows()), VuSlotRowName())

#endif  // VUTESTWALKROWS_H
