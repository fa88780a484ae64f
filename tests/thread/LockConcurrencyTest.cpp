/*
 * Runs the locks, atomics, queue and wait condition under several threads and compares final
 * totals with the exact number of operations. Worker threads change shared plain variables under
 * the lock being tested, and the main thread reads the totals after joining them. The later tests
 * use flags guarded by a mutex and a wait condition to bring threads to a known point before
 * checking.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "thread/VuAtomic.h"
#include "thread/VuConcurrentQueue.h"
#include "thread/VuMutex.h"
#include "thread/VuReadWriteMutex.h"
#include "thread/VuWaitCondition.h"

namespace
{
const int kThreads = 8;
const int kRounds = 2000;
} // namespace

TEST(LockConcurrency, MutexSerialisesPlainCounter)
{
    CVUMutex mutex;
    long counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < kRounds; ++i)
            {
                CVUAutoMutex hold(mutex);
                // A plain long: increments that overlapped could be lost and leave the total below
                // 8 * 2000 = 16000.
                ++counter;
            }
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(long(kThreads) * kRounds, counter);
}

TEST(LockConcurrency, RecursiveAndReadWriteLocksUnderContention)
{
    CVURecursiveMutex recursive;
    CVUReadWriteMutex rw;
    long counter = 0;
    long shared = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kRounds / 4; ++i)
            {
                {
                    CVUAutoMutex outer(recursive);
                    // The same thread locks a second time, which would block forever on a mutex
                    // that is not recursive. The guards unlock in reverse order, so the mutex is
                    // free only after outer ends.
                    CVUAutoMutex inner(recursive);
                    ++counter;
                }
                // Threads with an even t write and the others read: 4 writers of 500 rounds each
                // bring shared to 2000.
                if (t % 2 == 0)
                {
                    CVUAutoWriteMutex write(rw);
                    ++shared;
                }
                else
                {
                    CVUAutoReadMutex read(rw);
                    EXPECT_GE(shared, 0);
                }
            }
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(long(kThreads) * kRounds / 4, counter);
    EXPECT_EQ(long(kThreads / 2) * kRounds / 4, shared);
}

TEST(LockConcurrency, AtomicCountersAndCompareAndSwapLoops)
{
    CVUAtomic<unsigned int> count(0);
    CVUAtomic<unsigned long long> casTotal(0);
    CVUAtomic<int> down(0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < kRounds; ++i)
            {
                ++count;
                down--;
                unsigned long long seen = casTotal.Load();
                for (;;)
                {
                    // The call returns the value it found. If that equals seen, the swap took
                    // place; otherwise another thread got in first, and the loop retries from the
                    // value just observed without a new Load.
                    const unsigned long long observed = casTotal.CompareAndSwap(seen, seen + 3);
                    if (observed == seen)
                        break;
                    seen = observed;
                }
            }
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(unsigned(kThreads * kRounds), count.Load());
    EXPECT_EQ(-kThreads * kRounds, down.Load());
    EXPECT_EQ(3ull * kThreads * kRounds, casTotal.Load());
}

TEST(LockConcurrency, QueueDeliversEveryElementOnceInOrderPerProducer)
{
    CVUConcurrentQueue<int> queue;
    const int perProducer = 1000;
    const int producers = 4;
    // Starts at -1 so that index 0 of each producer counts as newer.
    std::vector<int> lastSeen(producers, -1);
    int received = 0;
    bool ordered = true;

    std::thread consumer([&] {
        int value = 0;
        while (received < producers * perProducer)
        {
            if (!queue.WaitAndPop(value))
                continue;
            // Undoes the encoding used by Push: 2005 came from producer 2 as its element 5.
            const int producer = value / perProducer;
            const int index = value % perProducer;
            // Only the order within one producer is fixed; elements of different producers may
            // interleave freely. The <= also catches an element delivered twice.
            if (index <= lastSeen[producer])
                ordered = false;
            lastSeen[producer] = index;
            ++received;
        }
    });
    std::vector<std::thread> threads;
    for (int p = 0; p < producers; ++p)
        threads.emplace_back([&, p] {
            for (int i = 0; i < perProducer; ++i)
                queue.Push(p * perProducer + i);
        });
    for (auto& t : threads)
        t.join();
    // The consumer ends once it has counted 4000 elements, so a lost one would leave this join
    // waiting. After it, received and ordered can be read without a lock.
    consumer.join();
    EXPECT_EQ(producers * perProducer, received);
    EXPECT_TRUE(ordered);
}

TEST(LockConcurrency, StopWaitingReleasesAWaiterBlockedOnAnEmptyQueue)
{
    CVUConcurrentQueue<int> queue;
    bool released = false;
    std::thread waiter([&] {
        int value = 0;
        released = !queue.WaitAndPop(value);
    });
    // No handshake with the waiter is needed: if this runs before the waiter reaches WaitAndPop,
    // the request is kept and still releases it.
    queue.StopWaiting();
    waiter.join();
    EXPECT_TRUE(released);
}

namespace
{
// A value whose copy blocks until released, so that a Push can be caught holding
// the queue's lock.
struct Gate
{
    CVUMutex* mutex = nullptr;
    CVUWaitCondition* condition = nullptr;
    bool* open = nullptr;
    bool* copying = nullptr;
    int value = 0;

    Gate() = default;
    // Goes through the assignment operator, so the queue blocks whichever way it copies the
    // element.
    Gate(const Gate& other) { *this = other; }
    Gate& operator=(const Gate& other)
    {
        mutex = other.mutex;
        condition = other.condition;
        open = other.open;
        copying = other.copying;
        value = other.value;
        // A Gate without a mutex copies at once; only one that carries the pointers blocks.
        if (mutex != nullptr)
        {
            CVUAutoMutex hold(*mutex);
            *copying = true;
            condition->WakeAll();
            // Wait gives up the mutex while it sleeps, which lets the test set open. The time-out
            // merely leads to another look at the flag.
            while (!*open)
                condition->Wait(*mutex, 5000);
        }
        return *this;
    }
};
} // namespace

TEST(LockConcurrency, TryPopReportsABusyLockAsFalseEvenWithElementsQueued)
{
    CVUConcurrentQueue<Gate> queue;
    // Queued first so that the queue is not empty: the false from TryPop further down then comes
    // from the busy lock and not from a lack of elements.
    Gate plain;
    plain.value = 1;
    queue.Push(plain);

    CVUMutex mutex;
    CVUWaitCondition condition;
    bool open = false;
    bool copying = false;
    Gate blocking;
    blocking.value = 2;
    blocking.mutex = &mutex;
    blocking.condition = &condition;
    blocking.open = &open;
    blocking.copying = &copying;

    // Push takes its argument by reference: the copy into the queue happens under
    // the queue's lock, and blocks there.
    std::thread pusher([&] { queue.Push(blocking); });
    {
        CVUAutoMutex hold(mutex);
        while (!copying)
            condition.Wait(mutex, 5000);
    }
    // The pusher is now copying inside Push, holding the queue's lock.
    Gate out;
    EXPECT_FALSE(queue.TryPop(out));
    {
        CVUAutoMutex hold(mutex);
        // Set under the mutex, so the pusher cannot check open, miss the wake and then go to
        // sleep.
        open = true;
        condition.WakeAll();
    }
    pusher.join();
    // With the pusher finished the lock is free, and the oldest element, plain with value 1, comes
    // out.
    ASSERT_TRUE(queue.TryPop(out));
    EXPECT_EQ(1, out.value);
}

TEST(LockConcurrency, WakeAllReleasesEveryWaiter)
{
    CVUMutex mutex;
    CVUWaitCondition condition;
    bool go = false;
    int woken = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&] {
            CVUAutoMutex hold(mutex);
            // A thread that gets here after WakeAll sees go already set and skips the wait, so the
            // test need not know how many threads are asleep.
            while (!go)
                condition.Wait(mutex, 5000);
            ++woken;
        });
    {
        CVUAutoMutex hold(mutex);
        go = true;
        condition.WakeAll();
    }
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(kThreads, woken);
}
