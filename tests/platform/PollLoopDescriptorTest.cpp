#include <gtest/gtest.h>

#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>
#include <vector>

#include "platform/VuPollLoop.h"

namespace
{
struct SocketPair
{
    int a = -1;
    int b = -1;
    SocketPair()
    {
        int fds[2];
        if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, fds) == 0)
        {
            a = fds[0];
            b = fds[1];
        }
    }
    ~SocketPair()
    {
        if (a >= 0)
            close(a);
        if (b >= 0)
            close(b);
    }
};

long long MillisecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
}
}  // namespace

// A peer's write ends the wait early, and the callback runs on the thread that
// runs the pass, with the events poll() reported.
TEST(PollLoopDescriptors, ReadableDescriptorEndsTheWaitEarly)
{
    CVUPollLoop loop;
    SocketPair pair;
    ASSERT_GE(pair.a, 0);
    std::thread::id calledOn;
    short seen = 0;
    ASSERT_TRUE(loop.AddDescriptor(pair.a, POLLIN, [&](int, short revents) {
        calledOn = std::this_thread::get_id();
        seen = revents;
    }));
    std::thread writer([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        EXPECT_EQ(1, ::write(pair.b, "x", 1));
    });
    const auto start = std::chrono::steady_clock::now();
    // One event served: the pass ended on the write, not on its (long) time-out.
    EXPECT_EQ(1, loop.RunOnce(60000));
    EXPECT_LT(MillisecondsSince(start), 30000);
    writer.join();
    EXPECT_EQ(std::this_thread::get_id(), calledOn);
    EXPECT_TRUE(seen & POLLIN);
}

TEST(PollLoopDescriptors, RefusesBadAndDuplicateDescriptors)
{
    CVUPollLoop loop;
    SocketPair pair;
    auto noop = [](int, short) {};
    EXPECT_FALSE(loop.AddDescriptor(-1, POLLIN, noop));
    EXPECT_FALSE(loop.AddDescriptor(pair.a, POLLIN, CVUPollLoop::PollCallback()));
    EXPECT_TRUE(loop.AddDescriptor(pair.a, POLLIN, noop));
    EXPECT_FALSE(loop.AddDescriptor(pair.a, POLLOUT, noop));
    EXPECT_FALSE(loop.SetEvents(pair.b, POLLIN));
    EXPECT_FALSE(loop.RemoveDescriptor(pair.b));
    EXPECT_TRUE(loop.RemoveDescriptor(pair.a));
    EXPECT_FALSE(loop.RemoveDescriptor(pair.a));
}

// Both descriptors are ready in one pass; the first callback removes the second
// and at once registers a new descriptor under the very same number. Neither the
// removed entry nor its successor is called in that pass.
TEST(PollLoopDescriptors, DescriptorRemovedDuringAPassIsNotCalledEvenWhenItsNumberIsReused)
{
    CVUPollLoop loop;
    SocketPair first;
    SocketPair second;
    ASSERT_EQ(1, ::write(first.b, "x", 1));
    ASSERT_EQ(1, ::write(second.b, "x", 1));
    std::vector<int> calls;  // 1 first, 2 second, 3 the successor
    int successor = -1;
    bool removed = false;
    auto removeOther = [&](int fd, short) {
        calls.push_back(fd == first.a ? 1 : 2);
        if (removed)
            return;
        removed = true;
        const int other = fd == first.a ? second.a : first.a;
        EXPECT_TRUE(loop.RemoveDescriptor(other));
        // Reuse the number: close it and duplicate a readable socket onto it.
        successor = ::dup2(fd, other);
        ASSERT_EQ(other, successor);
        EXPECT_TRUE(loop.AddDescriptor(successor, POLLIN, [&](int, short) { calls.push_back(3); }));
    };
    ASSERT_TRUE(loop.AddDescriptor(first.a, POLLIN, removeOther));
    ASSERT_TRUE(loop.AddDescriptor(second.a, POLLIN, removeOther));
    EXPECT_EQ(1, loop.RunOnce(0));
    ASSERT_EQ(1u, calls.size());
    // The successor is polled from the next pass on.
    calls.clear();
    EXPECT_GE(loop.RunOnce(0), 1);
    EXPECT_NE(calls.end(), std::find(calls.begin(), calls.end(), 3));
}

// Without POLLOUT interest a writable socket does not wake the loop; asking for
// POLLOUT makes its callback run at once.
TEST(PollLoopDescriptors, WritableSocketWakesTheLoopOnlyWhenAskedFor)
{
    CVUPollLoop loop;
    SocketPair pair;
    int writableCalls = 0;
    ASSERT_TRUE(loop.AddDescriptor(pair.a, POLLIN, [&](int, short revents) {
        if (revents & POLLOUT)
            ++writableCalls;
    }));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(0, loop.RunOnce(60));
    EXPECT_GE(MillisecondsSince(start), 50);
    EXPECT_EQ(0, writableCalls);

    ASSERT_TRUE(loop.SetEvents(pair.a, POLLIN | POLLOUT));
    EXPECT_EQ(1, loop.RunOnce(1000));
    EXPECT_EQ(1, writableCalls);
}

namespace
{
void IgnoreSignal(int)
{
}
}  // namespace

// A signal that interrupts the wait does not end the pass early: the wait goes
// on for the time that is left.
TEST(PollLoopDescriptors, InterruptedWaitIsTakenUpAgain)
{
    struct sigaction action = {};
    struct sigaction previous = {};
    action.sa_handler = IgnoreSignal;  // no SA_RESTART: poll() fails with EINTR
    sigemptyset(&action.sa_mask);
    ASSERT_EQ(0, sigaction(SIGUSR1, &action, &previous));

    CVUPollLoop loop;
    SocketPair pair;
    bool called = false;
    ASSERT_TRUE(loop.AddDescriptor(pair.a, POLLIN, [&](int, short) { called = true; }));
    const pthread_t self = pthread_self();
    std::thread interrupter([self] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        pthread_kill(self, SIGUSR1);
    });
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(0, loop.RunOnce(150));
    const long long waited = MillisecondsSince(start);
    interrupter.join();
    sigaction(SIGUSR1, &previous, nullptr);
    EXPECT_GE(waited, 140);
    EXPECT_FALSE(called);
}
