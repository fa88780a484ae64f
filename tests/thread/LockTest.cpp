/*
 * Checks the return values and timing of the mutex, read-write mutex and wait condition one case
 * at a time. Whether a lock is held is asked through OnOtherThread, because a recursive mutex
 * would let its holder in again. Time limits are loose at the top, so that a busy machine does not
 * fail them, and close at the bottom, where an early return would show.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "thread/VuMutex.h"
#include "thread/VuReadWriteMutex.h"
#include "thread/VuWaitCondition.h"

namespace
{
// Runs f on another thread and returns its result (a lock test must be asked
// from a thread that does not hold the lock).
template <typename F>
bool OnOtherThread(F f)
{
    // Needs no lock of its own: the join completes the write before result is returned.
    bool result = false;
    std::thread t([&] { result = f(); });
    t.join();
    return result;
}

double MillisecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}
} // namespace

TEST(Mutex, TryLockByTheHolderSucceedsOnlyWhenRecursive)
{
    CVUMutex normal;
    ASSERT_TRUE(normal.Lock());
    EXPECT_FALSE(normal.TryLock());
    EXPECT_TRUE(normal.Unlock());

    CVURecursiveMutex recursive;
    ASSERT_TRUE(recursive.Lock());
    EXPECT_TRUE(recursive.TryLock());
    // Two acquisitions less one unlock leave the mutex held once.
    EXPECT_TRUE(recursive.Unlock());
    // Still held once: another thread finds it busy.
    EXPECT_FALSE(OnOtherThread([&] { return recursive.TryLock(); }));
    EXPECT_TRUE(recursive.Unlock());
    // The helper thread unlocks what it locked before it ends, since a mutex has to be released by
    // the thread that holds it.
    EXPECT_TRUE(OnOtherThread([&] { return recursive.TryLock() && recursive.Unlock(); }));
}

TEST(Mutex, ModeOneIsRecursiveAndEveryOtherModeIsNormal)
{
    CVUMutex recursive(CVUMutex::VU_MUTEX_MODE(1));
    ASSERT_TRUE(recursive.Lock());
    EXPECT_TRUE(recursive.TryLock());
    recursive.Unlock();
    recursive.Unlock();

    // A mode of 7 acts as normal: the holder's own TryLock fails.
    CVUMutex other(CVUMutex::VU_MUTEX_MODE(7));
    ASSERT_TRUE(other.Lock());
    EXPECT_FALSE(other.TryLock());
    other.Unlock();
}

TEST(Mutex, AutoMutexHoldsForItsScopeAndCanUnlockInTheMiddle)
{
    CVUMutex mutex;
    {
        CVUAutoMutex hold(mutex);
        EXPECT_FALSE(OnOtherThread([&] { return mutex.TryLock(); }));
        EXPECT_TRUE(hold.Unlock());
        EXPECT_TRUE(OnOtherThread([&] { return mutex.TryLock() && mutex.Unlock(); }));
        // Takes the mutex back before the scope ends; the TryLock after the block then shows that
        // the guard released it again.
        EXPECT_TRUE(hold.Relock());
    }
    EXPECT_TRUE(mutex.TryLock());
    mutex.Unlock();
}

TEST(ReadWriteMutex, ReadersShareAndWritersExclude)
{
    CVUReadWriteMutex rw;
    {
        CVUAutoReadMutex read(rw);
        // A second reader gets in beside the first. It must unlock on its own thread, or the write
        // locks tried later would find the lock still held.
        EXPECT_TRUE(OnOtherThread([&] { return rw.TryLockRead() && rw.Unlock(); }));
        EXPECT_FALSE(OnOtherThread([&] { return rw.TryLockWrite(); }));
    }
    {
        CVUAutoWriteMutex write(rw);
        EXPECT_FALSE(OnOtherThread([&] { return rw.TryLockRead(); }));
        EXPECT_FALSE(OnOtherThread([&] { return rw.TryLockWrite(); }));
    }
    EXPECT_TRUE(rw.TryLockWrite());
    EXPECT_TRUE(rw.Unlock());
}

TEST(WaitCondition, ZeroTimeOutWithNobodyWakingReturnsFalseAtOnce)
{
    CVUMutex mutex;
    CVUWaitCondition condition;
    CVUAutoMutex hold(mutex);
    const auto start = std::chrono::steady_clock::now();
    // Wait is called with the mutex held, as the guard above ensures.
    EXPECT_FALSE(condition.Wait(mutex, 0));
    // Nobody wakes it: a wait that did not return at once would never return.
    EXPECT_LT(MillisecondsSince(start), 10000.0);
    // The mutex is held again after the wait.
    EXPECT_FALSE(OnOtherThread([&] { return mutex.TryLock(); }));
}

TEST(WaitCondition, ShortTimeOutLastsAboutItsLength)
{
    CVUMutex mutex;
    CVUWaitCondition condition;
    CVUAutoMutex hold(mutex);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(condition.Wait(mutex, 30));
    const double elapsed = MillisecondsSince(start);
    // Asks for 30 ms but accepts 29, leaving a little room for clock rounding.
    EXPECT_GE(elapsed, 29.0);
    // Well below a 30 s wait (the length read as seconds), whatever the load.
    EXPECT_LT(elapsed, 20000.0);
}

TEST(WaitCondition, ForeverValueWaitsUntilWokenAndOneMoreIsAnOrdinaryTimeOut)
{
    CVUMutex mutex;
    CVUWaitCondition condition;
    bool ready = false;
    bool woke = false;

    std::thread waker([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        CVUAutoMutex hold(mutex);
        ready = true;
        condition.WakeAll();
    });
    {
        CVUAutoMutex hold(mutex);
        const auto start = std::chrono::steady_clock::now();
        // Looping on ready means a wake without the flag set does not end the wait. woke keeps the
        // result of the last Wait.
        while (!ready)
            woke = condition.Wait(mutex, CVUWaitCondition::WAIT_FOREVER);
        EXPECT_TRUE(woke);
        // The waker sleeps 50 ms, but its sleep may begin before start is taken, hence the lower
        // bound of 40.
        EXPECT_GE(MillisecondsSince(start), 40.0);
    }
    waker.join();

    // 0x100000000 ms is a real (very long) time-out: a wake ends it with true.
    ready = false;
    std::thread waker2([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        CVUAutoMutex hold(mutex);
        ready = true;
        condition.WakeOne();
    });
    {
        CVUAutoMutex hold(mutex);
        // Cut down to 32 bits, 0x100000000 would become 0 and each wait would time out at once
        // with false.
        while (!ready)
            woke = condition.Wait(mutex, 0x100000000ull);
        EXPECT_TRUE(woke);
    }
    waker2.join();
}

TEST(WaitCondition, HugeTimeOutDoesNotOverflowIntoAnImmediateTimeOut)
{
    CVUMutex mutex;
    CVUWaitCondition condition;
    bool ready = false;
    bool woke = false;
    std::thread waker([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        CVUAutoMutex hold(mutex);
        ready = true;
        condition.WakeOne();
    });
    {
        CVUAutoMutex hold(mutex);
        // ~0ull is the largest 64-bit value: simply added to the current time it would wrap round
        // to a moment already past, and Wait would return false without waiting for the waker.
        while (!ready)
            woke = condition.Wait(mutex, ~0ull);
    }
    waker.join();
    EXPECT_TRUE(woke);
}
