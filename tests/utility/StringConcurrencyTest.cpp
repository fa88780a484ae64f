/*
 * Runs four threads that convert, compare, copy and append strings of their own while all of them
 * read the same shared constants. Each thread counts its mismatches, and the main thread checks
 * the counts after joining them all.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "utility/VuString.h"

// Strings are plain values: each thread works on its own strings. What they
// share is the empty string, the two boolean texts and ICU's default locale,
// which every thread reads at once here.
TEST(StringConcurrency, ThreadsShareOnlyConstantData)
{
    const int threadCount = 4;
    const int rounds = 300;
    // One slot per thread, so no lock is needed; the slots are read only after the joins.
    std::vector<int> failures(threadCount, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t)
    {
        threads.emplace_back([t, &failures]() {
            for (int i = 0; i < rounds; ++i)
            {
                const CVUString number = CVUString::FromValue(i * (t + 1));
                bool error = true;
                if (number.To<int>(&error) != i * (t + 1) || error)
                {
                    ++failures[t];
                }
                if (CVUString::FromBool(i % 2 == 0) != (i % 2 == 0 ? "true" : "false"))
                {
                    ++failures[t];
                }
                // The literal is split because 'c' is a hex digit and would otherwise extend the
                // \x89 escape.
                const CVUString word("\xC3\x89" "cole");
                // Ignoring case still respects accents: the accented capital equals its small form
                // but not a plain E.
                if (word.Compare(CVUString("\xC3\xA9" "COLE"), CVUString::CASE_INSENSITIVE) != 0 ||
                    word.Compare(CVUString("ECOLE"), CVUString::CASE_INSENSITIVE) == 0 ||
                    CVUString("Abc").Compare(CVUString("aBC"), CVUString::CASE_INSENSITIVE) != 0)
                {
                    ++failures[t];
                }
                // Appending to the copy must leave the shared empty string untouched.
                CVUString copy(CVUString::EMPTY_STRING);
                copy.Append(number);
                if (copy != number || CVUString::ConstIterator() != CVUString::EMPTY_STRING.end())
                {
                    ++failures[t];
                }
            }
        });
    }
    for (std::thread& thread : threads)
    {
        thread.join();
    }
    for (int t = 0; t < threadCount; ++t)
    {
        EXPECT_EQ(0, failures[t]) << "thread " << t;
    }
}
