/*
 * Pushes and pops ints through CVUConcurrentQueue to check its order and how StopWaiting acts on
 * WaitAndPop. A stop request is remembered until one WaitAndPop uses it up, and a pop that fails
 * leaves the caller's value alone.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "thread/VuConcurrentQueue.h"

TEST(ConcurrentQueue, FirstInFirstOut)
{
    CVUConcurrentQueue<int> queue;
    int value = 0;
    EXPECT_FALSE(queue.TryPop(value));
    for (int i = 1; i <= 3; ++i)
        queue.Push(i);
    EXPECT_TRUE(queue.TryPop(value));
    EXPECT_EQ(1, value);
    EXPECT_TRUE(queue.WaitAndPop(value));
    EXPECT_EQ(2, value);
    EXPECT_TRUE(queue.Pop(value));
    EXPECT_EQ(3, value);
    EXPECT_FALSE(queue.Pop(value));
    EXPECT_TRUE(queue.IsEmpty());
}

TEST(ConcurrentQueue, StopWaitingReleasesOneWaitAndPopAndIsThenConsumed)
{
    CVUConcurrentQueue<int> queue;
    int value = -1;
    // Asked before anyone waits, so the WaitAndPop below returns false instead of blocking on the
    // empty queue.
    queue.StopWaiting();
    EXPECT_FALSE(queue.WaitAndPop(value));
    EXPECT_EQ(-1, value);

    // The request was consumed: the next WaitAndPop waits for an element.
    std::thread producer([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        queue.Push(8);
    });
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(queue.WaitAndPop(value));
    EXPECT_EQ(8, value);
    // The bound is 10 ms under the producer's sleep, which may begin before start is taken.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(20));
    producer.join();

    // A released WaitAndPop still takes an element that is there.
    queue.Push(9);
    queue.StopWaiting();
    EXPECT_TRUE(queue.WaitAndPop(value));
    EXPECT_EQ(9, value);
    queue.Push(10);
    EXPECT_TRUE(queue.WaitAndPop(value));
    EXPECT_EQ(10, value);
}
