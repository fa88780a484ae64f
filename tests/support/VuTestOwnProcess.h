#ifndef VUTESTOWNPROCESS_H
#define VUTESTOWNPROCESS_H

#include <cstdio>
#include <string>
#include <unistd.h>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

// Runs one row of a table of cases in a process of its own (a GoogleTest death
// test that must exit 0), so that a crash or a sanitizer's report fails that
// row alone and the rows after it still run. The child runs the test program
// again up to this call ("threadsafe" style: safe with the engine's threads),
// so whatever the case did before the call is done again there; the row's
// work belongs inside `body`. A failed expectation in the child fails the row
// too, and its failures are written to the child's standard error, which the
// parent shows. The death test style is restored for the cases that follow.
template <typename Body>
void VuRunInOwnProcess(Body body)
{
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            // The child reports to no listener: its failures are caught here
            // and written out.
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
            failed = failed || ::testing::Test::HasFailure();
            if (failed)
                std::fprintf(stderr, "the row's expectations failed in its own process\n");
            std::fflush(nullptr);
            _exit(failed ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
    GTEST_FLAG_SET(death_test_style, style);
}

#endif  // VUTESTOWNPROCESS_H
