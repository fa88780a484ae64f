// The tables' rows in a process of their own (tests/support/VuTestOwnProcess.h):
// the row runs in another process, whatever it changes stays there, its failed
// expectations fail it, and a process of one thread is forked as it stands
// instead of starting the program again (which costs the sanitizer build half a
// second or more a row), while a process with another thread starts it again.
// A row that leaks or hangs fails by name, either way. A process that used the
// sound server library starts the program again too: libpulse refuses a copy.

#include "support/VuTestOwnProcess.h"
#include "support/VuTestThreads.h"
#include "utility/PlantedFaults.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <pulse/context.h>
#include <pulse/mainloop.h>
#include <sys/wait.h>

#include <memory>
#include <unistd.h>

namespace
{
int g_changedByARow = 0;
}  // namespace

TEST(OwnProcess, TheRowRunsInAnotherProcessAndItsChangesStayThere)
{
    g_changedByARow = 0;
    VuRunInOwnProcess([] { g_changedByARow = 1; });
    EXPECT_EQ(0, g_changedByARow);
}

TEST(OwnProcess, AFailedExpectationOfTheRowFailsIt)
{
    // Caught on every thread: a catcher of this thread only would catch the
    // child's own expectation before the row sees it.
    EXPECT_NONFATAL_FAILURE_ON_ALL_THREADS(VuRunInOwnProcess([] { EXPECT_EQ(1, 2) << "the row's own failure"; }),
                                           "the row's own failure");
}

TEST(OwnProcess, AProcessOfOneThreadIsForkedAsItStands)
{
    // A value of this process only: a child that started the program again
    // computes its own.
    const pid_t before = getpid();
    ASSERT_EQ(1, VuTestThreadCount()) << "a case before this one left a thread running";
    VuRunInOwnProcess([before] { EXPECT_EQ(before, getppid()); });
}

TEST(OwnProcess, AProcessWithAnotherThreadStartsTheProgramAgain)
{
    const pid_t before = getpid();
    WaitingThread other;
    ASSERT_EQ(2, VuTestThreadCount());
    // The child ran the case again up to the call: the value is its own.
    VuRunInOwnProcess([before] { EXPECT_EQ(before, getpid()); });
}

TEST(OwnProcess, AProcessThatUsedTheSoundServerLibraryStartsTheProgramAgain)
{
    ASSERT_EQ(1, VuTestThreadCount()) << "a case before this one left a thread running";
    // A copy of this process of one thread uses the library, so that this one
    // stays as it was, and says whether its rows are forked before and after.
    const pid_t copy = fork();
    ASSERT_LE(0, copy);
    if (copy == 0)
    {
        const bool forkedBefore = VuTestForkForRow();
        pa_mainloop* loop = pa_mainloop_new();
        pa_context* context =
            loop != nullptr ? pa_context_new(pa_mainloop_get_api(loop), "Vuro Engine tests") : nullptr;
        const bool used = context != nullptr;
        if (context != nullptr)
            pa_context_unref(context);
        if (loop != nullptr)
            pa_mainloop_free(loop);
        const bool forkedAfter = VuTestForkForRow();
        _exit((forkedBefore ? 1 : 0) | (used ? 2 : 0) | (forkedAfter ? 4 : 0));
    }
    int status = 0;
    ASSERT_EQ(copy, waitpid(copy, &status, 0));
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(1, WEXITSTATUS(status) & 1) << "forked before the library was used";
    EXPECT_EQ(2, WEXITSTATUS(status) & 2) << "the library made a context in the copy";
    EXPECT_EQ(0, WEXITSTATUS(status) & 4) << "forked after the library was used: a row there has no sound server";
}

TEST(OwnProcess, TheProgramStartedAgainRunsTheRowItself)
{
    // The other thread runs in the first program only, as one left running by
    // an earlier case would: the program started again has one thread at the
    // call, and does not fork once more.
    std::unique_ptr<WaitingThread> other;
    if (GTEST_FLAG_GET(internal_run_death_test).empty())
        other = std::make_unique<WaitingThread>();
    const pid_t program = getpid();
    VuRunInOwnProcess([program] { EXPECT_EQ(program, getpid()); });
}

// The planted rows (tests/data/sanitizer/VuPlantedFaults.cpp), each run by
// itself in the program of planted faults, which fails: its output says how.
#ifdef VU_TEST_PLANTED_FAULTS
TEST(OwnProcess, ALeakingRowFailsByNameInBothWays)
{
#ifndef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "only the AddressSanitizer build checks leaks";
#endif
    for (const std::string name : {"PlantedRows.LeakForked", "PlantedRows.LeakStartedAgain"})
    {
        SCOPED_TRACE(name);
        const PlantedRun run = RunPlantedCase(name);
        ASSERT_TRUE(run.ended) << PlantedOutput(run);
        EXPECT_EQ(1, run.status) << PlantedOutput(run);
        EXPECT_NE(std::string::npos, run.output.find("Direct leak of 4096 byte(s) in 1 object(s)")) << PlantedOutput(run);
        EXPECT_NE(std::string::npos, run.output.find(name + " (")) << PlantedOutput(run);
        EXPECT_NE(std::string::npos, run.output.find(") leaked memory in its own process")) << PlantedOutput(run);
        EXPECT_NE(std::string::npos, run.output.find("[  FAILED  ] " + name + " (")) << PlantedOutput(run);
    }
}

TEST(OwnProcess, ALeakFromBeforeAForkedRowIsLeftToTheProgramsCheckAtExit)
{
#ifndef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "only the AddressSanitizer build checks leaks";
#endif
    const std::string name = "PlantedRows.LeakBeforeAForkedRow";
    const PlantedRun run = RunPlantedCase(name);
    ASSERT_TRUE(run.ended) << PlantedOutput(run);
    EXPECT_NE(std::string::npos, run.output.find("[       OK ] " + name + " (")) << PlantedOutput(run);
    EXPECT_NE(std::string::npos, run.output.find("the program held memory that nothing refers to before the row"))
        << PlantedOutput(run);
    // Once, by the program's own check at exit (AddressSanitizer's exit status).
    EXPECT_EQ(1, run.status) << PlantedOutput(run);
    const size_t report = run.output.find("Direct leak of 4096 byte(s) in 1 object(s)");
    EXPECT_NE(std::string::npos, report) << PlantedOutput(run);
    EXPECT_EQ(std::string::npos, run.output.find("Direct leak", report + 1)) << PlantedOutput(run);
}

TEST(OwnProcess, AHangingRowIsStoppedAtItsLimitByNameInBothWays)
{
    for (const std::string name : {"PlantedRows.HangForked", "PlantedRows.HangStartedAgain"})
    {
        SCOPED_TRACE(name);
        const PlantedRun run = RunPlantedCase(name);
        ASSERT_TRUE(run.ended) << "not stopped in " << kVuTestProgramDeadline.count() << " s\n" << PlantedOutput(run);
        EXPECT_EQ(1, run.status) << PlantedOutput(run);
        EXPECT_NE(std::string::npos, run.output.find(name + " (")) << PlantedOutput(run);
        EXPECT_NE(std::string::npos, run.output.find(") ran past its limit of 1 s in its own process and was stopped"))
            << PlantedOutput(run);
        // The row had its whole limit.
        EXPECT_GE(run.seconds, 1.0) << PlantedOutput(run);
    }
}
#endif
