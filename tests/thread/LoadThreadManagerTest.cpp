#include <gtest/gtest.h>

#include "TaskTestSupport.h"
#include "thread/VuLoadThreadManager.h"
#include "utility/VuBufferPool.h"

#include <atomic>
#include <chrono>
#include <pthread.h>
#include <sched.h>
#include <mutex>
#include <thread>
#include <vector>

namespace
{
// Shared record of what the items did.
struct Journal
{
    std::mutex mutex;
    std::vector<std::string> entries;
    std::atomic<int> running{0};
    void Add(const std::string& entry)
    {
        std::lock_guard<std::mutex> lock(mutex);
        entries.push_back(entry);
    }
    std::vector<std::string> Get()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return entries;
    }
    int IndexOf(const std::string& entry)
    {
        std::lock_guard<std::mutex> lock(mutex);
        for (size_t i = 0; i < entries.size(); ++i)
            if (entries[i] == entry)
                return static_cast<int>(i);
        return -1;
    }
};

class Item : public IVURunOnThread
{
public:
    Item(Journal& journal, std::string name, Gate* gate = nullptr) : m_journal(journal), m_name(std::move(name)), m_pGate(gate)
    {
    }
    ~Item() override { m_journal.Add("~" + m_name); }
    void CleanUp() override {}
    void DoInWorkerThread() override
    {
        ++m_journal.running;
        m_journal.Add("start " + m_name);
        if (m_pGate != nullptr)
            m_pGate->Pass();
        m_journal.Add("end " + m_name);
        --m_journal.running;
    }

private:
    Journal& m_journal;
    std::string m_name;
    Gate* m_pGate;
};
}  // namespace

TEST(LoadThreadManagerTest, SeventhLoadStartsOnTheFirstLoadThreadThatIsFree)
{
    Journal journal;
    std::vector<Gate> gates(7);
    std::vector<Item*> items;
    CVULoadThreadManager* manager = new CVULoadThreadManager(6);
    manager->StartThread(CVUThread::VU_START_TYPE_WAIT_UNTIL_RUNNING);
    for (int i = 0; i < 7; ++i)
    {
        items.push_back(new Item(journal, std::to_string(i), &gates[i]));
        manager->Load(items.back());
    }
    ASSERT_TRUE(WaitUntil([&] { return journal.running.load() == 6; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(-1, journal.IndexOf("start 6"));
    EXPECT_EQ(6, ThreadsNamed("LoadThread"));
    EXPECT_EQ(1, ThreadsNamed("LoadThreadMgr"));
    // Any item that ends frees its load thread for the next one, the oldest or not.
    gates[3].open = true;
    ASSERT_TRUE(WaitUntil([&] { return journal.IndexOf("start 6") >= 0; }));
    EXPECT_LT(journal.IndexOf("end 3"), journal.IndexOf("start 6"));
    for (Gate& gate : gates)
        gate.open = true;
    for (Item* item : items)
        manager->Unload(item);
    ASSERT_TRUE(WaitUntil([&] {
        for (int i = 0; i < 7; ++i)
            if (journal.IndexOf("~" + std::to_string(i)) < 0)
                return false;
        return true;
    }));
    EXPECT_EQ(6, manager->GetLoadThreadCount());
    delete manager;
    EXPECT_EQ(0, ThreadsNamedOnceJoined("LoadThread", 0));
}

TEST(LoadThreadManagerTest, LoadThreadsStayForTheNextItems)
{
    // Item after item, each unloaded before the next is loaded: the one load thread
    // started for the first runs them all.
    Journal journal;
    CVULoadThreadManager* manager = new CVULoadThreadManager(6);
    manager->StartThread(CVUThread::VU_START_TYPE_WAIT_UNTIL_RUNNING);
    for (int i = 0; i < 20; ++i)
    {
        Item* item = new Item(journal, std::to_string(i));
        manager->Load(item);
        ASSERT_TRUE(WaitUntil([&] { return journal.IndexOf("end " + std::to_string(i)) >= 0; }));
        manager->Unload(item);
        ASSERT_TRUE(WaitUntil([&] { return journal.IndexOf("~" + std::to_string(i)) >= 0; }));
    }
    EXPECT_EQ(1, manager->GetLoadThreadCount());
    EXPECT_EQ(1, ThreadsNamed("LoadThread"));
    delete manager;
    EXPECT_EQ(0, ThreadsNamedOnceJoined("LoadThread", 0));
}

TEST(LoadThreadManagerTest, UnloadOfARunningItemWaitsForItsWork)
{
    Journal journal;
    Gate gate;
    Item* item = new Item(journal, "a", &gate);
    CVULoadThreadManager* manager = new CVULoadThreadManager(2);
    manager->StartThread(CVUThread::VU_START_TYPE_WAIT_UNTIL_RUNNING);
    manager->Load(item);
    ASSERT_TRUE(WaitUntil([&] { return gate.reached.load(); }));
    manager->Unload(item);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(-1, journal.IndexOf("~a"));
    gate.open = true;
    ASSERT_TRUE(WaitUntil([&] { return journal.IndexOf("~a") >= 0; }));
    EXPECT_LT(journal.IndexOf("end a"), journal.IndexOf("~a"));
    delete manager;
}

TEST(LoadThreadManagerTest, UnloadOfAQueuedItemDeletesItUnrun)
{
    Journal journal;
    Gate gate;
    Item* blocker = new Item(journal, "blocker", &gate);
    Item* queued = new Item(journal, "queued");
    CVULoadThreadManager* manager = new CVULoadThreadManager(0);  // one slot
    manager->StartThread(CVUThread::VU_START_TYPE_WAIT_UNTIL_RUNNING);
    manager->Load(blocker);
    ASSERT_TRUE(WaitUntil([&] { return gate.reached.load(); }));
    manager->Load(queued);
    manager->Unload(queued);
    gate.open = true;
    ASSERT_TRUE(WaitUntil([&] { return journal.IndexOf("~queued") >= 0; }));
    EXPECT_EQ(-1, journal.IndexOf("start queued"));
    manager->Unload(blocker);
    ASSERT_TRUE(WaitUntil([&] { return journal.IndexOf("~blocker") >= 0; }));
    delete manager;
}

TEST(LoadThreadManagerTest, PendingUnloadsAreDeletedWithTheManager)
{
    Journal journal;
    CVULoadThreadManager* manager = new CVULoadThreadManager(1);  // never started
    Item* loaded = new Item(journal, "loaded");
    manager->Load(loaded);
    manager->Unload(new Item(journal, "unloaded"));
    manager->Unload(new Item(journal, "unloaded"));
    delete manager;
    EXPECT_EQ(2, static_cast<int>(journal.Get().size()));
    EXPECT_EQ(-1, journal.IndexOf("~loaded"));  // still the caller's
    delete loaded;
}

TEST(LoadThreadManagerTest, NullItemsAreRefused)
{
    CVULoadThreadManager manager(1);
    TaskLogCapture capture;
    manager.Load(nullptr);
    manager.Unload(nullptr);
    const std::string log = capture.Finish();
    EXPECT_NE(std::string::npos, log.find("E/CVULoadThreadManager::Load: Invalid input data."));
    EXPECT_NE(std::string::npos, log.find("E/CVULoadThreadManager::Unload: Invalid input data."));

    CVULoadThread thread;
    TaskLogCapture runCapture;
    thread.StartThread(CVUThread::VU_START_TYPE_WAIT_UNTIL_RUNNING);
    thread.Join();
    EXPECT_NE(std::string::npos,
              runCapture.Finish().find("E/CVULoadThread::Run: Cannot run LoadThread due to invalid data"));
}

namespace
{
// An item whose destructor hands further work to the manager.
class ChainingItem : public IVURunOnThread
{
public:
    ChainingItem(CVULoadThreadManager& manager, IVURunOnThread* next) : m_manager(manager), m_pNext(next) {}
    ~ChainingItem() override { m_manager.Load(m_pNext); }
    void CleanUp() override {}
    void DoInWorkerThread() override {}

private:
    CVULoadThreadManager& m_manager;
    IVURunOnThread* m_pNext;
};
}  // namespace

TEST(LoadThreadManagerTest, ItemsAreDeletedWithoutTheManagersLockHeld)
{
    Journal journal;
    CVULoadThreadManager* manager = new CVULoadThreadManager(2);
    manager->StartThread(CVUThread::VU_START_TYPE_WAIT_UNTIL_RUNNING);
    Item* next = new Item(journal, "next");
    ChainingItem* ran = new ChainingItem(*manager, next);
    manager->Load(ran);
    manager->Unload(ran);  // deleted after its run: its destructor loads the next item
    ASSERT_TRUE(WaitUntil([&] { return journal.IndexOf("end next") >= 0; }));
    manager->Unload(next);
    ASSERT_TRUE(WaitUntil([&] { return journal.IndexOf("~next") >= 0; }));
    delete manager;
}

namespace
{
// Records the thread that deletes it.
class ThreadRecordingItem : public IVURunOnThread
{
public:
    explicit ThreadRecordingItem(std::atomic<bool>& ran, std::thread::id& deletedOn) : m_ran(ran), m_deletedOn(deletedOn) {}
    ~ThreadRecordingItem() override { m_deletedOn = std::this_thread::get_id(); }
    void CleanUp() override {}
    void DoInWorkerThread() override { m_ran = true; }

private:
    std::atomic<bool>& m_ran;
    std::thread::id& m_deletedOn;
};
}  // namespace

TEST(LoadThreadManagerTest, UnloadOfAnItemNotRunningDeletesItAtOnceOnTheCallingThread)
{
    // No hand-off to the manager thread: an item queued but never started is gone
    // when Unload returns, deleted by the caller's thread.
    CVULoadThreadManager idle(1);  // never started: nothing runs
    std::atomic<bool> never{false};
    std::thread::id unrunDeletedOn;
    ThreadRecordingItem* unrun = new ThreadRecordingItem(never, unrunDeletedOn);
    idle.Load(unrun);
    idle.Unload(unrun);
    EXPECT_EQ(std::this_thread::get_id(), unrunDeletedOn);
    EXPECT_FALSE(never.load());

    // An item that has run is deleted whichever way its end and the unload meet.
    CVULoadThreadManager* manager = new CVULoadThreadManager(2);
    manager->StartThread(CVUThread::VU_START_TYPE_WAIT_UNTIL_RUNNING);
    std::atomic<bool> ran{false};
    std::thread::id deletedOn;
    ThreadRecordingItem* item = new ThreadRecordingItem(ran, deletedOn);
    manager->Load(item);
    ASSERT_TRUE(WaitUntil([&] { return ran.load(); }));
    manager->Unload(item);
    delete manager;  // joins the threads: any deletion has happened by now
    EXPECT_NE(std::thread::id(), deletedOn);
}

namespace
{
// Tells its completion at the end of its work, as the loader's jobs do, and
// records the threads that ran and deleted it.
class EndingItem : public IVURunOnThread
{
public:
    EndingItem(std::atomic<int>& wrongThread, std::atomic<int>& deleted)
        : m_wrongThread(wrongThread), m_deleted(deleted)
    {
    }
    ~EndingItem() override
    {
        const std::thread::id self = std::this_thread::get_id();
        if (self != m_ranOn && self != m_unloadedFrom)
            ++m_wrongThread;
        ++m_deleted;
    }
    void CleanUp() override {}
    void DoInWorkerThread() override
    {
        m_ranOn = std::this_thread::get_id();
        m_done = true;
    }
    std::atomic<bool> m_done{false};
    std::thread::id m_ranOn;
    std::thread::id m_unloadedFrom;

private:
    std::atomic<int>& m_wrongThread;
    std::atomic<int>& m_deleted;
};
}  // namespace

TEST(LoadThreadManagerTest, ItemsUnloadedAsTheirWorkEndsAreDeletedByTheUnloadingOrTheLoadThread)
{
    // The manager thread is never woken to delete an item: one unloaded once its
    // work has ended goes at once, one unloaded while running goes with its load
    // thread. On one processor the unloading thread runs as soon as a load thread
    // steps aside after the work, so the item must be marked done by then.
    const int ITEMS = 60;
    std::atomic<int> wrongThread{0};
    std::atomic<int> deleted{0};
    std::atomic<int> stuck{0};
    std::thread onOneProcessor([&] {
        // Pinned before the manager starts: its threads inherit the processor.
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(sched_getcpu(), &one);
        pthread_setaffinity_np(pthread_self(), sizeof(one), &one);
        CVULoadThreadManager* manager = new CVULoadThreadManager(6);
        manager->StartThread(CVUThread::VU_START_TYPE_WAIT_UNTIL_RUNNING);
        std::vector<EndingItem*> items;
        for (int i = 0; i < ITEMS; ++i)
        {
            items.push_back(new EndingItem(wrongThread, deleted));
            items.back()->m_unloadedFrom = std::this_thread::get_id();
            manager->Load(items.back());
        }
        for (EndingItem* item : items)
        {
            // Takes the processor back as soon as it is given up, as a frame loop would.
            const std::chrono::steady_clock::time_point deadline =
                std::chrono::steady_clock::now() + std::chrono::seconds(30);
            while (!item->m_done.load() && std::chrono::steady_clock::now() < deadline)
                std::this_thread::yield();
            if (!item->m_done.load())
                ++stuck;
            manager->Unload(item);
        }
        WaitUntil([&] { return deleted.load() == ITEMS; });
        delete manager;
    });
    onOneProcessor.join();
    EXPECT_EQ(0, stuck.load());
    EXPECT_EQ(0, wrongThread.load());
    EXPECT_EQ(ITEMS, deleted.load());
}

TEST(LoadThreadManagerTest, TheSharedBufferPoolIsEmptiedOnceTheLoadThreadsHaveBeenIdle)
{
    CVUBufferPool& pool = CVUBufferPool::Shared();
    CVULoadThreadManager* manager = new CVULoadThreadManager(2);
    manager->StartThread(CVUThread::VU_START_TYPE_WAIT_UNTIL_RUNNING);
    Journal journal;
    Item* item = new Item(journal, "a");
    manager->Load(item);
    ASSERT_TRUE(WaitUntil([&] { return journal.IndexOf("end a") >= 0; }));
    CVUBufferPool::Buffer buffer;
    pool.Take(4096, &buffer);
    pool.Give(&buffer);
    EXPECT_EQ(1u, pool.GetPooledCount());
    // Freed after a pause of two seconds without work.
    EXPECT_TRUE(WaitUntil([&] { return pool.GetPooledCount() == 0; }));
    manager->Unload(item);
    delete manager;
}

// Load threads run as background work (SCHED_BATCH): woken for an item, one waits for
// its turn instead of taking the processor from the thread that queued it.
TEST(LoadThreadManagerTest, LoadThreadsRunAsBackgroundWork)
{
    class PolicyItem : public IVURunOnThread
    {
    public:
        void CleanUp() override {}
        void DoInWorkerThread() override { policy = sched_getscheduler(0); }
        std::atomic<int> policy{-2};
    };
    PolicyItem* item = new PolicyItem();
    CVULoadThreadManager* manager = new CVULoadThreadManager(2);
    manager->StartThread(CVUThread::VU_START_TYPE_WAIT_UNTIL_RUNNING);
    manager->Load(item);
    ASSERT_TRUE(WaitUntil([&] { return item->policy.load() != -2; }));
    EXPECT_EQ(SCHED_BATCH, item->policy.load());
    manager->Unload(item);
    delete manager;
}
