/*
 * Exercises CVUThreadPools, which manages a default pool, pools found by name and one-off worker
 * threads, and posts tasks to the default event dispatcher. Most tests build their own object and
 * use its Instance calls; its first constructor argument decides whether a default pool exists,
 * and a second argument of 0 takes the worker count from the processors. The static calls for
 * pools and threads go through the CVUFramework object instead, and stop the process when there is
 * none. The framework, the default dispatcher and the processor count source are shared by the
 * whole process, so a test that sets one removes it again.
 */
#include <gtest/gtest.h>

#include "TaskTestSupport.h"
#include "event/VuEventDispatcher.h"
#include "framework/VuFramework.h"
#include "thread/VuThreadPools.h"
#include "thread/VuTime.h"

#include <unistd.h>

#include <mutex>
#include <string>
#include <vector>

namespace
{
// Stands in for the processor count and reports 0, which the pools treat as a count that could not
// be determined.
VU_UINT32 NoProcessors()
{
    return 0;
}

// Records deliveries in order.
struct OrderLog
{
    std::mutex mutex;
    std::vector<std::string> entries;
    void Add(const std::string& entry)
    {
        std::lock_guard<std::mutex> lock(mutex);
        entries.push_back(entry);
    }
};

// Carries a name through the dispatcher, so that the handler can record which event arrived.
struct NamedEvent : public CVUEvent
{
    explicit NamedEvent(std::string n) : CVUEvent(VU_EVENT_NONE), name(std::move(n)) {}
    std::string name;
};

// Writes the name of each event to the log. The cast is unchecked, so only a NamedEvent may be
// posted to this handler, and log must be set before the first delivery.
struct RecordingHandler : public CVUEventHandler
{
    OrderLog* log = nullptr;
    bool HandleEvent(const CVUSharedPtr<CVUEventDispatcher>&, CVUEvent* event) override
    {
        log->Add(static_cast<NamedEvent*>(event)->name);
        return true;
    }
};

std::string CurrentThreadName()
{
    // Linux thread names take at most 16 bytes with the terminator, so the buffer is large enough.
    char name[32] = {0};
    pthread_getname_np(pthread_self(), name, sizeof(name));
    return name;
}
}  // namespace

TEST(ThreadPoolsTest, DefaultPoolHasOneWorkerPerLogicalProcessor)
{
    const VU_UINT32 processors = static_cast<VU_UINT32>(sysconf(_SC_NPROCESSORS_ONLN));
    EXPECT_EQ(processors, CVUThreadPools::GetLogicalProcessorsCount(false));
    CVUThreadPools* pools = new CVUThreadPools(true, 0);
    CVUThreadPool* pool = pools->InstanceGetDefaultThreadPool();
    ASSERT_NE(nullptr, pool);
    // With 8 processors, for example, DefaultPool-0 to DefaultPool-7 exist and DefaultPool-8 does
    // not.
    EXPECT_EQ(processors, pool->GetThreadsCount());
    for (VU_UINT32 i = 0; i < processors; ++i)
        EXPECT_EQ(1, ThreadsNamed("DefaultPool-" + std::to_string(i))) << i;
    EXPECT_EQ(0, ThreadsNamed("DefaultPool-" + std::to_string(processors)));
    delete pools;
    EXPECT_EQ(0, ThreadsNamedOnceJoined("DefaultPool-0", 0));
}

TEST(ThreadPoolsTest, UnreadableProcessorCountGivesTwoWorkersWithAWarning)
{
    // Has to be set before the object is built, since the constructor asks for the count when its
    // second argument is 0.
    CVUThreadPools::SetProcessorCountSource(&NoProcessors);
    TaskLogCapture capture;
    CVUThreadPools* pools = new CVUThreadPools(true, 0);
    const std::string log = capture.Finish();
    // Reset before any check, so that the replaced source does not reach later tests.
    CVUThreadPools::SetProcessorCountSource(nullptr);
    EXPECT_NE(std::string::npos,
              log.find("W/CVUThreadPools: Could not determine the number of logical processors on this device -- "
                       "defaulting to 2 threads in the default thread pool."));
    EXPECT_EQ(2u, pools->InstanceGetDefaultThreadPool()->GetThreadsCount());
    EXPECT_EQ(1, ThreadsNamed("DefaultPool-0"));
    EXPECT_EQ(1, ThreadsNamed("DefaultPool-1"));
    EXPECT_EQ(0, ThreadsNamed("DefaultPool-2"));
    delete pools;
}

TEST(ThreadPoolsTest, ManagedPoolsAreFoundByNameAndDestroyed)
{
    CVUThreadPools pools(false, 0);
    EXPECT_EQ(nullptr, pools.InstanceGetDefaultThreadPool());
    CVUThreadPool* a = pools.InstanceGetManagedThreadPool("Decode", 2, 2, 2, 0, VU_PRIORITY_INHERIT, 0x20000);
    ASSERT_NE(nullptr, a);
    // A known name returns the existing pool and the other arguments have no effect: the pool
    // keeps its 2 threads although 5 are asked for here.
    CVUThreadPool* again = pools.InstanceGetManagedThreadPool("Decode", 5, 5, 5, 0, VU_PRIORITY_INHERIT, 0x20000);
    EXPECT_EQ(a, again);
    EXPECT_EQ(2u, a->GetThreadsCount());
    // The default pool is not in the map, so the name is free for a managed pool.
    CVUThreadPool* named = pools.InstanceGetManagedThreadPool("DefaultPool", 1, 1, 1, 0, VU_PRIORITY_INHERIT, 0x20000);
    EXPECT_NE(nullptr, named);
    EXPECT_NE(a, named);

    TaskLogCapture capture;
    // An unknown name is an ordinary false result, without a log message.
    EXPECT_FALSE(pools.InstanceDestroyManagedThreadPool("Absent"));
    EXPECT_EQ("", capture.Finish());
    EXPECT_TRUE(pools.InstanceDestroyManagedThreadPool("Decode"));
    EXPECT_EQ(0, ThreadsNamedOnceJoined("Decode-0", 0));
    // The first destruction took the name out of the map, so a second one finds nothing. Both a
    // and again are dangling from here on.
    EXPECT_FALSE(pools.InstanceDestroyManagedThreadPool("Decode"));
}

// InstanceRunAsync takes ownership even when it fails: the task is already deleted when false is
// returned, so a caller must not touch or delete it.
TEST(ThreadPoolsTest, RunAsyncWithoutDefaultPoolDeletesTheTask)
{
    CVUThreadPools pools(false, 0);
    std::atomic<bool> destroyed{false};
    FunctionTask* task = new FunctionTask();
    task->m_pDestroyed = &destroyed;
    TaskLogCapture capture;
    EXPECT_FALSE(pools.InstanceRunAsync(task));
    EXPECT_NE(std::string::npos,
              capture.Finish().find("E/CVUThreadPools: Attempted to enqueue a task for async execution on the default "
                                    "thread pool, but no such thread pool exists"));
    EXPECT_TRUE(destroyed.load());
}

TEST(ThreadPoolsTest, RunAsyncRunsOnTheDefaultPoolAndFutureCompletes)
{
    CVUThreadPools pools(true, 2);
    CVUFuture<void> future;
    std::string thread;
    ASSERT_TRUE(pools.InstanceRunAsync(new FunctionTask(future, [&](FunctionTask&) { thread = CurrentThreadName(); })));
    // The worker writes the thread name before the future completes, so the string may be read
    // after this wait.
    EXPECT_TRUE(future.Wait());
    // A position of 0 means that the name starts with the prefix. Which of the two workers took
    // the task is left open.
    EXPECT_EQ(0u, thread.find("DefaultPool-"));
}

TEST(ThreadPoolsTest, RunOnNewThreadGivesNamedOneOffWorkersThatAreDeletedAfterwards)
{
    CVUThreadPools pools(true, 2);
    std::vector<std::string> names(3);
    // Held by pointer because each task refers to its future: the objects stay where they are
    // while the vector grows.
    std::vector<CVUFuture<void>*> futures;
    for (int i = 0; i < 3; ++i)
    {
        futures.push_back(new CVUFuture<void>());
        ASSERT_TRUE(pools.InstanceRunOnNewThread(
            new FunctionTask(*futures.back(), [&names, i](FunctionTask&) { names[i] = CurrentThreadName(); })));
        // Waiting inside the loop runs the workers one after another and makes sure names[i] is
        // written before it is read.
        EXPECT_TRUE(futures.back()->Wait());
    }
    EXPECT_EQ("OneOffWorker0", names[0]);
    EXPECT_EQ("OneOffWorker1", names[1]);
    EXPECT_EQ("OneOffWorker2", names[2]);
    // A future completes while its worker is still on the way out, so the live count has to be
    // awaited separately.
    EXPECT_TRUE(WaitUntil([&] { return pools.GetLiveOneOffWorkersCount() == 0; }));
    for (CVUFuture<void>* f : futures)
        delete f;

    TaskLogCapture capture;
    EXPECT_FALSE(pools.InstanceRunOnNewThread(nullptr));
    EXPECT_NE(std::string::npos,
              capture.Finish().find("W/CVUThreadPools: Attempted to enqueue null task to run on new thread."));
}

// A finished one-off worker hands its own deletion to the default pool as a task. With no such
// pool the task is refused and destroyed on the worker's own thread, which cannot delete itself,
// so the thread object is left for later. The four messages follow these steps in order.
TEST(ThreadPoolsTest, OneOffWorkerWithoutDefaultPoolLogsItsWayOutAndIsReclaimedLater)
{
    // Outlives the inner block, so it also takes what is logged while the pools object is
    // destroyed.
    TaskLogCapture capture;
    {
        CVUThreadPools pools(false, 0);
        std::atomic<bool> ran{false};
        ASSERT_TRUE(pools.InstanceRunOnNewThread(new FunctionTask([&](FunctionTask&) { ran = true; })));
        // The live count drops to 0 although the thread object could not be queued for deletion.
        EXPECT_TRUE(WaitUntil([&] { return pools.GetLiveOneOffWorkersCount() == 0; }));
        EXPECT_TRUE(ran.load());
    }
    const std::string log = capture.Finish();
    const char* expected[] = {
        "E/CVUThreadPools: Attempted to enqueue a task for async execution on the default thread pool",
        "W/CVUThreadPools: A on-off thread is being deleted through the destruction of a thread-deleting task.",
        "E/CVUThreadPools: A one-off thread was to be deleted by a task, but the task is being deleted by the one-off "
        "thread itself.",
        "E/CVUThreadPools: Could not queue a one-off thread for deletion. This will result, at best, in a memory "
        "leak."};
    size_t at = 0;
    for (const char* message : expected)
    {
        // Starts at the previous hit, so the messages have to appear in the listed order.
        const size_t found = log.find(message, at);
        ASSERT_NE(std::string::npos, found) << message << "\nin:\n" << log;
        at = found;
    }
}

TEST(ThreadPoolsTest, DestructionWaitsForRunningOneOffWorkers)
{
    TaskLogCapture capture;
    CVUThreadPools* pools = new CVUThreadPools(true, 1);
    Gate gate;
    std::atomic<bool> finished{false};
    ASSERT_TRUE(pools->InstanceRunOnNewThread(new FunctionTask([&](FunctionTask&) {
        gate.Pass();
        finished = true;
    })));
    // The worker must be inside its task before the deletion starts, otherwise there might be
    // nothing to wait for.
    ASSERT_TRUE(WaitUntil([&] { return gate.reached.load(); }));
    // The test's own thread is blocked in the delete below, so another thread has to open the
    // gate. The 60 ms let the deletion reach its wait first.
    std::thread opener([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
        gate.open = true;
    });
    delete pools;
    opener.join();
    // Checked without any wait: it can be relied on only because the destructor returned after the
    // task had ended.
    EXPECT_TRUE(finished.load());
    const std::string log = capture.Finish();
    const size_t waiting =
        log.find("D/CVUThreadPools: Waiting for one-off workers to complete before shutting down the default thread "
                 "pool.");
    const size_t resumed = log.find("D/CVUThreadPools: One-off workers have completed. Shutdown resumes.");
    // Both positions are checked before they are compared, as npos is the largest size_t and a
    // missing second message would pass the comparison.
    EXPECT_NE(std::string::npos, waiting);
    EXPECT_NE(std::string::npos, resumed);
    EXPECT_LT(waiting, resumed);
    EXPECT_EQ(0, ThreadsNamedOnceJoined("OneOffWorker0", 0));
}

TEST(ThreadPoolsTest, RunOnUIThreadPostsInOrderWithOtherPriorityZeroEvents)
{
    {
        CVUFuture<void> future;
        FunctionTask* task = new FunctionTask(future);
        TaskLogCapture capture;
        // No default dispatcher is set yet. The task is deleted unexecuted, and its destruction
        // cancels the future.
        EXPECT_FALSE(CVUThreadPools::RunOnUIThread(task));
        EXPECT_NE(std::string::npos,
                  capture.Finish().find("E/CVUThreadPools: MISSING DEFAULT EVENT DISPATCHER -- the task will be "
                                        "deleted without having been executed."));
        EXPECT_TRUE(future.IsCancelled());
    }
    CVUSharedPtr<CVUEventDispatcher> dispatcher(new CVUEventDispatcher());
    CVUEventDispatcher::SetDefaultDispatcher(dispatcher);
    OrderLog log;
    RecordingHandler handler;
    handler.log = &log;
    dispatcher->PostEvent(new NamedEvent("first"), &handler, 0);
    EXPECT_TRUE(CVUThreadPools::RunOnUIThread(new FunctionTask([&](FunctionTask&) { log.Add("task"); })));
    dispatcher->PostEvent(new NamedEvent("last"), &handler, 0);
    dispatcher->PostEvent(new NamedEvent("urgent"), &handler, 1);
    // Posting only queues. Nothing is delivered until ProcessAllEvents runs on this thread, which
    // is also why entries can be read without the lock.
    EXPECT_TRUE(log.entries.empty());
    dispatcher->ProcessAllEvents();
    // The higher priority goes first although it was posted last. The three events of priority 0
    // keep their posting order, with the task in its place between the other two.
    EXPECT_EQ((std::vector<std::string>{"urgent", "first", "task", "last"}), log.entries);

    TaskLogCapture capture;
    EXPECT_FALSE(CVUThreadPools::RunOnUIThread(nullptr));
    FunctionTask cancelled;
    // Marked here already, so the marking inside RunOnUIThread fails. That refusal leaves the task
    // with the caller, which matters because it is on the stack.
    cancelled.MarkPendingExecution();
    EXPECT_FALSE(CVUThreadPools::RunOnUIThread(&cancelled));
    const std::string text = capture.Finish();
    EXPECT_NE(std::string::npos, text.find("W/CVUThreadPools: Attempted to enqueue a null task to run on the UI thread."));
    EXPECT_NE(std::string::npos, text.find("W/CVUThreadPools: The provided task could not be marked as 'pending "
                                           "execution'"));
    // The default dispatcher is static and would otherwise stay set for later tests.
    CVUEventDispatcher::RemoveDefaultDispatcher();
}

TEST(ThreadPoolsTest, StaticEntryPointsReachTheFrameworksObject)
{
    // PeekInstance only looks, while GetInstance creates the object on first use. The test needs
    // to start without a framework.
    ASSERT_EQ(nullptr, CVUFramework::PeekInstance());
    EXPECT_EQ(nullptr, CVUThreadPools::GetInstance());
    CVUFramework* framework = CVUFramework::GetInstance();
    EXPECT_EQ(framework, CVUFramework::GetInstance());
    EXPECT_EQ(framework, CVUFramework::PeekInstance());
    ASSERT_NE(nullptr, framework->GetThreadPools());
    ASSERT_NE(nullptr, framework->GetTime());
    EXPECT_EQ(framework->GetThreadPools(), CVUThreadPools::GetInstance());
    EXPECT_EQ(framework->GetThreadPools()->InstanceGetDefaultThreadPool(), CVUThreadPools::GetDefaultThreadPool());

    CVUFuture<void> async, oneOff;
    // Tasks without a body still complete their futures, so the waits below return true.
    EXPECT_TRUE(CVUThreadPools::RunAsync(new FunctionTask(async)));
    EXPECT_TRUE(CVUThreadPools::RunOnNewThread(new FunctionTask(oneOff)));
    EXPECT_TRUE(async.Wait());
    EXPECT_TRUE(oneOff.Wait());
    CVUThreadPool* managed = CVUThreadPools::GetManagedThreadPool("Managed", 1, 1, 1, 0, VU_PRIORITY_INHERIT, 0x20000);
    EXPECT_NE(nullptr, managed);
    EXPECT_TRUE(CVUThreadPools::DestroyManagedThreadPool("Managed"));

    delete framework;
    // Deleting the framework also clears the pointers behind the static calls, so a new one can be
    // created later.
    EXPECT_EQ(nullptr, CVUFramework::PeekInstance());
    EXPECT_EQ(nullptr, CVUThreadPools::GetInstance());
}

TEST(ThreadPoolsDeathTest, StaticEntryPointsWithoutFrameworkStop)
{
    // This style runs the test program anew for each death test instead of continuing in a plain
    // fork, which matters in a process that has started threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ASSERT_EQ(nullptr, CVUFramework::PeekInstance());
    // The expected text is a regular expression matched against the child's error output; part of
    // the message is enough.
    EXPECT_DEATH(CVUThreadPools::GetDefaultThreadPool(),
                 "Assertion failed: Attempted to access the default thread pool but the CVUFramework object has not "
                 "been initialized.");
    EXPECT_DEATH(CVUThreadPools::RunAsync(new FunctionTask()),
                 "Assertion failed: Attempted to enqueue a task for execution but the CVUFramework object");
    EXPECT_DEATH(CVUThreadPools::DestroyManagedThreadPool("x"),
                 "Assertion failed: Attempted to destroy a managed thread pool");
}
