/*
 * Checks how shared and weak pointers count, share and release objects, down to the reference
 * counter and deleter beneath them. The main tool is the pair from CountsOf, strong count first
 * and weak count second. A strong pointer adds one to both, a weak pointer adds one to the second,
 * so an owner with one observer reads (1, 2), and (0, 0) means that no counter is held. The object
 * dies when its strong count reaches zero; the counter stays until the weak count does too. A
 * Tally is declared before the pointers that use it, since destructors still write to it.
 */
#include <gtest/gtest.h>

#include "SmartPtrInspector.h"
#include "smartptr/VuEnableSharedFromThis.h"
#include "smartptr/VuSharedPtr.h"

namespace
{
// Counts constructions and destructions of the objects of one test.
struct Tally
{
    int alive = 0;
    int destroyed = 0;
};

class Plain
{
public:
    explicit Plain(Tally* pTally, int value = 0) : m_pTally(pTally), m_value(value)
    {
        ++m_pTally->alive;
    }
    virtual ~Plain()
    {
        --m_pTally->alive;
        ++m_pTally->destroyed;
    }
    int Value() const
    {
        return m_value;
    }

    // An owning link: destroying a node releases its successor, which dies too unless something
    // else holds it.
    CVUSharedPtr<Plain> m_pNext;

private:
    Tally* m_pTally;
    int m_value;
};

class PlainChild : public Plain
{
public:
    explicit PlainChild(Tally* pTally) : Plain(pTally)
    {
    }
};

// A base without a virtual destructor, and a derived class whose destructor
// must still run when the base pointer releases last.
struct NonVirtualBase
{
    int m_base = 1;
    ~NonVirtualBase()
    {
    }
};

struct NonVirtualDerived : NonVirtualBase
{
    explicit NonVirtualDerived(bool* pDerivedDestroyed) : m_pDerivedDestroyed(pDerivedDestroyed)
    {
    }
    ~NonVirtualDerived()
    {
        *m_pDerivedDestroyed = true;
    }
    bool* m_pDerivedDestroyed;
    std::string m_payload = std::string(64, 'x'); // ASan notices a skipped destructor as a leak
};

// Passes itself as the template argument, which fixes the type that SharedFromThis returns, also
// for SpecialEffect below.
class Effect : public CVUEnableSharedFromThis<Effect>
{
public:
    explicit Effect(Tally* pTally) : m_pTally(pTally)
    {
        ++m_pTally->alive;
    }
    virtual ~Effect()
    {
        --m_pTally->alive;
        ++m_pTally->destroyed;
    }

private:
    Tally* m_pTally;
};

class SpecialEffect : public Effect
{
public:
    explicit SpecialEffect(Tally* pTally) : Effect(pTally)
    {
    }
};

// The shared-from-this base is not the first part of this object.
struct Handler
{
    virtual ~Handler()
    {
    }
    int m_handlerData[4] = {1, 2, 3, 4};
};

// Handler comes first and has data, so the shared-from-this part sits at a different address from
// the Dispatcher itself. SharedFromThis has to yield the address of the Dispatcher, not that of
// its own base part.
class Dispatcher : public Handler, public CVUEnableSharedFromThis<Dispatcher>
{
public:
    CVUSharedPtr<Dispatcher> Self()
    {
        return SharedFromThis();
    }
};
} // namespace

TEST(SharedPtr, NullPointersHoldNothing)
{
    CVUSharedPtr<Plain> defaulted;
    CVUSharedPtr<Plain> fromNull(static_cast<Plain*>(nullptr));
    for (CVUSharedPtr<Plain>* p : {&defaulted, &fromNull})
    {
        EXPECT_TRUE(p->IsNull());
        EXPECT_TRUE(!*p);
        EXPECT_FALSE(*p ? true : false);
        EXPECT_EQ(nullptr, p->Get());
        EXPECT_EQ(0u, p->GetUseCount());
        EXPECT_EQ(Counts(0, 0), CountsOf(*p));
    }
    EXPECT_TRUE(defaulted == fromNull);
    defaulted = fromNull; // null to null: nothing happens
    EXPECT_TRUE(defaulted.IsNull());
    EXPECT_TRUE(defaulted.DynamicCast<Plain>().IsNull());
    EXPECT_TRUE(defaulted.StaticCast<PlainChild>().IsNull());
}

TEST(SharedPtr, CopiesAndReleasesCount)
{
    Tally tally;
    {
        CVUSharedPtr<Plain> owner(new Plain(&tally, 7));
        EXPECT_EQ(Counts(1, 1), CountsOf(owner));
        EXPECT_EQ(1u, owner.GetUseCount());
        EXPECT_FALSE(owner.IsNull());
        EXPECT_TRUE(owner ? true : false);
        EXPECT_EQ(7, owner->Value());
        EXPECT_EQ(7, (*owner).Value());
        {
            CVUSharedPtr<Plain> copy(owner);
            EXPECT_EQ(Counts(2, 2), CountsOf(owner));
            EXPECT_EQ(2u, copy.GetUseCount());
            EXPECT_TRUE(copy == owner);
        }
        EXPECT_EQ(Counts(1, 1), CountsOf(owner));

        // Moving hands over the counts instead of adding to them: the source becomes null and the
        // total stays (1, 1).
        CVUSharedPtr<Plain> moved(std::move(owner));
        EXPECT_TRUE(owner.IsNull());
        EXPECT_EQ(Counts(0, 0), CountsOf(owner));
        EXPECT_EQ(Counts(1, 1), CountsOf(moved));

        CVUSharedPtr<Plain> target;
        target = std::move(moved);
        EXPECT_TRUE(moved.IsNull());
        EXPECT_EQ(Counts(1, 1), CountsOf(target));
        EXPECT_EQ(0, tally.destroyed);
    }
    EXPECT_EQ(1, tally.destroyed);
    EXPECT_EQ(0, tally.alive);
}

TEST(SharedPtr, AssignmentToSameObjectChangesNothing)
{
    Tally tally;
    CVUSharedPtr<Plain> a(new Plain(&tally));
    CVUSharedPtr<Plain> b(a);
    CVUSharedPtr<Plain>& alias = a;
    a = alias;
    EXPECT_EQ(Counts(2, 2), CountsOf(a));
    a = b;
    EXPECT_EQ(Counts(2, 2), CountsOf(a));
    CVUSharedPtr<PlainChild> none;
    EXPECT_EQ(0, tally.destroyed);
}

TEST(SharedPtr, AssignmentReleasesTheOldObject)
{
    Tally tally;
    CVUSharedPtr<Plain> a(new Plain(&tally, 1));
    CVUSharedPtr<Plain> b(new Plain(&tally, 2));
    a = b;
    EXPECT_EQ(1, tally.destroyed);
    EXPECT_EQ(2, a->Value());
    EXPECT_EQ(Counts(2, 2), CountsOf(b));

    a = CVUSharedPtr<Plain>();
    EXPECT_TRUE(a.IsNull());
    EXPECT_EQ(Counts(0, 0), CountsOf(a));
    b.Reset();
    EXPECT_TRUE(b.IsNull());
    EXPECT_EQ(nullptr, b.Get());
    EXPECT_EQ(2, tally.destroyed);
    b.Reset(); // a null pointer stays null
    EXPECT_TRUE(b.IsNull());
}

// The source of an assignment may live inside the object the assignment
// releases: its counts are taken first.
TEST(SharedPtr, AssignmentFromInsideTheReleasedObject)
{
    Tally tally;
    CVUSharedPtr<Plain> list(new Plain(&tally, 1));
    // Builds the chain 1 to 2 to 3, where list owns node 1 and the later nodes are owned by the
    // link before them.
    list->m_pNext = CVUSharedPtr<Plain>(new Plain(&tally, 2));
    list->m_pNext->m_pNext = CVUSharedPtr<Plain>(new Plain(&tally, 3));
    // Node 2 must gain its new count before node 1 goes: its strong count runs 1, 2, then back to
    // 1 as the dying node 1 drops its link. In the other order node 2 would die with node 1, and
    // the source reference would dangle.
    list = list->m_pNext;
    ASSERT_FALSE(list.IsNull());
    EXPECT_EQ(2, list->Value());
    EXPECT_EQ(1, tally.destroyed);
    list = list->m_pNext;
    EXPECT_EQ(3, list->Value());
    EXPECT_EQ(Counts(1, 1), CountsOf(list));
    list.Reset();
    EXPECT_EQ(3, tally.destroyed);
}

TEST(SharedPtr, WeakPointerObservesWithoutOwning)
{
    Tally tally;
    CVUWeakPtr<Plain> weak;
    EXPECT_TRUE(weak.IsNull());
    EXPECT_TRUE(weak.ToStrongPtr().IsNull());
    {
        CVUSharedPtr<Plain> owner(new Plain(&tally));
        weak = owner;
        EXPECT_EQ(Counts(1, 2), CountsOf(owner));
        EXPECT_EQ(1u, owner.GetUseCount());
        EXPECT_FALSE(weak.IsNull());

        // Promotion adds a full strong pointer, so (1, 2) becomes (2, 3). Resetting it returns to
        // (1, 2) before the next observer makes (1, 3).
        CVUSharedPtr<Plain> promoted = weak.ToStrongPtr();
        EXPECT_TRUE(promoted == owner);
        EXPECT_EQ(Counts(2, 3), CountsOf(owner));
        promoted.Reset();

        CVUWeakPtr<Plain> fromOwner = owner.ToWeakPtr();
        EXPECT_EQ(Counts(1, 3), CountsOf(owner));
    }
    EXPECT_EQ(1, tally.destroyed);
    EXPECT_TRUE(weak.IsNull());
    EXPECT_EQ(Counts(0, 1), CountsOf(weak)); // the counter stays for the observer
    CVUSharedPtr<Plain> dead = weak.ToStrongPtr();
    EXPECT_TRUE(dead.IsNull());
    EXPECT_EQ(Counts(0, 0), CountsOf(dead)); // no counter
    CVUSharedPtr<Plain> assigned(new Plain(&tally));
    assigned = weak; // promoting a dead observer gives null
    EXPECT_TRUE(assigned.IsNull());
    EXPECT_EQ(2, tally.destroyed);
    // Destroying the last observer frees the counter without the fatal line
    // (AddressSanitizer reports it if it leaks).
}

TEST(SharedPtr, WeakCopiesAndMovesCount)
{
    Tally tally;
    CVUSharedPtr<Plain> owner(new Plain(&tally));
    CVUWeakPtr<Plain> weak(owner);
    {
        CVUWeakPtr<Plain> copy(weak);
        EXPECT_EQ(Counts(1, 3), CountsOf(owner));
        // The weak count passes from copy to moved, so the total stays at 3: one from owner, one
        // from weak, one from moved.
        CVUWeakPtr<Plain> moved(std::move(copy));
        EXPECT_EQ(Counts(1, 3), CountsOf(owner));
        EXPECT_TRUE(copy.IsNull());
        CVUWeakPtr<Plain> assigned;
        assigned = moved;
        EXPECT_EQ(Counts(1, 4), CountsOf(owner));
        // Before this, owner, weak, moved and assigned hold four weak counts. The target gives up
        // its own and takes over the one from moved, which leaves three.
        assigned = std::move(moved);
        EXPECT_EQ(Counts(1, 3), CountsOf(owner));
        assigned = assigned; // a live observer gives its count back and takes it again
        EXPECT_EQ(Counts(1, 3), CountsOf(owner));
    }
    EXPECT_EQ(Counts(1, 2), CountsOf(owner));

    CVUSharedPtr<PlainChild> child(new PlainChild(&tally));
    CVUWeakPtr<PlainChild> childWeak(child);
    CVUWeakPtr<Plain> baseWeak;
    baseWeak = childWeak;
    // The promoted temporary dies at the end of this statement, so the next line counts just child
    // and its two observers.
    EXPECT_TRUE(baseWeak.ToStrongPtr() == child);
    EXPECT_EQ(Counts(1, 3), CountsOf(child));
}

TEST(SharedPtr, WeakAssignmentFromDeadObserver)
{
    Tally tally;
    CVUWeakPtr<Plain> dead;
    {
        CVUSharedPtr<Plain> owner(new Plain(&tally));
        dead = owner;
    }
    CVUSharedPtr<Plain> live(new Plain(&tally));
    CVUWeakPtr<Plain> target(live);
    // Two effects are checked: the target lets go of the live object, whose weak count falls from
    // 2 to 1, and it takes no count on the dead object's counter.
    target = dead;
    EXPECT_TRUE(target.IsNull());
    EXPECT_EQ(Counts(0, 0), CountsOf(target)); // no counter held
    EXPECT_EQ(Counts(1, 1), CountsOf(live));   // its former weak count was released

    // A dead observer assigned to itself lets its counter go.
    dead = dead;
    EXPECT_EQ(Counts(0, 0), CountsOf(dead));
}

TEST(SharedPtr, CastsShareTheCounter)
{
    Tally tally;
    CVUSharedPtr<Plain> base(new PlainChild(&tally));
    CVUSharedPtr<PlainChild> child = base.StaticCast<PlainChild>();
    EXPECT_TRUE(child == base);
    EXPECT_EQ(Counts(2, 2), CountsOf(base));
    base.Reset();
    EXPECT_EQ(0, tally.destroyed); // the cast result keeps it alive
    child.Reset();
    EXPECT_EQ(1, tally.destroyed);
}

TEST(SharedPtr, ComparisonsUseObjectIdentity)
{
    Tally tally;
    CVUSharedPtr<PlainChild> child(new PlainChild(&tally));
    // These conversions change the static type but keep the counter, so child, base and constBase
    // together give (3, 3), while other has a counter of its own.
    CVUSharedPtr<Plain> base(child); // converted copy
    CVUSharedPtr<const Plain> constBase(base);
    CVUSharedPtr<Plain> other(new Plain(&tally));
    CVUSharedPtr<Plain> none;
    EXPECT_TRUE(base == child);
    EXPECT_TRUE(constBase == child);
    EXPECT_FALSE(base != child);
    EXPECT_TRUE(base != other);
    EXPECT_TRUE(none != base);
    EXPECT_TRUE(none == CVUSharedPtr<PlainChild>());
    EXPECT_EQ(Counts(3, 3), CountsOf(child));
}

// The deleter made by the first owner destroys the object as that type.
TEST(SharedPtr, LastReleaseThroughBaseRunsTheFirstOwnedTypesDestructor)
{
    bool derivedDestroyed = false;
    CVUSharedPtr<NonVirtualBase> base;
    {
        CVUSharedPtr<NonVirtualDerived> derived(new NonVirtualDerived(&derivedDestroyed));
        // After the block ends, base is the last owner. Deleting through a NonVirtualBase pointer
        // would skip the derived destructor, so the release has to go through the deleter made for
        // NonVirtualDerived.
        base = derived;
    }
    EXPECT_FALSE(derivedDestroyed);
    base.Reset();
    EXPECT_TRUE(derivedDestroyed);
}

TEST(SharedPtr, ConvertingAssignmentToADerivedUnregisteredTypeIsPlain)
{
    Tally tally;
    CVUSharedPtr<Plain> base(new PlainChild(&tally));
    CVUSharedPtr<PlainChild> child;
    child = base; // the caller vouches for the object's class
    EXPECT_TRUE(child == base);
    EXPECT_EQ(Counts(2, 2), CountsOf(base));
}

TEST(EnableSharedFromThis, OwnerSetsTheSelfReference)
{
    Tally tally;
    {
        // The first owner also fills the weak self-reference inside the object, which is the
        // second weak count here.
        CVUSharedPtr<Effect> owner(new Effect(&tally));
        EXPECT_EQ(Counts(1, 2), CountsOf(owner));
        {
            CVUSharedPtr<Effect> self = owner->SharedFromThis();
            EXPECT_TRUE(self == owner);
            EXPECT_EQ(2u, owner.GetUseCount());
            EXPECT_EQ(Counts(2, 3), CountsOf(owner));
        }
        EXPECT_EQ(Counts(1, 2), CountsOf(owner));
    }
    // Destroyed once; the counter is freed without the fatal line although
    // the self-reference held a weak count on it.
    EXPECT_EQ(1, tally.destroyed);
}

TEST(EnableSharedFromThis, DerivedClassAndOffsetBase)
{
    Tally tally;
    // Owned as SpecialEffect, yet the self-reference lives in the Effect base; the weak count of 2
    // shows that it was set there.
    CVUSharedPtr<SpecialEffect> special(new SpecialEffect(&tally));
    EXPECT_EQ(Counts(1, 2), CountsOf(special));
    CVUSharedPtr<Effect> self = special->SharedFromThis();
    EXPECT_TRUE(self == special);

    CVUSharedPtr<Dispatcher> dispatcher(new Dispatcher());
    CVUSharedPtr<Dispatcher> again = dispatcher->Self();
    EXPECT_EQ(dispatcher.Get(), again.Get());
    EXPECT_EQ(Counts(2, 3), CountsOf(dispatcher));
}

TEST(EnableSharedFromThis, UnownedObjectsAndCopies)
{
    Tally tally;
    {
        // Lives on the stack, so no shared pointer may ever take ownership of it.
        Effect unowned(&tally); // never owned: its null self-reference releases nothing
    }
    EXPECT_EQ(1, tally.destroyed);

    CVUSharedPtr<Effect> owner(new Effect(&tally));
    // Had the copy taken over the self-reference, the weak count of owner would read 3, and
    // SharedFromThis on the copy would lead to the original.
    Effect* pCopy = new Effect(*owner); // a copy starts without an owner
    EXPECT_EQ(Counts(1, 2), CountsOf(owner));
    CVUSharedPtr<Effect> copyOwner(pCopy);
    EXPECT_EQ(Counts(1, 2), CountsOf(copyOwner));
    EXPECT_TRUE(copyOwner->SharedFromThis() == copyOwner);
    EXPECT_TRUE(owner->SharedFromThis() == owner);
}

TEST(EnableSharedFromThisDeathTest, UnownedObjectIsFatal)
{
    // In this style the child process runs the test binary again up to the death statement instead
    // of continuing straight from a fork, which suits a program that may have threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Tally tally;
    EXPECT_DEATH(
        {
            Effect unowned(&tally);
            unowned.SharedFromThis();
        },
        "F/CVUEnableSharedFromThis::SharedFromThis: Assertion failed: Pointer is not managed by any CVUSharedPtr");
}

TEST(ReferenceCounter, CountsAndReleases)
{
    // A new counter starts at strong 1 and weak 1, ready for a first owner. Unlike the pointers,
    // its methods move one count at a time: StrongRef leaves weak at 1, so WeakRef returns 2.
    CVUReferenceCounter* pCounter = new CVUReferenceCounter();
    EXPECT_EQ(1u, pCounter->GetStrongRefCount());
    EXPECT_EQ(2u, pCounter->StrongRef());
    EXPECT_EQ(2u, pCounter->WeakRef());
    EXPECT_EQ(1u, pCounter->StrongDeref());
    EXPECT_EQ(1u, pCounter->WeakDeref());
    // The strong count is 1, so this takes it to 2, and two StrongDeref calls are needed to reach
    // 0.
    EXPECT_TRUE(pCounter->StrongRefIfAlive());
    EXPECT_EQ(1u, pCounter->StrongDeref());
    EXPECT_EQ(0u, pCounter->StrongDeref());
    EXPECT_FALSE(pCounter->StrongRefIfAlive()); // a dead object is never revived
    EXPECT_EQ(0u, pCounter->GetStrongRefCount());
    // Releases the weak count the counter was created with; both counts must be 0 before the
    // delete.
    EXPECT_EQ(0u, pCounter->WeakDeref());
    delete pCounter; // both 0: no message
}

// Deleting a counter that is still held ends the program. In the first case strong drops from 1 to
// 0 but the initial weak count remains, hence s=0 and w=1.
TEST(ReferenceCounterDeathTest, DestroyedWhileHeld)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            CVUReferenceCounter* pCounter = new CVUReferenceCounter();
            pCounter->StrongDeref();
            delete pCounter;
        },
        "F/CVUReferenceCounter: Assertion failed: Smart pointer deleted reference counter while reference count "
        "is not zero \\(s=0, w=1\\)");
    EXPECT_DEATH(delete new CVUReferenceCounter(), "\\(s=1, w=1\\)");
}

TEST(Deleter, DestroysAsTheTypeItWasMadeFor)
{
    Tally tally;
    // The deleter takes the object at construction and destroys it in its own destructor. Plain
    // has a virtual destructor, so the PlainChild given here is destroyed whole.
    IVUDeleter* pDeleter = new CVUDefaultPtrDeleter<Plain>(new PlainChild(&tally));
    delete pDeleter;
    EXPECT_EQ(1, tally.destroyed);
    delete static_cast<IVUDeleter*>(new CVUDefaultPtrDeleter<Plain>(nullptr)); // deletes nothing

    bool derivedDestroyed = false;
    CVUSharedPtr<const NonVirtualDerived> constOwner(new const NonVirtualDerived(&derivedDestroyed));
    constOwner.Reset();
    EXPECT_TRUE(derivedDestroyed);
}
