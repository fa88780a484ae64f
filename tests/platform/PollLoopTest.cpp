#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <vector>

#include "platform/VuPollLoop.h"

namespace
{
struct Pipe
{
    int read = -1;
    int write = -1;
    Pipe()
    {
        int fds[2];
        if (pipe2(fds, O_NONBLOCK | O_CLOEXEC) == 0)
        {
            read = fds[0];
            write = fds[1];
        }
    }
    ~Pipe()
    {
        if (read >= 0)
            close(read);
        if (write >= 0)
            close(write);
    }
};
}  // namespace

TEST(PollLoop, ReportsOnlyTheEventsOfCurrentInterest)
{
    CVUPollLoop loop;
    Pipe pipe;
    ASSERT_EQ(1, ::write(pipe.write, "x", 1));
    std::vector<VU_UINT32> seen;
    ASSERT_TRUE(loop.Register(pipe.read, CVUPollLoop::VU_POLL_READ, [&](int, VU_UINT32 events) {
        seen.push_back(events);
    }));
    EXPECT_FALSE(loop.Register(pipe.read, CVUPollLoop::VU_POLL_READ, [](int, VU_UINT32) {}));
    EXPECT_FALSE(loop.Register(-1, CVUPollLoop::VU_POLL_READ, [](int, VU_UINT32) {}));

    EXPECT_EQ(1, loop.RunOnce(0));
    ASSERT_EQ(1u, seen.size());
    EXPECT_EQ(static_cast<VU_UINT32>(CVUPollLoop::VU_POLL_READ), seen[0]);

    // No interest: the waiting byte does not wake the loop.
    ASSERT_TRUE(loop.SetInterest(pipe.read, 0));
    EXPECT_EQ(0, loop.RunOnce(0));
    EXPECT_EQ(1u, seen.size());

    // The writing end asks for room.
    bool writable = false;
    ASSERT_TRUE(loop.Register(pipe.write, CVUPollLoop::VU_POLL_WRITE, [&](int fd, VU_UINT32 events) {
        writable = fd == pipe.write && events == CVUPollLoop::VU_POLL_WRITE;
    }));
    EXPECT_EQ(1, loop.RunOnce(0));
    EXPECT_TRUE(writable);

    EXPECT_TRUE(loop.Unregister(pipe.write));
    EXPECT_FALSE(loop.Unregister(pipe.write));
    EXPECT_FALSE(loop.SetInterest(pipe.write, CVUPollLoop::VU_POLL_READ));
    EXPECT_EQ(1u, loop.GetDescriptorCount());
}

TEST(PollLoop, HangUpOfThePeerIsReported)
{
    CVUPollLoop loop;
    Pipe pipe;
    VU_UINT32 seen = 0;
    ASSERT_TRUE(loop.Register(pipe.read, CVUPollLoop::VU_POLL_READ, [&](int, VU_UINT32 events) { seen = events; }));
    close(pipe.write);
    pipe.write = -1;
    EXPECT_EQ(1, loop.RunOnce(1000));
    EXPECT_TRUE(seen & CVUPollLoop::VU_POLL_HANGUP);
}

// A callback that takes another ready descriptor out of the loop (and puts a new
// one in under the same number) keeps that pass from calling the old callback.
TEST(PollLoop, DescriptorsChangedDuringAPassAreNotCalledWithStaleEvents)
{
    CVUPollLoop loop;
    Pipe first;
    Pipe second;
    ASSERT_EQ(1, ::write(first.write, "x", 1));
    ASSERT_EQ(1, ::write(second.write, "x", 1));
    int oldCalls = 0;
    int newCalls = 0;
    const int reused = second.read;
    auto replace = [&](int, VU_UINT32) {
        loop.Unregister(reused);
        loop.Register(reused, CVUPollLoop::VU_POLL_READ, [&](int, VU_UINT32) { ++newCalls; });
    };
    // Whichever runs first removes the other's registration.
    ASSERT_TRUE(loop.Register(first.read, CVUPollLoop::VU_POLL_READ, replace));
    ASSERT_TRUE(loop.Register(second.read, CVUPollLoop::VU_POLL_READ, [&](int, VU_UINT32) { ++oldCalls; }));
    loop.RunOnce(0);
    EXPECT_EQ(0, oldCalls);
    EXPECT_EQ(0, newCalls);  // registered during the pass: polled from the next one
    loop.Unregister(first.read);
    EXPECT_EQ(1, loop.RunOnce(0));
    EXPECT_EQ(1, newCalls);
}

TEST(PollLoop, ACallbackMayUnregisterItself)
{
    CVUPollLoop loop;
    Pipe pipe;
    ASSERT_EQ(1, ::write(pipe.write, "x", 1));
    int calls = 0;
    ASSERT_TRUE(loop.Register(pipe.read, CVUPollLoop::VU_POLL_READ, [&](int fd, VU_UINT32) {
        ++calls;
        loop.Unregister(fd);
    }));
    loop.RunOnce(0);
    loop.RunOnce(0);
    EXPECT_EQ(1, calls);
    EXPECT_EQ(0u, loop.GetDescriptorCount());
}

TEST(PollLoop, TimersRunInOrderAtTheEndOfTheirPass)
{
    CVUPollLoop loop;
    Pipe pipe;
    ASSERT_EQ(1, ::write(pipe.write, "x", 1));
    std::vector<int> order;
    ASSERT_TRUE(loop.Register(pipe.read, CVUPollLoop::VU_POLL_READ, [&](int fd, VU_UINT32) {
        order.push_back(1);
        loop.Unregister(fd);
        // Added from a descriptor's callback: runs in this pass, after it.
        loop.AddTimer(0, [&]() {
            order.push_back(2);
            // Added from a timer: waits for the next pass.
            loop.AddTimer(0, [&]() { order.push_back(4); });
        });
    }));
    const VU_UINT64 cancelled = loop.AddTimer(0, [&]() { order.push_back(99); });
    EXPECT_TRUE(loop.CancelTimer(cancelled));
    EXPECT_FALSE(loop.CancelTimer(cancelled));
    // Due before the pass: runs before the timer the callback adds.
    loop.AddTimer(0, [&]() { order.push_back(3); });
    EXPECT_EQ(3, loop.RunOnce(0));
    EXPECT_EQ((std::vector<int>{1, 3, 2}), order);
    EXPECT_EQ(1, loop.RunOnce(0));
    EXPECT_EQ((std::vector<int>{1, 3, 2, 4}), order);
    EXPECT_EQ(0u, loop.GetTimerCount());
}

// A pass waits no longer than the next timer, and a long wait with nothing to do
// is bounded by the time-out.
TEST(PollLoop, WaitsUntilTheTimeOutOrTheNextTimer)
{
    CVUPollLoop loop;
    Pipe pipe;
    ASSERT_TRUE(loop.Register(pipe.read, CVUPollLoop::VU_POLL_READ, [](int, VU_UINT32) {}));
    bool fired = false;
    loop.AddTimer(30, [&]() { fired = true; });
    const auto start = std::chrono::steady_clock::now();
    while (!fired && std::chrono::steady_clock::now() - start < std::chrono::seconds(5))
        loop.RunOnce(10000);  // a pass ends at the timer, long before its own 10 s
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_TRUE(fired);
    EXPECT_GE(waited, std::chrono::milliseconds(25));
    // Without the timer the first pass alone would wait the whole 10 s.
    EXPECT_LT(waited, std::chrono::seconds(5) + std::chrono::milliseconds(500));

    const auto again = std::chrono::steady_clock::now();
    EXPECT_EQ(0, loop.RunOnce(20));
    EXPECT_GE(std::chrono::steady_clock::now() - again, std::chrono::milliseconds(15));
}
