#ifndef VUTESTOWNPROCESS_H
#define VUTESTOWNPROCESS_H

#include <cstdio>
#include <string>
#include <unistd.h>

#include <gtest/gtest.h>

// Runs one row of a table of cases in a process of its own (a GoogleTest death
// test that must exit 0), so that a crash or a sanitizer's report fails that
// row alone and the rows after it still run. The child runs the test program
// again up to this call ("threadsafe" style: safe with the engine's threads),
// so whatever the case did before the call is done again there; the row's
// work belongs inside `body`. A failed expectation in the child fails the row
// too. The death test style is restored for the cases that follow.
template <typename Body>
void VuRunInOwnProcess(Body body)
{
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            body();
            const bool failed = ::testing::Test::HasFailure();
            if (failed)
                std::fprintf(stderr, "the row's expectations failed in its own process (its output is above)\n");
            std::fflush(nullptr);
            _exit(failed ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
    GTEST_FLAG_SET(death_test_style, style);
}

#endif  // VUTESTOWNPROCESS_H
