// Thread tests of the shared, weak and lazy pointers; also run under ThreadSanitizer.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "smartptr/VuEnableSharedFromThis.h"
#include "smartptr/VuLazy.h"
#include "smartptr/VuSharedPtr.h"

namespace
{
// Every StartLine and every thread loop takes its size from this one constant. The two counts must
// agree: with more parties than threads, Arrive would spin forever.
const int kThreads = 8;

// The destructor overwrites m_value before it counts itself, so a thread that still reaches the
// object after its end can read -1 where a live object gives 42.
struct Payload
{
    explicit Payload(std::atomic<int>* pDestroyed) : m_pDestroyed(pDestroyed)
    {
    }
    ~Payload()
    {
        m_value = -1;
        m_pDestroyed->fetch_add(1);
    }
    // Borrowed, not owned: the counter must outlive every Payload that points to it, so the tests
    // declare it before their pointers.
    std::atomic<int>* m_pDestroyed;
    int m_value = 42;
};

struct SelfSharing : CVUEnableSharedFromThis<SelfSharing>
{
    int m_value = 7;
};

struct Slow
{
    static std::atomic<int> s_created;
    static std::atomic<int> s_destroyed;
    Slow()
    {
        s_created.fetch_add(1);
        std::this_thread::yield(); // widen the window between creation and publication
    }
    virtual ~Slow()
    {
        s_destroyed.fetch_add(1);
    }
};
std::atomic<int> Slow::s_created(0);
std::atomic<int> Slow::s_destroyed(0);

// Releases all waiting threads at once.
class StartLine
{
public:
    explicit StartLine(int parties) : m_waiting(parties)
    {
    }
    // Each thread takes one off the count and then spins until it is zero; the last one to arrive
    // passes straight through. The count never goes up again, so a StartLine serves for one start
    // only.
    void Arrive()
    {
        m_waiting.fetch_sub(1);
        while (m_waiting.load() > 0)
        {
            std::this_thread::yield();
        }
    }

private:
    std::atomic<int> m_waiting;
};
} // namespace

TEST(SmartPtrConcurrency, EightThreadsCopyAndRelease)
{
    std::atomic<int> destroyed(0);
    CVUSharedPtr<Payload> shared(new Payload(&destroyed));
    CVUWeakPtr<Payload> observer(shared);
    StartLine start(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        // Each thread starts from its own copy; copies of one pointer object
        // are never shared between threads.
        threads.emplace_back([&start, local = shared, observer]() {
            start.Arrive();
            for (int i = 0; i < 5000; ++i)
            {
                // One pass goes through copying, assignment to an empty pointer, a weak pointer
                // made from a strong one, and promotion. local holds a strong reference the whole
                // time, so no promotion here may return null.
                CVUSharedPtr<Payload> copy(local);
                CVUSharedPtr<Payload> another;
                another = copy;
                CVUWeakPtr<Payload> weak(another);
                CVUSharedPtr<Payload> promoted = observer.ToStrongPtr();
                if (promoted.IsNull() || promoted->m_value != 42 || weak.IsNull())
                {
                    ADD_FAILURE() << "lost the object while owning it";
                    return;
                }
            }
        });
    }
    for (std::thread& thread : threads)
    {
        thread.join();
    }
    // The copies captured by the threads have gone with them, which leaves shared as the single
    // owner. A higher count would mean a lost decrement, a lower one a lost increment.
    EXPECT_EQ(1u, shared.GetUseCount());
    EXPECT_EQ(0, destroyed.load());
    // observer is still alive here, so this also shows that a weak pointer neither keeps the
    // object nor hides that it is gone.
    shared.Reset();
    EXPECT_EQ(1, destroyed.load());
    EXPECT_TRUE(observer.IsNull());
}

// Promotion racing with the release of the last owner either wins (and then
// owns a live object) or gets null; the object is destroyed exactly once.
TEST(SmartPtrConcurrency, PromotionRacesTheLastRelease)
{
    const int kRounds = 2000;
    std::atomic<int> destroyed(0);
    // Starts at -1 so that the promoter waits in round 0 until the first object has been stored.
    std::atomic<int> round(-1);
    std::atomic<int> done(0);
    std::atomic<int> promotedAlive(0);
    // These slots are plain objects, kept apart by the handshake: the main thread fills a weak
    // slot before it stores round, and the promoter last touches it before it stores done. The
    // strong owner is used by the main thread alone.
    CVUWeakPtr<Payload> weaks[2];
    CVUSharedPtr<Payload> owners[2];

    // Promoter: waits for each round, then promotes its weak pointer while the
    // main thread drops the last owner.
    std::thread promoter([&]() {
        for (int r = 0; r < kRounds; ++r)
        {
            while (round.load() < r)
            {
                std::this_thread::yield();
            }
            CVUSharedPtr<Payload> promoted = weaks[r % 2].ToStrongPtr();
            if (!promoted.IsNull())
            {
                if (promoted->m_value != 42)
                {
                    ADD_FAILURE() << "promoted a dying object";
                }
                promotedAlive.fetch_add(1);
            }
            // Both the promoted pointer and the weak slot must be emptied before done is stored.
            // If the promotion won, this Reset is what destroys the object, and the main thread
            // checks the destroyed count as soon as it sees done.
            promoted.Reset();
            weaks[r % 2] = CVUWeakPtr<Payload>();
            done.store(r + 1);
        }
    });

    for (int r = 0; r < kRounds; ++r)
    {
        owners[r % 2] = CVUSharedPtr<Payload>(new Payload(&destroyed));
        weaks[r % 2] = owners[r % 2];
        round.store(r);
        owners[r % 2].Reset(); // races with the promotion
        while (done.load() < r + 1)
        {
            std::this_thread::yield();
        }
        ASSERT_EQ(r + 1, destroyed.load()) << "each object is destroyed exactly once";
    }
    promoter.join();
    EXPECT_EQ(kRounds, destroyed.load());
    // Only an upper bound can be checked, since the scheduler decides how many promotions win;
    // zero is a valid result.
    EXPECT_LE(promotedAlive.load(), kRounds);
}

TEST(SmartPtrConcurrency, SharedFromThisOnManyThreads)
{
    CVUSharedPtr<SelfSharing> owner(new SelfSharing());
    SelfSharing* pObject = owner.Get();
    std::vector<std::thread> threads;
    StartLine start(kThreads);
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back([&start, pObject, keep = owner]() {
            start.Arrive();
            for (int i = 0; i < 2000; ++i)
            {
                // The strong pointer is made from a raw one, so it has to join the counter that
                // owner already uses. keep holds the object alive in the meantime, and the final
                // use count of 1 shows that every joined reference was given back.
                CVUSharedPtr<SelfSharing> self = pObject->SharedFromThis();
                if (self.Get() != pObject)
                {
                    ADD_FAILURE();
                    return;
                }
            }
        });
    }
    for (std::thread& thread : threads)
    {
        thread.join();
    }
    EXPECT_EQ(1u, owner.GetUseCount());
}

TEST(SmartPtrConcurrency, LazyGetPublishesExactlyOneInstance)
{
    const int kRounds = 40;
    for (int r = 0; r < kRounds; ++r)
    {
        // The counters are static and shared by all rounds, so each round starts them from zero.
        Slow::s_created.store(0);
        Slow::s_destroyed.store(0);
        Slow* seen[kThreads] = {};
        {
            CVULazy<Slow> lazy;
            StartLine start(kThreads);
            std::vector<std::thread> threads;
            for (int t = 0; t < kThreads; ++t)
            {
                threads.emplace_back([&lazy, &start, &seen, t]() {
                    start.Arrive();
                    // Each thread writes its own element, and the array is read only after the
                    // joins, so it needs no lock.
                    seen[t] = lazy.Get();
                });
            }
            for (std::thread& thread : threads)
            {
                thread.join();
            }
            for (int t = 1; t < kThreads; ++t)
            {
                ASSERT_EQ(seen[0], seen[t]);
            }
            ASSERT_EQ(seen[0], lazy.TryGet());
            // Every losing candidate was deleted by the thread that made it.
            ASSERT_EQ(Slow::s_created.load() - 1, Slow::s_destroyed.load());
        }
        // lazy has now gone out of scope and taken the published instance with it. If three
        // threads each made a candidate, two were destroyed while lazy lived (3 - 1 = 2), and here
        // both counts are 3.
        ASSERT_EQ(Slow::s_created.load(), Slow::s_destroyed.load());
    }
}
