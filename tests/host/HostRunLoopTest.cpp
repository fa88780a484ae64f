#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <thread>
#include <vector>

#include "VuHostRunLoop_Linux.h"
#include "platform/VuPollLoop.h"

// A frame that overran its deadline does not make the loop burst to catch up:
// the next deadline starts again from now, so no two frames follow each other
// closely.
TEST(HostRunLoop, LateFrameResynchronisesWithoutBursting)
{
    CVUHostRunLoopLinux loop(60);
    ASSERT_TRUE(loop.Start());
    std::vector<unsigned long long> times;
    loop.Run([&] {
        times.push_back(CVUHostRunLoopLinux::NowMicroseconds());
        if (times.size() == 3)
            std::this_thread::sleep_for(std::chrono::milliseconds(80));  // five frames late
        if (times.size() == 12)
            loop.Stop();
    });
    ASSERT_EQ(12u, times.size());
    EXPECT_GE(times[3] - times[2], 80000u);
    // Catching up would run the five missed frames at once; resynchronised, the
    // 40 ms after the late frame hold about two.
    int soon = 0;
    for (size_t i = 4; i < times.size(); ++i)
    {
        if (times[i] - times[3] <= 40000u)
            ++soon;
    }
    EXPECT_LE(soon, 3);
    // Eight more frames take about eight periods.
    EXPECT_GE(times[11] - times[3], 8u * 14000u);
}

// SIGINT and SIGTERM end the loop through its signal pipe, and the loop tells
// which signal it was; a stopped loop runs no more frames on demand.
TEST(HostRunLoop, TerminationSignalsEndTheLoop)
{
    for (int number : {SIGINT, SIGTERM})
    {
        CVUHostRunLoopLinux loop(60);
        ASSERT_TRUE(loop.Start());
        int frames = 0;
        EXPECT_TRUE(loop.RunOneFrame([&] { ++frames; }));
        const pid_t self = getpid();
        std::thread sender([self, number] {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            kill(self, number);
        });
        loop.Run([&] { ++frames; });
        sender.join();
        EXPECT_EQ(number, loop.GetStopSignal());
        EXPECT_GE(frames, 2);
        const int before = frames;
        EXPECT_FALSE(loop.RunOneFrame([&] { ++frames; }));
        EXPECT_EQ(before, frames);
    }
}

// Between frames the loop waits in the poll loop, so a descriptor that becomes
// readable is served at once, not at the next frame: at one frame a second, a
// byte written by the first frame is served (and stops the loop) before the
// second frame is due.
TEST(HostRunLoop, DescriptorsAreServedBetweenFrames)
{
    int fds[2];
    ASSERT_EQ(0, pipe(fds));
    CVUHostRunLoopLinux loop(1);
    ASSERT_TRUE(loop.Start());
    int frames = 0;
    int framesWhenServed = -1;
    ASSERT_TRUE(CVUPollLoop::GetInstance().AddDescriptor(fds[0], POLLIN, [&](int fd, short) {
        char byte;
        if (read(fd, &byte, 1) == 1)
            framesWhenServed = frames;
        loop.Stop();
    }));
    loop.Run([&] {
        if (++frames == 1)
        {
            EXPECT_EQ(1, write(fds[1], "x", 1));
        }
    });
    CVUPollLoop::GetInstance().RemoveDescriptor(fds[0]);
    close(fds[0]);
    close(fds[1]);
    EXPECT_EQ(1, framesWhenServed);
    EXPECT_EQ(1, frames);
}
