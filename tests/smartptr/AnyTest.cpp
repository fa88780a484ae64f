/*
 * Checks a holder that can carry a value of any copyable type, small ones inside itself and larger
 * ones on the heap. The tests follow a value through construction, copying, assignment, swapping
 * and clearing, and check that a request for the wrong type ends the process. Tracked counts its
 * live copies in a static member, so a leaked or doubly freed heap value shows up as a count other
 * than the expected one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "SmartPtrInspector.h"
#include "framework/VuAny.h"
#include "utility/VuString.h"

namespace
{
// Counts live copies, so that tests see every heap copy freed.
struct Tracked
{
    static int s_alive;
    explicit Tracked(int value) : m_value(value)
    {
        ++s_alive;
    }
    // Copies must be counted too, because the holder stores a copy of the value it is given while
    // the destructor runs for both.
    Tracked(const Tracked& other) : m_value(other.m_value)
    {
        ++s_alive;
    }
    ~Tracked()
    {
        --s_alive;
    }
    int m_value;
    // Makes the type larger than the 8-byte slot, so a Tracked value has to live on the heap.
    char m_padding[32] = {};
};
int Tracked::s_alive = 0;
} // namespace

static_assert(!CVUAny::IsHeldOnHeap<int>::value && !CVUAny::IsHeldOnHeap<float>::value, "int and float in place");
static_assert(CVUAny::IsHeldOnHeap<glm::vec3>::value && CVUAny::IsHeldOnHeap<glm::quat>::value &&
                  CVUAny::IsHeldOnHeap<CVUString>::value && CVUAny::IsHeldOnHeap<std::vector<float>>::value,
              "larger values on the heap");
static_assert(sizeof(CVUAny::Storage) == 8 && alignof(CVUAny::Storage) == alignof(void*), "one pointer-wide slot");

TEST(Any, EmptyHolders)
{
    CVUAny empty, other;
    EXPECT_TRUE(empty.Empty());
    EXPECT_FALSE(empty.ContainsType<int>());
    EXPECT_FALSE(empty.ContainsType<CVUString>());
    EXPECT_TRUE(empty.MatchesType(other));
    EXPECT_FALSE(empty.MatchesType(CVUAny(1)));
    empty.Clear(); // nothing to do
    EXPECT_TRUE(empty.Empty());
}

TEST(Any, TypesAreKnownByTheirTable)
{
    CVUAny i(5), f(5.0f), i2(7);
    EXPECT_TRUE(i.ContainsType<int>());
    EXPECT_FALSE(i.ContainsType<float>()); // same size, another type
    EXPECT_FALSE(i.MatchesType(f));
    EXPECT_TRUE(i.MatchesType(i2));
    EXPECT_EQ(CVUAny::GetTypeTable<int>(), CVUAny::GetTypeTable<int>());
    EXPECT_EQ(5, i.Get<int>());
    EXPECT_EQ(5.0f, f.Get<float>());

    // In place: the value lives inside the holder.
    const char* pHolder = reinterpret_cast<const char*>(&i);
    // Get returns a reference to the stored value itself, so its address tells where the value
    // lives: for an int it must fall within the bytes of the holder.
    const char* pValue = reinterpret_cast<const char*>(&i.Get<int>());
    EXPECT_TRUE(pValue >= pHolder && pValue < pHolder + sizeof(CVUAny));

    const CVUAny vec(glm::vec3(1, 2, 3));
    EXPECT_EQ(glm::vec3(1, 2, 3), vec.Get<glm::vec3>());
    CVUAny quat(glm::quat(1, 0, 0, 0));
    EXPECT_EQ(1.0f, quat.Get<glm::quat>().w);
    CVUAny floats(std::vector<float>{1.5f, 2.5f});
    CVUAny ints(std::vector<int>{1, 2, 3});
    EXPECT_EQ(2u, floats.Get<std::vector<float>>().size());
    EXPECT_EQ(3, ints.Get<std::vector<int>>()[2]);
}

TEST(Any, CopiesAreDeep)
{
    CVUAny first(CVUString("first"));
    CVUAny copy(first);
    // Writing through the reference changes the copy alone. Had both holders shared one heap
    // string, the first would read "changed" as well.
    copy.Get<CVUString>() = CVUString("changed");
    EXPECT_EQ("first", ToStd(first.Get<CVUString>()));
    EXPECT_EQ("changed", ToStd(copy.Get<CVUString>()));
    EXPECT_NE(&first.Get<CVUString>(), &copy.Get<CVUString>());

    CVUAny assigned;
    assigned = first;
    EXPECT_EQ("first", ToStd(assigned.Get<CVUString>()));
    EXPECT_NE(&first.Get<CVUString>(), &assigned.Get<CVUString>());
}

TEST(Any, AssignmentReplacesAndFrees)
{
    // The counter is static, so it is set to a known start before the first value is made.
    Tracked::s_alive = 0;
    {
        // The temporary is destroyed at the end of this statement, so of the copies made just the
        // one in the holder remains and the count is 1.
        CVUAny holder(Tracked(1));
        EXPECT_EQ(1, Tracked::s_alive);
        CVUAny& self = holder;
        holder = self; // self-assignment leaves the value intact
        EXPECT_EQ(1, holder.Get<Tracked>().m_value);
        EXPECT_EQ(1, Tracked::s_alive);

        holder = 2.5f; // the heap copy is freed
        EXPECT_EQ(0, Tracked::s_alive);
        EXPECT_TRUE(holder.ContainsType<float>());

        holder = Tracked(3);
        holder = CVUAny(); // an empty source empties the target
        EXPECT_TRUE(holder.Empty());
        EXPECT_EQ(0, Tracked::s_alive);

        holder = Tracked(4);
        holder.Clear();
        EXPECT_TRUE(holder.Empty());
        EXPECT_EQ(0, Tracked::s_alive);
        // Left in place on purpose for the destructor to free when the scope ends, which is the
        // one release path not yet covered.
        holder = Tracked(5);
    }
    EXPECT_EQ(0, Tracked::s_alive);

    CVUAny floats(std::vector<float>{1.0f, 2.0f});
    floats = 3.0f;
    EXPECT_EQ(3.0f, floats.Get<float>());
}

// The new value is copied before the old one is destroyed, so a value read
// out of the holder itself can be assigned back to it.
TEST(Any, AssignmentFromItsOwnValue)
{
    CVUAny text(CVUString("kept"));
    text = text.Get<CVUString>();
    EXPECT_EQ("kept", ToStd(text.Get<CVUString>()));

    CVUAny nested(std::vector<CVUAny>{CVUAny(CVUString("inner")), CVUAny(4)});
    // The source sits inside the vector that this assignment destroys. The result holds the string
    // itself and not a holder within a holder.
    nested = nested.Get<std::vector<CVUAny>>()[0];
    EXPECT_EQ("inner", ToStd(nested.Get<CVUString>()));
    nested = CVUAny(std::vector<CVUAny>{CVUAny(CVUString("inner")), CVUAny(4)});
    // This reference dangles once the assignment below has replaced the vector, so it must not be
    // used after that.
    const CVUAny& element = nested.Get<std::vector<CVUAny>>()[1];
    nested = element; // copy assignment from inside the old value
    EXPECT_EQ(4, nested.Get<int>());
}

TEST(Any, SwapExchangesTypesAndValues)
{
    CVUAny number(42), text(CVUString("text"));
    number.Swap(text);
    EXPECT_TRUE(number.ContainsType<CVUString>());
    EXPECT_EQ("text", ToStd(number.Get<CVUString>()));
    EXPECT_EQ(42, text.Get<int>());
    // Swapping with itself must change nothing, and the call returns the holder it was made on.
    EXPECT_EQ(&number, &number.Swap(number));
    EXPECT_EQ("text", ToStd(number.Get<CVUString>()));
    CVUAny empty;
    // An empty holder takes part like any other: it receives 42 and the other side ends up empty.
    empty.Swap(text);
    EXPECT_EQ(42, empty.Get<int>());
    EXPECT_TRUE(text.Empty());
}

TEST(AnyDeathTest, GetChecksTheType)
{
    // In this style the child process runs the test binary anew rather than continuing from a bare
    // fork, which is more dependable when other threads exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            CVUAny empty;
            empty.Get<int>();
        },
        "F/CVUAny: Assertion failed: CVUAny is empty!");
    EXPECT_DEATH(
        {
            CVUAny number(1);
            number.Get<float>();
        },
        "F/CVUAny: Assertion failed: Get requested for the wrong type!");
}
