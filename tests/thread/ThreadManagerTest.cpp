/*
 * Exercises a slot-counting manager: CreateManager hands out an id for a set with a fixed number
 * of slots, GetThread takes one and ReleaseThread gives it back. The tests follow a set from
 * creation through exhaustion to deletion, which completes only when no slot is still taken. In
 * these calls a second argument of 0 makes GetThread answer at once, while 1 lets it block until a
 * slot is released or the set is deleted. Each test builds its own manager, so ids start again at
 * 1.
 */
#include <gtest/gtest.h>

#include "TaskTestSupport.h"
#include "thread/VuThreadManager.h"

#include <thread>

TEST(ThreadManagerTest, IdsCountSlotsAndRefuseTooManyReleases)
{
    CVUThreadManager manager;
    const VU_UINT32 first = manager.CreateManager(2);
    const VU_UINT32 second = manager.CreateManager(1);
    EXPECT_EQ(1u, first);
    EXPECT_EQ(2u, second);

    EXPECT_TRUE(manager.GetThread(first, 0));
    EXPECT_TRUE(manager.GetThread(first, 0));
    EXPECT_FALSE(manager.GetThread(first, 0));
    EXPECT_EQ(0u, manager.GetAvailableThreadCount(first));
    EXPECT_TRUE(manager.ReleaseThread(first));
    EXPECT_TRUE(manager.GetThread(first, 0));
    // Both slots are taken here, so two releases bring the free count back to 2 and a third would
    // exceed the maximum.
    EXPECT_TRUE(manager.ReleaseThread(first));
    EXPECT_TRUE(manager.ReleaseThread(first));

    TaskLogCapture capture;
    EXPECT_FALSE(manager.ReleaseThread(first));
    EXPECT_NE(std::string::npos,
              capture.Finish().find("E/CVUThreadManager::ReleaseThread: Too many releaseThread calls"));
    // The refused release must leave the count at 2, not raise it to 3.
    EXPECT_EQ(2u, manager.GetAvailableThreadCount(first));

    // Unlisted ids: false or 0, without a message.
    TaskLogCapture quiet;
    EXPECT_EQ(0u, manager.GetAvailableThreadCount(99));
    EXPECT_FALSE(manager.GetThread(99, 0));
    EXPECT_FALSE(manager.ReleaseThread(99));
    EXPECT_EQ("", quiet.Finish());

    manager.DeleteManager(second);
    EXPECT_FALSE(manager.IsManagerExist(second));
    EXPECT_EQ(3u, manager.CreateManager(1));  // ids are not reused
}

TEST(ThreadManagerTest, DeletedSetWithATakenSlotLingersUntilItComesBack)
{
    CVUThreadManager manager;
    const VU_UINT32 id = manager.CreateManager(2);
    ASSERT_TRUE(manager.GetThread(id, 0));
    manager.DeleteManager(id);
    EXPECT_TRUE(manager.IsManagerExist(id));
    EXPECT_FALSE(manager.IsManagerActive(id));
    EXPECT_FALSE(manager.GetThread(id, 0));
    EXPECT_EQ(1u, manager.GetCreatedManagerCount());
    EXPECT_EQ(0u, manager.GetActiveManagerCount());
    // Returning the last taken slot still succeeds on a deleted set, and this call is what removes
    // it.
    EXPECT_TRUE(manager.ReleaseThread(id));
    EXPECT_FALSE(manager.IsManagerExist(id));
    EXPECT_EQ(0u, manager.GetCreatedManagerCount());
}

TEST(ThreadManagerTest, SetWithoutSlotsNeverGrantsAndIsRemovedAtOnce)
{
    CVUThreadManager manager;
    const VU_UINT32 id = manager.CreateManager(0);
    EXPECT_FALSE(manager.GetThread(id, 0));
    manager.DeleteManager(id);
    EXPECT_FALSE(manager.IsManagerExist(id));
}

TEST(ThreadManagerTest, WaitingCallerGetsTheReleasedSlot)
{
    CVUThreadManager manager;
    const VU_UINT32 id = manager.CreateManager(1);
    ASSERT_TRUE(manager.GetThread(id, 0));
    std::atomic<int> result{-1};
    std::thread waiter([&] { result = manager.GetThread(id, 1) ? 1 : 0; });
    // Gives the waiter time to block; a result still at -1 means GetThread has not returned.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(-1, result.load());
    EXPECT_TRUE(manager.ReleaseThread(id));
    waiter.join();
    EXPECT_EQ(1, result.load());
    // The released slot went to the waiter, so none is free.
    EXPECT_EQ(0u, manager.GetAvailableThreadCount(id));
}

TEST(ThreadManagerTest, DeletingASetWakesItsWaitersWithFalse)
{
    struct Case
    {
        // With 1, the slot is taken first so both threads must wait; with 0, there is never a slot
        // to grant.
        VU_UINT32 maximum;
    } cases[] = {{1}, {0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.maximum);
        CVUThreadManager manager;
        const VU_UINT32 id = manager.CreateManager(c.maximum);
        if (c.maximum > 0)
        {
            ASSERT_TRUE(manager.GetThread(id, 0));
        }
        std::atomic<int> results[2] = {{-1}, {-1}};
        std::thread a([&] { results[0] = manager.GetThread(id, 1) ? 1 : 0; });
        std::thread b([&] { results[1] = manager.GetThread(id, 1) ? 1 : 0; });
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        manager.DeleteManager(id);
        a.join();
        b.join();
        EXPECT_EQ(0, results[0].load());
        EXPECT_EQ(0, results[1].load());
        // Only the set with a taken slot outlives DeleteManager; the empty one is already gone.
        if (c.maximum > 0)
        {
            EXPECT_TRUE(manager.IsManagerExist(id));
            EXPECT_TRUE(manager.ReleaseThread(id));
        }
        EXPECT_FALSE(manager.IsManagerExist(id));
    }
}
