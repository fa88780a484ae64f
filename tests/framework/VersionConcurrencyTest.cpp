/*
 * Lets eight threads ask for the version string and the build date and checks that all of them
 * receive the same two objects.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "framework/VuVersion.h"

// Several threads asking first all get the one finished string.
TEST(VersionConcurrency, FirstCallsFromManyThreadsShareOneString)
{
    const int THREADS = 8;
    std::vector<const CVUString*> seen(THREADS, nullptr);
    std::vector<const CVUString*> dates(THREADS, nullptr);
    std::vector<std::thread> threads;
    for (int i = 0; i < THREADS; ++i)
    {
        threads.emplace_back([i, &seen, &dates]() {
            // Each thread writes only its own slot, so no lock is needed, and join comes before
            // the slots are compared.
            seen[i] = &CVUVersion::GetVersionString();
            dates[i] = &CVUVersion::GetBuildDate();
            EXPECT_STREQ("4.1.1", seen[i]->GetData());
        });
    }
    for (std::thread& thread : threads)
    {
        thread.join();
    }
    for (int i = 1; i < THREADS; ++i)
    {
        EXPECT_EQ(seen[0], seen[i]);
        EXPECT_EQ(dates[0], dates[i]);
    }
}
