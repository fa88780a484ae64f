/*
 * Checks the ownership rules of the scoped pointer, scoped array, checked delete helpers and lazy
 * holder by counting constructor and destructor calls. The helper structs raise a counter when
 * they die, and most checks read it after an inner block has ended the holder's scope. Element and
 * Lockable keep static counters that outlive a test, so the tests that read them reset them first.
 * The last test runs real locks through the lazy holder.
 */
#include <gtest/gtest.h>

#include <type_traits>

#include "smartptr/VuCheckedDelete.h"
#include "smartptr/VuLazy.h"
#include "smartptr/VuScopedArray.h"
#include "smartptr/VuScopedPtr.h"
#include "thread/VuRecursiveMutex.h"
#include "thread/VuWaitCondition.h"

namespace
{
struct Counted
{
    // The counter belongs to the caller and must outlive the object, because the destructor writes
    // through this pointer.
    explicit Counted(int* pDestroyed) : m_pDestroyed(pDestroyed)
    {
    }
    virtual ~Counted()
    {
        ++*m_pDestroyed;
    }
    int* m_pDestroyed;
};

// Destroying one of these raises both counters: its own destructor runs first, then the base's.
struct CountedChild : Counted
{
    CountedChild(int* pDestroyed, int* pChildDestroyed) : Counted(pDestroyed), m_pChildDestroyed(pChildDestroyed)
    {
    }
    ~CountedChild()
    {
        ++*m_pChildDestroyed;
    }
    int* m_pChildDestroyed;
};

// Array elements count their own destruction: a single-object delete on an
// array would destroy one element only (and AddressSanitizer reports it).
struct Element
{
    static int s_destroyed;
    ~Element()
    {
        ++s_destroyed;
    }
};
int Element::s_destroyed = 0;

struct Lockable
{
    // Static because CVULazy is given no constructor arguments here, so the address of a counter
    // cannot be passed in as with Counted.
    static int s_created;
    static int s_destroyed;
    Lockable()
    {
        ++s_created;
    }
    virtual ~Lockable()
    {
        ++s_destroyed;
    }
};
int Lockable::s_created = 0;
int Lockable::s_destroyed = 0;
} // namespace

static_assert(!std::is_copy_constructible<CVUScopedPtr<int>>::value, "scoped pointers are not copied");
static_assert(!std::is_copy_assignable<CVUScopedPtr<int>>::value, "scoped pointers are not copied");
static_assert(!std::is_copy_constructible<CVUScopedArray<int>>::value, "scoped arrays are not copied");
static_assert(!std::is_copy_constructible<CVULazy<int>>::value, "lazy holders are not copied");
static_assert(!std::is_copy_assignable<CVULazy<int>>::value, "lazy holders are not copied");
// The tests below use holders as conditions, yet an implicit conversion to int must stay
// impossible, or a holder could slip into arithmetic.
static_assert(!std::is_convertible<CVUScopedPtr<int>, int>::value, "no conversion to a number");

TEST(ScopedPtr, OwnsAndReplaces)
{
    int destroyed = 0;
    {
        CVUScopedPtr<Counted> empty(nullptr);
        EXPECT_FALSE(empty ? true : false);
        EXPECT_EQ(nullptr, empty.Get());
    }
    EXPECT_EQ(0, destroyed); // an empty holder deletes nothing

    {
        Counted* pFirst = new Counted(&destroyed);
        CVUScopedPtr<Counted> holder(pFirst);
        EXPECT_TRUE(holder ? true : false);
        EXPECT_EQ(pFirst, holder.Get());
        EXPECT_EQ(pFirst, &*holder);
        EXPECT_EQ(&destroyed, holder->m_pDestroyed);

        holder = pFirst; // its own pointer: nothing happens
        EXPECT_EQ(0, destroyed);
        // Replacing deletes the first object, assigning null deletes the second, and the third is
        // left for the end of the block: counts 1, 2, 3.
        holder = new Counted(&destroyed);
        EXPECT_EQ(1, destroyed);
        holder = nullptr;
        EXPECT_EQ(2, destroyed);
        EXPECT_FALSE(holder ? true : false);
        holder = new Counted(&destroyed);
    }
    EXPECT_EQ(3, destroyed);

    int childDestroyed = 0;
    {
        CVUScopedPtr<Counted> base(new CountedChild(&destroyed, &childDestroyed));
    }
    EXPECT_EQ(1, childDestroyed); // through the virtual destructor
}

TEST(ScopedArray, DeletesWithArrayDelete)
{
    Element::s_destroyed = 0;
    {
        CVUScopedArray<Element> empty(nullptr);
    }
    EXPECT_EQ(0, Element::s_destroyed);
    {
        CVUScopedArray<Element> elements(new Element[5]);
        EXPECT_EQ(&elements.Get()[3], &elements[3]);
    }
    EXPECT_EQ(5, Element::s_destroyed);

    // The trailing parentheses zero the elements, so values[1] can be read after the replacement
    // without being written first.
    CVUScopedArray<short> values(new short[4]());
    values[2] = -7;
    EXPECT_EQ(-7, values.Get()[2]);
    values = new short[2]();
    EXPECT_EQ(0, values[1]);
}

TEST(CheckedDelete, NullDoesNothing)
{
    // The casts supply the pointee type, which a bare nullptr lacks.
    VU_CHECKED_DELETE(static_cast<Counted*>(nullptr));
    VU_CHECKED_ARRAY_DELETE(static_cast<Element*>(nullptr));
    int destroyed = 0;
    CVUCheckedDeleteFunctor<Counted>()(new Counted(&destroyed));
    EXPECT_EQ(1, destroyed);
}

TEST(Lazy, CreatesOnFirstGetOnly)
{
    Lockable::s_created = 0;
    Lockable::s_destroyed = 0;
    {
        // TryGet must leave the holder empty, so neither counter may move.
        CVULazy<Lockable> never;
        EXPECT_EQ(nullptr, never.TryGet());
    }
    EXPECT_EQ(0, Lockable::s_created);
    EXPECT_EQ(0, Lockable::s_destroyed);
    {
        CVULazy<Lockable> lazy;
        Lockable* pFirst = lazy.Get();
        ASSERT_NE(nullptr, pFirst);
        EXPECT_EQ(pFirst, lazy.Get());
        EXPECT_EQ(pFirst, lazy.TryGet());
        EXPECT_EQ(1, Lockable::s_created);
    }
    EXPECT_EQ(1, Lockable::s_destroyed); // the holder deletes its instance
}

TEST(Lazy, LocksOfTheEngine)
{
    CVULazy<CVUMutex> mutex;
    CVULazy<CVURecursiveMutex> recursive;
    CVULazy<CVUWaitCondition> condition;
    ASSERT_NE(nullptr, mutex.Get());
    // A lazily created plain mutex is not recursive: its holder cannot take it again.
    EXPECT_TRUE(mutex.Get()->Lock());
    // TryLock reports failure at once, where a second Lock could block the test.
    EXPECT_FALSE(mutex.Get()->TryLock());
    EXPECT_TRUE(mutex.Get()->Unlock());
    EXPECT_TRUE(recursive.Get()->Lock());
    // One thread takes the lock twice, so two unlocks must follow.
    EXPECT_TRUE(recursive.Get()->TryLock());
    EXPECT_TRUE(recursive.Get()->Unlock());
    EXPECT_TRUE(recursive.Get()->Unlock());
    EXPECT_NE(nullptr, condition.Get());
}
