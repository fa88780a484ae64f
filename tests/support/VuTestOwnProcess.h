#ifndef VUTESTOWNPROCESS_H
#define VUTESTOWNPROCESS_H

#include <cstdio>
#include <dirent.h>
#include <string>
#include <unistd.h>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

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

// Runs one row of a table of cases in a process of its own (a GoogleTest death
// test that must exit 0), so that a crash or a sanitizer's report fails that
// row alone and the rows after it still run. A process with one thread, which
// no other thread can have left holding a lock, is forked ("fast" style) and
// the child runs `body` at once, in a copy of the process as it stands. A
// process with other threads (the engine's, GL's) starts the test program
// again up to this call instead ("threadsafe" style), so whatever the case did
// before the call is done again there, and the row runs in that program (which
// may have one thread at the call, as when the other thread was left by an
// earlier case: GoogleTest's fast style would fork once more there). Either
// way the row's work belongs inside `body`. A failed expectation in the child
// fails the row too, and its failures are written to the child's standard
// error, which the parent shows. The death test style is restored for the
// cases that follow. The row's sanitizer reports reach the row's output,
// whatever `body` captures (VuTestSanitizerReports.h).
//
// The fork spares each row the start of a new program (loading the engine,
// its static initialisers, the sanitizers' set-up), which in the sanitizer
// build costs half a second or more and was most of the time of the tables.
template <typename Body>
void VuRunInOwnProcess(Body body)
{
    const pid_t caller = getpid();
    const std::string style = GTEST_FLAG_GET(death_test_style);
    const bool fork = VuTestThreadCount() == 1 && GTEST_FLAG_GET(internal_run_death_test).empty();
    GTEST_FLAG_SET(death_test_style, fork ? "fast" : "threadsafe");
    EXPECT_EXIT(
        {
            // A forked row's output is the one GoogleTest reads from this
            // process; a program started again took its own at its start.
            if (getpid() != caller)
                VuTestReportToStandardError();
            // The child reports to no listener: its failures are caught here
            // and written out. A forked child carries the parent's result of
            // the case so far: only what this row adds to it counts.
            const ::testing::TestResult* caseResult =
                ::testing::UnitTest::GetInstance()->current_test_info()->result();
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
                    std::fprintf(stderr, "%s:%d: %s\n", result.file_name() ? result.file_name() : "?",
                                 result.line_number(), result.message());
                }
            }
            for (int i = partsBefore; i < caseResult->total_part_count(); ++i)
                failed = failed || caseResult->GetTestPartResult(i).failed();
            if (failed)
                std::fprintf(stderr, "the row's expectations failed in its own process\n");
            std::fflush(nullptr);
            _exit(failed ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
    GTEST_FLAG_SET(death_test_style, style);
}

#endif  // VUTESTOWNPROCESS_H
