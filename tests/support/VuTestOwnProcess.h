#ifndef VUTESTOWNPROCESS_H
#define VUTESTOWNPROCESS_H

#include <cstdio>
#include <dirent.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "support/VuTestProgramWait.h"
#include "support/VuTestSanitizerReports.h"

// The number of threads of this process (the entries of /proc/self/task), 0
// when it cannot be read.
inline int VuTestThreadCount()
{
    DIR* tasks = opendir("/proc/self/task");
    if (!tasks)
        return 0;
    int count = 0;
    while (const dirent* entry = readdir(tasks))
    {
        if (entry->d_name[0] != '.')
            ++count;
    }
    closedir(tasks);
    return count;
}

// What a row in a process of its own may take, from the start of its work in
// that process to the end of its leak check; then its process is stopped and
// the row fails by name. The slowest row took 0.62 s in the AddressSanitizer
// build on two cores of a loaded machine (a web view's page load and its leak
// check), and a row's wait on a program it started allows that program 90 s
// (kVuTestProgramDeadline): the limit lies well above both, so that such a
// wait fails with its own message first. It only bounds a hang.
constexpr int kVuRowTimeLimitSeconds = 120;
static_assert(kVuRowTimeLimitSeconds > kVuTestProgramDeadline.count(), "a row's waits keep their own bound");

// The limit that the next rows get: kVuRowTimeLimitSeconds, unless a test of
// the limit itself sets another.
int& VuRowTimeLimitSeconds();

// The exit status of a row's process when its expectations failed, when its
// leak check found memory that nothing refers to, and when it ran past its
// limit.
constexpr int kVuRowFailedExit = 1;
constexpr int kVuRowLeakedExit = 97;
constexpr int kVuRowOverLimitExit = 98;

// The name a row is reported by: its case ("Rows/Table.Case/RowName" for a
// row of a table) and the place of the call.
std::string VuTestRowName(const char* file, int line);

// Whether the next row is forked (a process with one thread, not itself the
// program started again for a row, in whose copy the sound server library
// still works) or starts the program again.
bool VuTestForkForRow();

// Whether libpulse works in a forked copy of this process: not once this
// process used it (it then refuses every call in a copy). Asked in a copy of
// its own, so that this process is left as it was.
bool VuTestSoundServerLibraryServesACopy();

// In the row's process: stops the process with kVuRowOverLimitExit, writing
// the row's name and the limit to its output, once `seconds` have passed. A
// thread of its own watches the time, so the row is stopped wherever it
// hangs. False, with the reason written out, when it cannot.
bool VuTestWatchRow(const std::string& row, int seconds);

// In the calling process: the exit status of the last row's process, and
// whether that row passed. A forked row whose leak check found memory that
// nothing refers to passes when the same check of the calling process, which
// is as the row's process was before the row, finds it too: the leak is not
// the row's, and the program's own check at exit reports it.
bool VuTestRowPassed(int status);
void VuTestStartRow(bool forked);
int VuTestLastRowStatus();
bool VuTestLastRowLeakWasEarlier();

// In the row's own process: runs the row, and ends the process with what
// became of it.
template <typename Body>
[[noreturn]] void VuTestRunRowHere(Body& body, const std::string& row, int limit, pid_t caller)
{
    // A forked row's output is the one GoogleTest reads from this process; a
    // program started again took its own at its start.
    if (getpid() != caller)
        VuTestReportToStandardError();
    if (!VuTestWatchRow(row, limit))
        _exit(kVuRowFailedExit);
    // The child reports to no listener: its failures are caught here and
    // written out. A forked child carries the parent's result of the case so
    // far: only what this row adds to it counts.
    const ::testing::TestResult* caseResult = ::testing::UnitTest::GetInstance()->current_test_info()->result();
    const int partsBefore = caseResult->total_part_count();
    bool failed = false;
    {
        ::testing::TestPartResultArray results;
        ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ALL_THREADS, &results);
        body();
        for (int i = 0; i < results.size(); ++i)
        {
            const ::testing::TestPartResult& result = results.GetTestPartResult(i);
            if (!result.failed())
                continue;
            failed = true;
            std::fprintf(stderr, "%s:%d: %s\n", result.file_name() ? result.file_name() : "?", result.line_number(),
                         result.message());
        }
    }
    for (int i = partsBefore; i < caseResult->total_part_count(); ++i)
        failed = failed || caseResult->GetTestPartResult(i).failed();
    if (failed)
    {
        std::fprintf(stderr, "the row's expectations failed in its own process\n");
        std::fflush(nullptr);
        _exit(kVuRowFailedExit);
    }
    std::fflush(nullptr);
    if (VuTestFindLeaks())
    {
        std::fprintf(stderr, "%s leaked: the memory above is referred to by nothing at the row's end\n", row.c_str());
        std::fflush(nullptr);
        _exit(kVuRowLeakedExit);
    }
    _exit(0);
}

// Runs one row of a table of cases in a process of its own (a GoogleTest death
// test that must exit 0), so that a crash or a sanitizer's report fails that
// row alone and the rows after it still run. A process with one thread, which
// no other thread can have left holding a lock, is forked ("fast" style) and
// the child runs `body` at once, in a copy of the process as it stands. A
// process that used the sound server library (which refuses a forked copy) or
// has other threads (the engine's, GL's) starts the test program
// again up to this call instead ("threadsafe" style), so whatever the case did
// before the call is done again there, and the row runs in that program. Either
// way the row's work belongs inside `body`. A failed expectation in the child
// fails the row too, and its failures are written to the child's standard
// error, which the parent shows. The death test style is restored for the
// cases that follow.
//
// The row's process ends with _exit, which skips LeakSanitizer's check at
// exit: the row runs the check itself once `body` has returned, and fails when
// it finds memory that nothing refers to (the report shows where it was
// allocated). A row that runs past its time limit (VuRowTimeLimitSeconds()) is
// stopped and fails by name instead of holding its program until CTest's
// time-out. The row's sanitizer reports reach the row's output, whatever
// `body` captures (VuTestSanitizerReports.h).
//
// The fork spares each row the start of a new program (loading the engine,
// its static initialisers, the sanitizers' set-up), which in the sanitizer
// build costs half a second or more and was most of the time of the tables.
template <typename Body>
void VuRunInOwnProcess(Body body, const char* file = __builtin_FILE(), int line = __builtin_LINE())
{
    const std::string row = VuTestRowName(file, line);
    const int limit = VuRowTimeLimitSeconds();
    const pid_t caller = getpid();
    const std::string style = GTEST_FLAG_GET(death_test_style);
    const bool fork = VuTestForkForRow();
    GTEST_FLAG_SET(death_test_style, fork ? "fast" : "threadsafe");
    VuTestStartRow(fork);
    EXPECT_EXIT(VuTestRunRowHere(body, row, limit, caller), VuTestRowPassed, "");
    GTEST_FLAG_SET(death_test_style, style);
    const int status = VuTestLastRowStatus();
    if (WIFEXITED(status) && WEXITSTATUS(status) == kVuRowOverLimitExit)
        ADD_FAILURE_AT(file, line) << row << " ran past its limit of " << limit
                                   << " s in its own process and was stopped";
    else if (WIFEXITED(status) && WEXITSTATUS(status) == kVuRowLeakedExit)
    {
        if (VuTestLastRowLeakWasEarlier())
            std::fprintf(stderr, "%s: the program held memory that nothing refers to before the row; "
                         "its leak check at exit reports it\n", row.c_str());
        else
            ADD_FAILURE_AT(file, line) << row << " leaked memory in its own process (LeakSanitizer's report above)";
    }
}

#endif  // VUTESTOWNPROCESS_H
