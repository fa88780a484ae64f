// The load threads against unloads from other threads: an item is unloaded while
// still queued, while running, and the moment its work ends (deleted then by the
// unloading thread itself, or by the manager once the run has returned). Every
// item must run at most once and be deleted exactly once.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "TaskTestSupport.h"
#include "thread/VuLoadThreadManager.h"

namespace
{
struct Counts
{
    std::atomic<int> runs{0};
    std::atomic<int> deletions{0};
};

class CountingItem : public IVURunOnThread
{
public:
    explicit CountingItem(Counts& counts) : m_counts(counts) {}
    ~CountingItem() override { ++m_counts.deletions; }
    void CleanUp() override {}
    void DoInWorkerThread() override
    {
        ++m_counts.runs;
        m_done = true;
    }
    std::atomic<bool> m_done{false};

private:
    Counts& m_counts;
};
}  // namespace

TEST(LoadThreadManagerConcurrency, UnloadsFromSeveralThreadsRaceWithTheEndOfTheWork)
{
    const int THREADS = 4;
    const int ITEMS = 200;
    Counts counts;
    CVULoadThreadManager* manager = new CVULoadThreadManager(6);
    manager->StartThread(CVUThread::VU_START_TYPE_WAIT_UNTIL_RUNNING);
    std::vector<std::thread> callers;
    for (int t = 0; t < THREADS; ++t)
    {
        callers.emplace_back([&, t] {
            std::vector<CountingItem*> items;
            for (int i = 0; i < ITEMS; ++i)
            {
                items.push_back(new CountingItem(counts));
                manager->Load(items.back());
            }
            for (int i = 0; i < ITEMS; ++i)
            {
                // Every third at once (queued or running), the others once done.
                if ((i + t) % 3 != 0)
                    WaitUntil([&] { return items[i]->m_done.load(); });
                manager->Unload(items[i]);
            }
        });
    }
    for (std::thread& caller : callers)
        caller.join();
    delete manager;
    EXPECT_EQ(THREADS * ITEMS, counts.deletions.load());
    EXPECT_LE(counts.runs.load(), THREADS * ITEMS);
}

TEST(LoadThreadManagerConcurrency, BurstsOfLoadsAfterTheLoadThreadsWentIdleAllRun)
{
    // Each idle load thread is signalled at most once per burst: no item may be
    // left queued while load threads wait, whichever threads load and whenever
    // the signalled ones get to run.
    const int THREADS = 3;
    const int ROUNDS = 40;
    const int BURST = 9;
    Counts counts;
    CVULoadThreadManager* manager = new CVULoadThreadManager(6);
    manager->StartThread(CVUThread::VU_START_TYPE_WAIT_UNTIL_RUNNING);
    std::vector<std::thread> callers;
    std::atomic<int> stuck{0};
    for (int t = 0; t < THREADS; ++t)
    {
        callers.emplace_back([&] {
            for (int round = 0; round < ROUNDS; ++round)
            {
                std::vector<CountingItem*> items;
                for (int i = 0; i < BURST; ++i)
                {
                    items.push_back(new CountingItem(counts));
                    manager->Load(items.back());
                }
                for (CountingItem* item : items)
                {
                    if (!WaitUntil([&] { return item->m_done.load(); }))
                        ++stuck;
                    manager->Unload(item);
                }
            }
        });
    }
    for (std::thread& caller : callers)
        caller.join();
    delete manager;
    EXPECT_EQ(0, stuck.load());
    EXPECT_EQ(THREADS * ROUNDS * BURST, counts.runs.load());
    EXPECT_EQ(THREADS * ROUNDS * BURST, counts.deletions.load());
}
