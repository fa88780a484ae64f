// Faults planted on purpose, for the tests of the test run's own checks
// (tests/utility/OwnProcessTest.cpp, tests/utility/SanitizerReportsTest.cpp).
// Every case here fails its program: a test runs one alone in this program
// (--gtest_filter, tests/utility/PlantedFaults.h) and reads what reaches the
// program's output. The test run never runs this program by itself.
//
// A case whose name ends in "Forked" calls VuRunInOwnProcess in a program of
// one thread, which forks the row; one ending in "StartedAgain" has a second
// thread running, and the row starts the program again.

#include "support/VuTestOwnProcess.h"
#include "support/VuTestStderrCapture.h"
#include "support/VuTestThreads.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <thread>
#include <unistd.h>

namespace
{

// 4 KiB that nothing refers to: allocated by a thread that ends, so that no
// copy of the pointer is left on a stack that the leak check reads.
void Leak4KiB()
{
    std::thread([] {
        char* volatile block = static_cast<char*>(std::malloc(4096));
        block[0] = 1;
    }).join();
}

int ReadFreed()
{
    int* volatile numbers = new int[4];
    delete[] numbers;
    return numbers[1];
}

int Overflow(volatile int value)
{
    return value + 1;
}

// Two threads write the same int, nothing orders the writes.
int g_shared = 0;
void Race()
{
    std::thread other([] { g_shared = 1; });
    g_shared = 2;
    other.join();
}

void Hang()
{
    for (;;)
        pause();
}
}  // namespace

TEST(PlantedRows, LeakForked)
{
    ASSERT_EQ(1, VuTestThreadCount());
    VuRunInOwnProcess([] { Leak4KiB(); });
}

TEST(PlantedRows, LeakStartedAgain)
{
    WaitingThread second;
    VuRunInOwnProcess([] { Leak4KiB(); });
}

// Passes with a note: the leak is the program's, found by its check at exit.
TEST(PlantedRows, LeakBeforeAForkedRow)
{
    ASSERT_EQ(1, VuTestThreadCount());
    Leak4KiB();
    VuRunInOwnProcess([] {});
}

TEST(PlantedRows, HangForked)
{
    ASSERT_EQ(1, VuTestThreadCount());
    VuRowTimeLimitSeconds() = 1;
    // Busy: the row is stopped wherever it hangs, not only in a wait.
    VuRunInOwnProcess([] {
        volatile bool forever = true;
        while (forever)
        {
        }
    });
}

TEST(PlantedRows, HangStartedAgain)
{
    WaitingThread second;
    VuRowTimeLimitSeconds() = 1;
    VuRunInOwnProcess([] { Hang(); });
}

TEST(PlantedReports, UseAfterFreeWhileStandardErrorIsCaptured)
{
    CVUTestStderrCapture capture;
    ReadFreed();
}

TEST(PlantedReports, UseAfterFreeInARowForked)
{
    ASSERT_EQ(1, VuTestThreadCount());
    VuRunInOwnProcess([] {
        CVUTestStderrCapture capture;
        ReadFreed();
    });
}

TEST(PlantedReports, UseAfterFreeInARowStartedAgain)
{
    WaitingThread second;
    VuRunInOwnProcess([] {
        CVUTestStderrCapture capture;
        ReadFreed();
    });
}

TEST(PlantedReports, UndefinedBehaviourWhileStandardErrorIsCaptured)
{
    CVUTestStderrCapture capture;
    Overflow(INT_MAX);
}

TEST(PlantedReports, RaceWhileStandardErrorIsCaptured)
{
    CVUTestStderrCapture capture;
    Race();
}

TEST(PlantedReports, RaceInARowForked)
{
    ASSERT_EQ(1, VuTestThreadCount());
    VuRunInOwnProcess([] {
        CVUTestStderrCapture capture;
        Race();
    });
}

TEST(PlantedReports, RaceInARowStartedAgain)
{
    WaitingThread second;
    VuRunInOwnProcess([] {
        CVUTestStderrCapture capture;
        Race();
    });
}
