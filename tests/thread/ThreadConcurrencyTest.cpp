#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <string.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "ThreadTestSupport.h"

namespace
{
// The stack size of the restarted threads below, which no other thread asks for
// (the C library hands a stack it keeps to the next thread that asks for its size).
constexpr VU_UINT32 RESTARTED_STACK_SIZE = 0x53000;
// The stack size of the threads deleted by their own hooks below, which no other
// thread asks for: the C library hands a stack it keeps to the next thread that
// asks for its size (or up to four times less).
constexpr VU_UINT32 SELF_DELETED_STACK_SIZE = 0x6B000;

// The lowest address of the calling thread's stack, null when the system cannot tell.
void* OwnStack()
{
    void* stack = nullptr;
    size_t size = 0;
    pthread_attr_t attribute;
    if (pthread_getattr_np(pthread_self(), &attribute) == 0)
    {
        pthread_attr_getstack(&attribute, &stack, &size);
        pthread_attr_destroy(&attribute);
    }
    return stack;
}

// A descriptor that becomes readable once the calling thread has ended (its stack
// then went back to the C library); -1 when the system cannot tell.
int OwnThreadEndDescriptor()
{
    const int pidfdThread = O_EXCL;  // PIDFD_THREAD
    return static_cast<int>(syscall(SYS_pidfd_open, static_cast<pid_t>(syscall(SYS_gettid)), pidfdThread));
}

// Waits for the thread of the descriptor to end, at most the given time, and closes
// the descriptor. False when the thread did not end meanwhile.
bool WaitForThreadEnd(int descriptor, int timeoutMs)
{
    if (descriptor < 0)
        return false;
    pollfd entry = {descriptor, POLLIN, 0};
    const bool ended = poll(&entry, 1, timeoutMs) == 1;
    close(descriptor);
    return ended;
}

// Joins the thread on another thread and waits at most 10 s for the join, as a thread
// that can no longer end holds a join off for ever: false then, and that join is left
// waiting (the caller leaves the thread object alone).
bool JoinedWithinTenSeconds(CVUThread* thread)
{
    struct State
    {
        std::mutex mutex;
        std::condition_variable changed;
        bool joined = false;
    };
    std::shared_ptr<State> state = std::make_shared<State>();
    std::thread joiner([state, thread] {
        thread->Join();
        std::lock_guard<std::mutex> lock(state->mutex);
        state->joined = true;
        state->changed.notify_all();
    });
    std::unique_lock<std::mutex> lock(state->mutex);
    const bool joined = state->changed.wait_for(lock, std::chrono::seconds(10), [&] { return state->joined; });
    lock.unlock();
    if (joined)
        joiner.join();
    else
        joiner.detach();
    return joined;
}

// A listener that holds its call of the given start for as long as a removal that
// does not wait needs to return, by far, and records whether a removal of it
// returned meanwhile.
struct HoldingListener : CVUThread::Listener
{
    explicit HoldingListener(int start) : heldStart(start) {}
    void OnThreadStarted(CVUThread*) override
    {
        std::unique_lock<std::mutex> lock(mutex);
        if (++starts != heldStart)
            return;
        entered = true;
        changed.notify_all();
        changed.wait_for(lock, std::chrono::milliseconds(500), [this] { return removed; });
        removedDuringCall = removed;
    }
    // False when the held call has not begun within 10 s.
    bool WaitUntilHeld()
    {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(10), [this] { return entered; });
    }
    // Tells the held call that its removal returned.
    void Removed()
    {
        std::lock_guard<std::mutex> lock(mutex);
        removed = true;
        changed.notify_all();
    }
    const int heldStart;
    std::mutex mutex;
    std::condition_variable changed;
    int starts = 0;
    bool entered = false;
    bool removed = false;
    bool removedDuringCall = false;
};
} // namespace

TEST(ThreadConcurrency, ManyThreadsStartRunAndJoin)
{
    std::atomic<int> ran(0);
    std::vector<std::unique_ptr<CFunctionThread>> threads;
    for (int i = 0; i < 16; ++i)
        threads.emplace_back(new CFunctionThread("Worker", [&](CFunctionThread&) { ++ran; }));
    for (auto& t : threads)
        ASSERT_TRUE(t->StartThread(CVUThread::VU_START_TYPE_WAIT_UNTIL_RUNNING));
    for (auto& t : threads)
        EXPECT_TRUE(t->Join());
    EXPECT_EQ(16, ran.load());
}

TEST(ThreadConcurrency, StartJoinAndListenersFromSeveralThreadsAtOnce)
{
    CRecordingListener listeners[4];
    std::atomic<int> runs(0);
    CFunctionThread target("Target", [&](CFunctionThread& t) {
        ++runs;
        for (int i = 0; i < 200 && !t.IsTerminationRequested(); ++i)
            CVUThread::Sleep(1);
    });
    target.DisableTermination();

    std::vector<std::thread> callers;
    for (int c = 0; c < 4; ++c)
        callers.emplace_back([&, c] {
            for (int i = 0; i < 20; ++i)
            {
                target.AddThreadListener(&listeners[c]);
                (void)target.IsRunning();
                (void)target.GetName();
                (void)target.GetStackSize();
                target.RemoveThreadListener(&listeners[c]);
            }
        });
    CStderrCapture capture;  // "already running" and join messages
    std::vector<std::thread> starters;
    for (int s = 0; s < 4; ++s)
        starters.emplace_back([&] {
            target.StartThread();
            target.Terminate();
            target.Join(2000);
        });
    for (auto& t : starters)
        t.join();
    for (auto& t : callers)
        t.join();
    EXPECT_TRUE(target.Join());
    capture.Finish();
    EXPECT_GE(runs.load(), 1);
}

TEST(ThreadConcurrency, TimedJoinRacesWithTheEndOfTheThread)
{
    for (int round = 0; round < 20; ++round)
    {
        CFunctionThread thread("Short", [](CFunctionThread&) { CVUThread::YieldCurrentThread(); });
        ASSERT_TRUE(thread.StartThread(CVUThread::VU_START_TYPE_NO_WAIT));
        CStderrCapture capture;
        while (!thread.Join(1))
        {
        }
        capture.Finish();
        EXPECT_FALSE(thread.IsRunning());
    }
}

// A listener removed on another thread while its call runs: the removal returns
// once the call has returned (the caller may then destroy the listener), and the
// listener hears nothing more.
TEST(ThreadConcurrency, RemovalWaitsForTheListenersCallOnAnotherThread)
{
    HoldingListener listener(1);
    CFunctionThread thread("Holding", nullptr);
    ASSERT_TRUE(thread.AddThreadListener(&listener));
    ASSERT_TRUE(thread.StartThread(CVUThread::VU_START_TYPE_NO_WAIT));
    ASSERT_TRUE(listener.WaitUntilHeld());
    EXPECT_TRUE(thread.RemoveThreadListener(&listener));
    listener.Removed();
    EXPECT_TRUE(thread.Join());
    EXPECT_FALSE(listener.removedDuringCall);
    ASSERT_TRUE(thread.StartThread());
    EXPECT_TRUE(thread.Join());
    std::lock_guard<std::mutex> lock(listener.mutex);
    EXPECT_EQ(1, listener.starts);
}

// A listener of the ending thread joins it and deletes it from its hook, on the
// thread itself: the end of the thread touches nothing of the deleted object, and
// the operating-system thread is reclaimed without a join. One row per ending,
// each run several times: the thread that started the run may still be taking the
// thread's lock back when the ending begins, and that race is lost only at times.
TEST(ThreadConcurrency, EndingHookMayJoinAndDeleteTheThread)
{
    struct Row
    {
        const char* name;
        bool terminate;
        const char* hook;
    };
    const Row rows[] = {
        {"Returns", false, "finished"},
        {"Cancelled", true, "terminated"},
    };
    struct Deleting : CVUThread::Listener
    {
        void OnThreadFinished(CVUThread* thread) override { End("finished", thread); }
        void OnThreadTerminated(CVUThread* thread) override { End("terminated", thread); }
        void OnThreadDestroyed(CVUThread*) override { ++destroyed; }
        void End(const char* name, CVUThread* thread)
        {
            const bool joinedHere = thread->Join();
            delete thread;
            std::lock_guard<std::mutex> lock(mutex);
            hook = name;
            joined = joinedHere;
            ended = true;
            changed.notify_all();
        }
        std::mutex mutex;
        std::condition_variable changed;
        const char* hook = "";
        int destroyed = 0;
        bool joined = false;
        bool ended = false;
    };
    for (int round = 0; round < 20; ++round)
    {
        for (const Row& row : rows)
        {
            SCOPED_TRACE(row.name);
            Deleting listener;
            CStderrCapture capture;  // the cancelled thread's warning
            CFunctionThread* thread = new CFunctionThread("Deleted", [](CFunctionThread& self) {
                // Cancelled at a cancellation point of its own: one inside a
                // blocking call would hide the ending's synchronisation from the
                // race detector.
                while (self.IsTerminationEnabled())
                {
                    pthread_testcancel();
                    CVUThread::YieldCurrentThread();
                }
            });
            if (!row.terminate)
                thread->DisableTermination();  // the run returns at once
            ASSERT_TRUE(thread->AddThreadListener(&listener));
            ASSERT_TRUE(thread->StartThread(CVUThread::VU_START_TYPE_WAIT_UNTIL_RUNNING));
            if (row.terminate)
                thread->Terminate();
            std::unique_lock<std::mutex> lock(listener.mutex);
            ASSERT_TRUE(listener.changed.wait_for(lock, std::chrono::seconds(10), [&] { return listener.ended; }));
            capture.Finish();
            EXPECT_STREQ(row.hook, listener.hook);
            EXPECT_TRUE(listener.joined);
            EXPECT_EQ(1, listener.destroyed);
        }
    }
}

// A thread whose destructor does not join it: one of its ending hooks has.
class CJoinedByItsHookThread : public CVUThread
{
public:
    CJoinedByItsHookThread() : CVUThread("JoinedByHook") {}
    void Run() override
    {
        // Cancelled at a cancellation point of its own: one inside a blocking call
        // would hide the ending's synchronisation from the race detector.
        while (IsTerminationEnabled())
        {
            pthread_testcancel();
            CVUThread::YieldCurrentThread();
        }
    }
};

// The first listener joins the thread from its ending hook and lets the main thread
// delete it; the second holds its own ending call for up to 0.5 s, until it hears of
// a "destroyed". The deletion waits for the ending's last call: every listener hears
// started, then the ending, then destroyed, one call at a time, and the second's
// hold runs out. The deletion told "destroyed" to both while the second was still
// in its ending call (or had not been told it yet), and the two walks raced on the
// thread's course.
TEST(ThreadConcurrency, DeletionOnAnotherThreadAfterTheHooksJoinWaitsForTheEnding)
{
    struct Row
    {
        const char* name;
        bool terminate;
        const char* ending;
    };
    const Row rows[] = {
        {"Finished", false, "finished"},
        {"Terminated", true, "terminated"},
    };
    struct Calls
    {
        std::mutex mutex;
        std::condition_variable changed;
        std::vector<std::string> told;  // each call as it begins
        std::vector<std::string> overlaps;
        std::string inProgress;
        bool joined = false;
        bool joinDone = false;
        bool destroyed = false;

        void Begin(const std::string& call)
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (!inProgress.empty())
                overlaps.push_back(call + " during " + inProgress);
            inProgress = call;
            told.push_back(call);
        }
        void End()
        {
            std::lock_guard<std::mutex> lock(mutex);
            inProgress.clear();
        }
    };
    struct Joining : CVUThread::Listener
    {
        explicit Joining(Calls& c) : calls(c) {}
        void OnThreadStarted(CVUThread*) override { calls.Begin("joining started"), calls.End(); }
        void OnThreadFinished(CVUThread* thread) override { End("joining finished", thread); }
        void OnThreadTerminated(CVUThread* thread) override { End("joining terminated", thread); }
        void OnThreadDestroyed(CVUThread*) override
        {
            calls.Begin("joining destroyed");
            {
                std::lock_guard<std::mutex> lock(calls.mutex);
                calls.destroyed = true;
                calls.changed.notify_all();
            }
            calls.End();
        }
        void End(const char* call, CVUThread* thread)
        {
            calls.Begin(call);
            const bool joined = thread->Join();
            {
                std::lock_guard<std::mutex> lock(calls.mutex);
                calls.joined = joined;
                calls.joinDone = true;
                calls.changed.notify_all();
            }
            calls.End();
        }
        Calls& calls;
    };
    struct Holding : CVUThread::Listener
    {
        explicit Holding(Calls& c) : calls(c) {}
        void OnThreadStarted(CVUThread*) override { calls.Begin("holding started"), calls.End(); }
        void OnThreadFinished(CVUThread*) override { Hold("holding finished"); }
        void OnThreadTerminated(CVUThread*) override { Hold("holding terminated"); }
        void OnThreadDestroyed(CVUThread*) override { calls.Begin("holding destroyed"), calls.End(); }
        void Hold(const char* call)
        {
            calls.Begin(call);
            {
                std::unique_lock<std::mutex> lock(calls.mutex);
                calls.changed.wait_for(lock, std::chrono::milliseconds(500), [this] { return calls.destroyed; });
            }
            calls.End();
        }
        Calls& calls;
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        Calls calls;
        Joining joining(calls);
        Holding holding(calls);
        CStderrCapture capture;  // the cancelled thread's warning
        CJoinedByItsHookThread* thread = new CJoinedByItsHookThread;
        if (!row.terminate)
            thread->DisableTermination();  // the run returns at once
        ASSERT_TRUE(thread->AddThreadListener(&joining));
        ASSERT_TRUE(thread->AddThreadListener(&holding));
        ASSERT_TRUE(thread->StartThread(CVUThread::VU_START_TYPE_WAIT_UNTIL_RUNNING));
        if (row.terminate)
            thread->Terminate();
        {
            std::unique_lock<std::mutex> lock(calls.mutex);
            ASSERT_TRUE(calls.changed.wait_for(lock, std::chrono::seconds(10), [&] { return calls.joinDone; }));
            ASSERT_TRUE(calls.joined);
        }
        delete thread;
        capture.Finish();
        const std::string ending = row.ending;
        EXPECT_EQ(std::vector<std::string>({"joining started", "holding started", "joining " + ending,
                                            "holding " + ending, "joining destroyed", "holding destroyed"}),
                  calls.told);
        EXPECT_EQ(std::vector<std::string>(), calls.overlaps);
    }
}

// 16 threads, one after the other, each joined and deleted by its own finished hook
// on the thread itself: each operating-system thread is detached by the deletion
// and reclaims itself when it ends, its stack going back to the C library, which
// hands it to the next thread. They run on at most two stacks; unreclaimed, each
// thread kept its own, and each new one needed another.
TEST(ThreadConcurrency, ThreadsDeletedByTheirFinishedHooksLeaveNoSystemThreadBehind)
{
    struct Deleting : CVUThread::Listener
    {
        void OnThreadStarted(CVUThread*) override
        {
            const int descriptor = OwnThreadEndDescriptor();
            void* stack = OwnStack();
            std::lock_guard<std::mutex> lock(mutex);
            endOfThread = descriptor;
            ownStack = stack;
        }
        void OnThreadFinished(CVUThread* thread) override
        {
            const bool joinedHere = thread->Join();
            delete thread;
            std::lock_guard<std::mutex> lock(mutex);
            joined = joinedHere;
            deleted = true;
            changed.notify_all();
        }
        std::mutex mutex;
        std::condition_variable changed;
        int endOfThread = -1;
        void* ownStack = nullptr;
        bool joined = false;
        bool deleted = false;
    };
    std::set<void*> stacks;
    for (int i = 0; i < 16; ++i)
    {
        SCOPED_TRACE(i);
        Deleting listener;
        CFunctionThread* thread = new CFunctionThread("SelfDeleted", nullptr);
        ASSERT_TRUE(thread->SetStackSize(SELF_DELETED_STACK_SIZE));
        ASSERT_TRUE(thread->AddThreadListener(&listener));
        ASSERT_TRUE(thread->StartThread(CVUThread::VU_START_TYPE_NO_WAIT));
        std::unique_lock<std::mutex> lock(listener.mutex);
        ASSERT_TRUE(listener.changed.wait_for(lock, std::chrono::seconds(10), [&] { return listener.deleted; }));
        EXPECT_TRUE(listener.joined);
        ASSERT_NE(nullptr, listener.ownStack);
        stacks.insert(listener.ownStack);
        // A reclaimed stack is back with the C library once its thread has ended.
        ASSERT_TRUE(WaitForThreadEnd(listener.endOfThread, 10000));
    }
    EXPECT_GE(2u, stacks.size());
}

// A thread restarts itself from its finished hook, on the ending thread, until it
// has run 24 times. Each restart reclaims the operating-system thread of the run
// that restarts (it cannot join itself). Each hook first waits for the end of the
// run before its own, so at most two runs' threads live at once, and a reclaimed
// stack serves the next run: the runs lie on at most two stacks (told apart by
// address, as the ThreadSanitizer raises every stack's size), where every run left
// its own behind. A start that waits for the new run releases the ending's hold of the thread's lock
// meanwhile (the new run needs it). A join from another thread waits across the
// restarts for the last run; the last run's own hook may join and delete the thread.
TEST(ThreadConcurrency, ThreadRestartedFromItsFinishedHookLeavesNoSystemThreadBehind)
{
    struct Row
    {
        const char* name;
        CVUThread::VU_START_TYPE type;
        bool lastHookDeletes;
    };
    const Row rows[] = {
        {"NoWait", CVUThread::VU_START_TYPE_NO_WAIT, false},
        {"WaitUntilRunning", CVUThread::VU_START_TYPE_WAIT_UNTIL_RUNNING, false},
        {"LastHookJoinsAndDeletes", CVUThread::VU_START_TYPE_WAIT_UNTIL_RUNNING, true},
    };
    static const int RUNS = 24;
    struct Restarting : CVUThread::Listener
    {
        void OnThreadStarted(CVUThread*) override
        {
            const int descriptor = OwnThreadEndDescriptor();
            void* stack = OwnStack();
            std::lock_guard<std::mutex> lock(mutex);
            ++starts;
            stacks.insert(stack);
            endOfPrevious = endOfCurrent;
            endOfCurrent = descriptor;
        }
        void OnThreadFinished(CVUThread* thread) override
        {
            int ended;
            int previous;
            {
                std::lock_guard<std::mutex> lock(mutex);
                ended = ++ends;
                previous = endOfPrevious;
                endOfPrevious = -1;
            }
            if (ended < RUNS)
            {
                // The run before this one has released the thread's lock: it ends.
                const bool previousEnded = previous < 0 ? ended == 1 : WaitForThreadEnd(previous, 10000);
                const bool started = thread->StartThread(type);
                std::lock_guard<std::mutex> lock(mutex);
                restarts += started ? 1 : 0;
                previousEnds += previousEnded ? 1 : 0;
                return;
            }
            // The run before this one ends too. Left ending (descheduled in its
            // exit, at a high load), its stack came back to the C library in the
            // middle of the next row, which handed it to that row's next run: a
            // third stack there.
            if (previous >= 0)
                WaitForThreadEnd(previous, 10000);
            bool joinedHere = false;
            if (lastHookDeletes)
            {
                joinedHere = thread->Join();
                delete thread;
            }
            std::lock_guard<std::mutex> lock(mutex);
            joined = joinedHere;
            done = true;
            changed.notify_all();
        }
        void OnThreadDestroyed(CVUThread*) override
        {
            std::lock_guard<std::mutex> lock(mutex);
            ++destroyed;
        }
        CVUThread::VU_START_TYPE type = CVUThread::VU_START_TYPE_NO_WAIT;
        bool lastHookDeletes = false;
        std::mutex mutex;
        std::condition_variable changed;
        int starts = 0;
        int ends = 0;
        int restarts = 0;
        int destroyed = 0;
        bool joined = false;
        bool done = false;
        int endOfPrevious = -1;
        int endOfCurrent = -1;
        int previousEnds = 0;  // restarts made after the end of the run before
        std::set<void*> stacks;  // where each run's stack lay
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // Both are left behind when the restarts hang: their thread is stuck.
        std::unique_ptr<Restarting> listener(new Restarting);
        listener->type = row.type;
        listener->lastHookDeletes = row.lastHookDeletes;
        std::unique_ptr<CFunctionThread> thread(new CFunctionThread("Restarting", nullptr));
        ASSERT_TRUE(thread->SetStackSize(RESTARTED_STACK_SIZE));
        ASSERT_TRUE(thread->AddThreadListener(listener.get()));
        CStderrCapture capture;  // the join's message
        ASSERT_TRUE(thread->StartThread(CVUThread::VU_START_TYPE_WAIT_UNTIL_RUNNING));
        CFunctionThread* target = row.lastHookDeletes ? thread.release() : thread.get();
        // A join from another thread while the restarts go on; not when the last
        // hook deletes the thread, which a join in progress would outlive.
        std::atomic<int> endsSeenByJoin(-1);
        std::thread joiner;
        if (!row.lastHookDeletes)
            joiner = std::thread([&] {
                if (target->Join())
                {
                    std::lock_guard<std::mutex> lock(listener->mutex);
                    endsSeenByJoin = listener->ends;
                }
            });
        {
            std::unique_lock<std::mutex> lock(listener->mutex);
            if (!listener->changed.wait_for(lock, std::chrono::seconds(10), [&] { return listener->done; }))
            {
                lock.release();
                if (joiner.joinable())
                    joiner.detach();
                thread.release();
                listener.release();
                FAIL() << "the restarts hang";
            }
        }
        if (joiner.joinable())
        {
            joiner.join();
            EXPECT_EQ(RUNS, endsSeenByJoin.load());  // the join waited for the last run
            EXPECT_FALSE(thread->IsRunning());
            EXPECT_TRUE(thread->Join());
            thread.reset();
        }
        capture.Finish();
        std::lock_guard<std::mutex> lock(listener->mutex);
        EXPECT_EQ(RUNS, listener->starts);
        EXPECT_EQ(RUNS, listener->ends);
        EXPECT_EQ(RUNS - 1, listener->restarts);
        EXPECT_EQ(1, listener->destroyed);
        EXPECT_EQ(row.lastHookDeletes, listener->joined);
        EXPECT_EQ(RUNS - 1, listener->previousEnds);
        EXPECT_EQ(0u, listener->stacks.count(nullptr));
        EXPECT_GE(2u, listener->stacks.size());
        WaitForThreadEnd(listener->endOfCurrent, 10000);
    }
}

// A thread restarted from its finished or terminated hook runs like any started
// thread: it tells its start, runs, reports its identity, can be terminated and
// joined. The hook that restarted it may terminate it at once, or wait for its start
// in other ways, without holding the new run off; it cannot join it (it would wait
// for a run it holds off), and is told so.
TEST(ThreadConcurrency, ThreadRestartedFromItsEndingHookRunsLikeAnyStartedThread)
{
    struct Row
    {
        const char* name;
        bool terminateFirst;  // else the first run returns by itself
        CVUThread::VU_START_TYPE type;
        const char* then;  // what the hook does after the restart
        const char* firstEnd;
    };
    const Row rows[] = {
        {"FinishedRestartsAtOnce", false, CVUThread::VU_START_TYPE_NO_WAIT, "", "finished"},
        {"TerminatedRestartsAndWaits", true, CVUThread::VU_START_TYPE_WAIT_UNTIL_RUNNING, "", "terminated"},
        {"RestartsThenRenames", false, CVUThread::VU_START_TYPE_NO_WAIT, "rename", "finished"},
        {"RestartsThenTerminates", false, CVUThread::VU_START_TYPE_NO_WAIT, "terminate", "finished"},
        {"RestartsThenJoins", true, CVUThread::VU_START_TYPE_NO_WAIT, "join", "terminated"},
    };
    struct Restarting : CVUThread::Listener
    {
        void OnThreadStarted(CVUThread*) override { Add("started", CVUThread::GetCurrentThreadId()); }
        void OnThreadTerminated(CVUThread* thread) override { End("terminated", thread); }
        void OnThreadFinished(CVUThread* thread) override { End("finished", thread); }
        void End(const char* event, CVUThread* thread)
        {
            if (Add(event, CVUThreadHandle()) > 2)
                return;
            thread->EnableTermination();
            restarted = thread->StartThread(row->type);
            const std::string then = row->then;
            if (then == "rename")
                thread->SetName("Renamed");
            else if (then == "terminate")
                thread->Terminate();
            else if (then == "join")
                joinedFromHook = thread->Join();
        }
        size_t Add(const char* event, const CVUThreadHandle& id)
        {
            std::lock_guard<std::mutex> lock(mutex);
            events.push_back(event);
            if (strcmp(event, "started") == 0)
                lastStarted = id;
            changed.notify_all();
            return events.size();
        }
        const Row* row = nullptr;
        std::mutex mutex;
        std::condition_variable changed;
        std::vector<std::string> events;
        CVUThreadHandle lastStarted;
        bool restarted = false;
        bool joinedFromHook = true;
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        std::unique_ptr<Restarting> listener(new Restarting);
        listener->row = &row;
        // Cancelled at a cancellation point of its own, as a blocking call would hide
        // the ending's synchronisation from the race detector.
        std::unique_ptr<CFunctionThread> thread(new CFunctionThread("Restarted", [](CFunctionThread& self) {
            while (self.IsTerminationEnabled())
            {
                pthread_testcancel();
                CVUThread::YieldCurrentThread();
            }
        }));
        if (!row.terminateFirst)
            thread->DisableTermination();  // the first run returns at once
        ASSERT_TRUE(thread->AddThreadListener(listener.get()));
        CStderrCapture capture;  // the cancelled runs' warnings, the join's messages
        ASSERT_TRUE(thread->StartThread(CVUThread::VU_START_TYPE_WAIT_UNTIL_RUNNING));
        if (row.terminateFirst)
            thread->Terminate();
        const size_t expected = std::string(row.then) == "terminate" ? 4 : 3;
        {
            std::unique_lock<std::mutex> lock(listener->mutex);
            if (!listener->changed.wait_for(lock, std::chrono::seconds(10),
                                            [&] { return listener->events.size() >= expected; }))
            {
                lock.release();
                thread.release();
                listener.release();
                FAIL() << "the restart hangs";
            }
        }
        if (expected == 3)
        {
            EXPECT_TRUE(thread->IsRunning());
            EXPECT_FALSE(thread->IsTerminationRequested());
            CVUThreadHandle lastStarted;
            {
                std::lock_guard<std::mutex> lock(listener->mutex);
                lastStarted = listener->lastStarted;
            }
            EXPECT_TRUE(thread->GetThreadId() == lastStarted);
            thread->Terminate();
        }
        if (!thread->Join(10000))
        {
            thread.release();
            listener.release();
            FAIL() << "the restarted run hangs";
        }
        EXPECT_FALSE(thread->IsRunning());
        if (std::string(row.then) == "rename")
        {
            EXPECT_EQ("Renamed", std::string(thread->GetName().GetData()));
        }
        const std::string text = capture.Finish();
        std::lock_guard<std::mutex> lock(listener->mutex);
        EXPECT_EQ(std::vector<std::string>({"started", row.firstEnd, "started", "terminated"}), listener->events);
        EXPECT_TRUE(listener->restarted);
        if (std::string(row.then) == "join")
        {
            EXPECT_FALSE(listener->joinedFromHook);
            EXPECT_NE(std::string::npos, text.find("Cannot join 'Restarted' (0x")) << text;
        }
    }
}

// A started hook that terminates its own thread: the termination takes effect in the
// run, at its first cancellation point, and not at one met further in the hooks,
// which run with the thread's lock held (any output is such a point). It cut the
// hooks short there and the thread ended holding its lock: every later call on the
// thread waited for ever.
TEST(ThreadConcurrency, StartedHookThatTerminatesItsThreadEndsTheRunNotTheHooks)
{
    struct Terminating : CVUThread::Listener
    {
        void OnThreadStarted(CVUThread* thread) override
        {
            thread->Terminate();
            pthread_testcancel();
            std::lock_guard<std::mutex> lock(mutex);
            events.push_back("started");
        }
        void OnThreadTerminated(CVUThread*) override
        {
            std::lock_guard<std::mutex> lock(mutex);
            events.push_back("terminated");
        }
        std::mutex mutex;
        std::vector<std::string> events;
    };
    std::unique_ptr<Terminating> listener(new Terminating);
    std::atomic<bool> ran(false);
    std::unique_ptr<CFunctionThread> thread(new CFunctionThread("Terminating", [&](CFunctionThread&) {
        ran = true;
        for (;;)
            pthread_testcancel();
    }));
    ASSERT_TRUE(thread->AddThreadListener(listener.get()));
    CStderrCapture capture;  // the cancelled run's warning
    ASSERT_TRUE(thread->StartThread(CVUThread::VU_START_TYPE_NO_WAIT));
    if (!JoinedWithinTenSeconds(thread.get()))
    {
        thread.release();
        listener.release();
        FAIL() << "the thread ended holding its lock";
    }
    capture.Finish();
    EXPECT_TRUE(ran.load());
    std::lock_guard<std::mutex> lock(listener->mutex);
    EXPECT_EQ(std::vector<std::string>({"started", "terminated"}), listener->events);
}

// The started hook of a run that an ending hook started, waiting for it, removes the
// listener whose hook did: the removal does not wait for that call, which returns only
// once the started hooks have. It waited for it, and both waited forever.
TEST(ThreadConcurrency, StartedHookMayRemoveTheListenerThatRestartedTheThread)
{
    struct Restarting : CVUThread::Listener
    {
        void OnThreadStarted(CVUThread* thread) override
        {
            if (++starts == 2)
                thread->RemoveThreadListener(this);
        }
        void OnThreadFinished(CVUThread* thread) override
        {
            if (++ends == 1)
                restarted = thread->StartThread(CVUThread::VU_START_TYPE_WAIT_UNTIL_RUNNING);
        }
        std::atomic<int> starts{0};
        std::atomic<int> ends{0};
        std::atomic<bool> restarted{false};
    };
    std::unique_ptr<Restarting> listener(new Restarting);
    std::unique_ptr<CFunctionThread> thread(new CFunctionThread("Removing", nullptr));
    ASSERT_TRUE(thread->AddThreadListener(listener.get()));
    CStderrCapture capture;  // the join's message
    ASSERT_TRUE(thread->StartThread(CVUThread::VU_START_TYPE_WAIT_UNTIL_RUNNING));
    if (!JoinedWithinTenSeconds(thread.get()))
    {
        thread.release();
        listener.release();
        FAIL() << "the restart hangs";
    }
    capture.Finish();
    EXPECT_TRUE(listener->restarted.load());
    EXPECT_EQ(2, listener->starts.load());
    EXPECT_EQ(1, listener->ends.load());  // removed before the second ending
}

// The same listener removed from another thread during the second run's started
// hooks: that removal waits for the restarting call as for any call in progress, and
// returns once the call has (the caller may then destroy the listener).
TEST(ThreadConcurrency, RemovalFromAnotherThreadWaitsForTheRestartingCall)
{
    struct Restarting : CVUThread::Listener
    {
        void OnThreadFinished(CVUThread* thread) override
        {
            if (++ends == 1)
                thread->StartThread(CVUThread::VU_START_TYPE_WAIT_UNTIL_RUNNING);
        }
        std::atomic<int> ends{0};
    } restarting;
    HoldingListener holding(2);
    CFunctionThread thread("Removed", nullptr);
    ASSERT_TRUE(thread.AddThreadListener(&restarting));
    ASSERT_TRUE(thread.AddThreadListener(&holding));
    ASSERT_TRUE(thread.StartThread(CVUThread::VU_START_TYPE_WAIT_UNTIL_RUNNING));
    ASSERT_TRUE(holding.WaitUntilHeld());
    EXPECT_TRUE(thread.RemoveThreadListener(&restarting));
    holding.Removed();
    CStderrCapture capture;  // the join's message
    EXPECT_TRUE(thread.Join());
    capture.Finish();
    std::lock_guard<std::mutex> lock(holding.mutex);
    EXPECT_FALSE(holding.removedDuringCall);
    EXPECT_EQ(1, restarting.ends.load());
}

// Threads each join another of them, in a ring, and delete it when the join
// succeeds: from their finished hooks (two that join each other, or three), or one
// from its run while the other's finished hook joins it. Each joins only once all
// have come to their join, so that every ending holds its thread's lock while the
// others' hooks join it, and every join waits for the next. The join that would
// close the ring is refused with an error, whichever it is; the others return once
// the refused one's thread has gone on, and delete the thread they joined. Only the
// refused join's target is left, for the test to join and delete; before, every
// join waited for ever.
TEST(ThreadConcurrency, JoinsThatWouldWaitForEachOtherInARingRefuseTheOneClosingIt)
{
    struct Row
    {
        const char* name;
        int members;
        bool lastJoinsFromItsRun;
    };
    const Row rows[] = {
        {"TwoFinishedHooks", 2, false},
        {"ThreeFinishedHooks", 3, false},
        {"AFinishedHookAndARun", 2, true},
    };
    struct Ring
    {
        std::mutex mutex;
        std::condition_variable changed;
        int arrived = 0;
        int done = 0;
        int members = 0;
    };
    struct Member : CVUThread::Listener
    {
        void OnThreadFinished(CVUThread*) override
        {
            if (!fromRun)
                JoinAndDelete();
        }
        void JoinAndDelete()
        {
            {
                std::unique_lock<std::mutex> lock(ring->mutex);
                ++ring->arrived;
                ring->changed.notify_all();
                ring->changed.wait(lock, [&] { return ring->arrived == ring->members; });
            }
            const bool joined = target->Join();
            if (joined)
                delete target;
            std::lock_guard<std::mutex> lock(ring->mutex);
            refused = !joined;
            ++ring->done;
            ring->changed.notify_all();
        }
        Ring* ring = nullptr;
        CVUThread* target = nullptr;
        bool fromRun = false;
        bool refused = false;
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        for (int round = 0; round < 10; ++round)
        {
            std::unique_ptr<Ring> owned(new Ring());
            Ring& ring = *owned;
            ring.members = row.members;
            std::vector<std::unique_ptr<Member>> members;
            std::vector<CVUThread*> threads;
            const char* const names[] = {"RingA", "RingB", "RingC"};
            for (int m = 0; m < row.members; ++m)
            {
                members.emplace_back(new Member());
                Member* member = members.back().get();
                member->ring = &ring;
                member->fromRun = row.lastJoinsFromItsRun && m == row.members - 1;
                threads.push_back(new CFunctionThread(names[m], [member](CFunctionThread&) {
                    if (member->fromRun)
                        member->JoinAndDelete();
                }));
            }
            for (int m = 0; m < row.members; ++m)
            {
                members[m]->target = threads[(m + 1) % row.members];
                ASSERT_TRUE(threads[m]->AddThreadListener(members[m].get()));
            }
            CStderrCapture capture;
            for (CVUThread* thread : threads)
                ASSERT_TRUE(thread->StartThread(CVUThread::VU_START_TYPE_NO_WAIT));
            {
                std::unique_lock<std::mutex> lock(ring.mutex);
                if (!ring.changed.wait_for(lock, std::chrono::seconds(10), [&] { return ring.done == row.members; }))
                {
                    // The threads hold each other: they and their listeners are left as they are.
                    for (std::unique_ptr<Member>& member : members)
                        member.release();
                    owned.release();
                    capture.Finish();
                    FAIL() << "the joins of the ring wait for each other";
                }
            }
            int refused = -1;
            for (int m = 0; m < row.members; ++m)
            {
                if (members[m]->refused)
                {
                    EXPECT_EQ(-1, refused) << "a second join refused";
                    refused = m;
                }
            }
            ASSERT_NE(-1, refused);
            CVUThread* left = threads[(refused + 1) % row.members];
            EXPECT_TRUE(left->Join());
            delete left;
            const std::string text = capture.Finish();
            const std::string expected = std::string("Cannot join '") + names[(refused + 1) % row.members] + "'";
            EXPECT_NE(std::string::npos, text.find(expected)) << text;
            EXPECT_EQ(text.find("Cannot join"), text.rfind("Cannot join")) << text;
        }
    }
}
