#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "ValuesTestFolder.h"
#include "utility/VuColor.h"
#include "utility/VuDateTime.h"
#include "utility/VuDateTimePriv.h"
#include "utility/VuStdLib.h"
#include "utility/VuString.h"

// Local times taken on several threads at once (the logger's time stamps
// among them) never see each other's results.
TEST(ValuesConcurrency, LocalTimeOnManyThreads)
{
    const int threads = 4;
    std::vector<std::thread> workers;
    std::atomic<int> wrong(0);
    for (int t = 0; t < threads; ++t)
    {
        workers.emplace_back([t, &wrong] {
            for (int i = 0; i < 2000; ++i)
            {
                // Each thread asks for its own instants: whole days apart.
                const long epoch = 86400L * (1000 + t * 3000 + i) + 3600L * t;
                const tm local = CVUDateTimePriv::LocalTime(&epoch);
                const CVUDateTime date(epoch);
                if (local.tm_hour != t || date.GetHour() != t || date.GetDayOfWeek() != local.tm_wday)
                {
                    ++wrong;
                }
            }
        });
    }
    for (std::thread &worker : workers)
    {
        worker.join();
    }
    EXPECT_EQ(0, wrong.load());
}

// The first lookups of colour names may come from several threads at once.
TEST(ValuesConcurrency, ColorNamesFromManyThreads)
{
    std::vector<std::thread> workers;
    std::atomic<int> wrong(0);
    for (int t = 0; t < 4; ++t)
    {
        workers.emplace_back([&wrong] {
            for (int i = 0; i < 200; ++i)
            {
                bool error = false;
                if (!(CVUColor::GetColorByName("CornflowerBlue", &error) == CVUColor::CornflowerBlue) || error)
                {
                    ++wrong;
                }
            }
        });
    }
    for (std::thread &worker : workers)
    {
        worker.join();
    }
    EXPECT_EQ(0, wrong.load());
}

// Directories are made without moving the process's working directory, so
// another thread's relative paths keep resolving where they should.
TEST(ValuesConcurrency, MakeDirectoryLeavesOtherThreadsPathsAlone)
{
    ValuesTestFolder folder;
    const std::string base = folder.Path();
    std::atomic<bool> done(false);
    std::atomic<int> moved(0);
    FILE *marker = fopen((base + "/marker").c_str(), "w");
    ASSERT_NE(nullptr, marker);
    fclose(marker);
    char *saved = getcwd(nullptr, 0);
    ASSERT_EQ(0, chdir(base.c_str()));
    std::thread watcher([&] {
        while (!done)
        {
            // A relative path that resolves only in the folder itself.
            if (access("marker", F_OK) != 0)
            {
                ++moved;
            }
        }
    });
    for (int i = 0; i < 100; ++i)
    {
        EXPECT_TRUE(VuMakeDirectory(CVUString("d" + std::to_string(i % 5) + "/e/../f" + std::to_string(i))));
    }
    done = true;
    watcher.join();
    EXPECT_EQ(0, chdir(saved));
    free(saved);
    EXPECT_EQ(0, moved.load());
}
