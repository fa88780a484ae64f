#include <gtest/gtest.h>

#include "event/VuEventDispatcherThread.h"
#include "signal/VuSignal.h"

#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

// A handler's destructor holds the locks of all the signals it is connected to at
// once - one per delivery still queued for it - which can exceed the 64 locks that
// ThreadSanitizer's deadlock detector tracks per thread. Races are still detected;
// a deadlock or livelock shows as the time-out below.
extern "C" const char* __tsan_default_options()
{
    return "detect_deadlocks=0";
}

namespace
{
std::atomic<long> g_calls(0);

// Slots touch nothing of the handler: other threads destroy handlers at any time.
struct Target : public CVUSignalHandler
{
    void OnNone() { ++g_calls; }
    void OnInt(int) { ++g_calls; }
};

struct StableTarget : public CVUSignalHandler
{
    std::atomic<long> calls{0};
    void OnInt(int) { ++calls; }
};

// Runs the body on its own thread; a run that has not ended within the limit
// means a deadlock or livelock of the locking protocol.
void RunWithTimeout(const std::function<void()>& body, int seconds)
{
    std::packaged_task<void()> task(body);
    std::future<void> done = task.get_future();
    std::thread runner(std::move(task));
    if (done.wait_for(std::chrono::seconds(seconds)) != std::future_status::ready)
    {
        fprintf(stderr, "Signal stress run did not end within %d s: deadlock or livelock\n", seconds);
        fflush(stderr);
        std::_Exit(1);
    }
    runner.join();
}

// A thread object with an empty run, alone in a page of memory of its own (one at
// a time), so that a test can make the next read of the object stop its reader.
// Deleted, it leaves the page as the object left it.
class CPagedThread : public CVUThread
{
public:
    CPagedThread() : CVUThread("Paged") {}
    void Run() override {}

    static void* operator new(size_t size)
    {
        if (size > Size() || s_bInUse)
            throw std::bad_alloc();
        if (s_pPage == nullptr)
        {
            void* page = mmap(nullptr, Size(), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            if (page == MAP_FAILED)
                throw std::bad_alloc();
            s_pPage = page;
        }
        s_bInUse = true;
        return s_pPage;
    }
    static void operator delete(void*) { s_bInUse = false; }

    static void* Page() { return s_pPage; }
    static size_t Size() { return static_cast<size_t>(sysconf(_SC_PAGESIZE)); }

private:
    inline static void* s_pPage = nullptr;
    inline static bool s_bInUse = false;
};

// Stops the threads that read the page of the CPagedThread while it is armed:
// each waits in the fault handler, at that read, until released, and then makes
// the read again (the page is readable by then).
class CReadTrap
{
public:
    CReadTrap()
    {
        m_bReady = pipe(s_release) == 0;
        struct sigaction action = {};
        action.sa_sigaction = &CReadTrap::OnFault;
        action.sa_flags = SA_SIGINFO;
        sigemptyset(&action.sa_mask);
        m_bReady = m_bReady && sigaction(SIGSEGV, &action, &s_previous) == 0;
    }
    ~CReadTrap()
    {
        sigaction(SIGSEGV, &s_previous, nullptr);
        close(s_release[0]);
        close(s_release[1]);
    }
    bool IsReady() const { return m_bReady; }
    // Arms the page, lets the readers go and returns once the given number of
    // them stand at a read of it, the page readable again.
    void Catch(int count, const std::function<void()>& go)
    {
        const long target = s_standing.load() + count;
        mprotect(CPagedThread::Page(), CPagedThread::Size(), PROT_NONE);
        if (go)
            go();
        while (s_standing.load() < target)
            std::this_thread::yield();
        mprotect(CPagedThread::Page(), CPagedThread::Size(), PROT_READ | PROT_WRITE);
    }
    void Release(int count)
    {
        const char byte = 0;
        for (int i = 0; i < count; ++i)
        {
            while (write(s_release[1], &byte, 1) < 0 && errno == EINTR)
            {
            }
        }
    }

private:
    static void OnFault(int signal, siginfo_t* info, void* context)
    {
        const char* address = static_cast<const char*>(info->si_addr);
        const char* page = static_cast<const char*>(CPagedThread::Page());
        if (page == nullptr || address < page || address >= page + CPagedThread::Size())
        {
            // Not a read of the page: the fault is handled as before.
            sigaction(SIGSEGV, &s_previous, nullptr);
            if ((s_previous.sa_flags & SA_SIGINFO) != 0 && s_previous.sa_sigaction != nullptr)
                s_previous.sa_sigaction(signal, info, context);
            return;
        }
        const int saved = errno;
        ++s_standing;
        char byte;
        while (read(s_release[0], &byte, 1) < 0 && errno == EINTR)
        {
        }
        errno = saved;
    }
    inline static std::atomic<long> s_standing{0};
    inline static int s_release[2] = {-1, -1};
    inline static struct sigaction s_previous = {};
    bool m_bReady = false;
};

// The deletion of a thread object on some thread, watched from another.
class CWatchedDeletion
{
public:
    // Deletes the object on the calling thread, joining it first when asked.
    void Run(CVUThread* thread, bool join)
    {
        m_thread = static_cast<pid_t>(syscall(SYS_gettid));
        if (join)
            thread->Join();
        delete thread;
        m_bDone = true;
    }
    bool IsDone() const { return m_bDone.load(); }
    // Until the deletion has ended, or waits (for a lock, say).
    void WaitUntilDoneOrWaiting() const
    {
        while (!m_bDone.load() && (m_thread.load() == 0 || !IsSleeping(m_thread.load())))
            std::this_thread::yield();
    }
    void WaitUntilDone() const
    {
        while (!m_bDone.load())
            std::this_thread::yield();
    }

private:
    // Whether the thread of the given system identity sleeps.
    static bool IsSleeping(pid_t tid)
    {
        char path[64];
        snprintf(path, sizeof(path), "/proc/self/task/%d/stat", static_cast<int>(tid));
        const int descriptor = open(path, O_RDONLY);
        if (descriptor < 0)
            return false;
        char line[512];
        const ssize_t size = read(descriptor, line, sizeof(line) - 1);
        close(descriptor);
        if (size <= 0)
            return false;
        line[size] = '\0';
        const char* end = strrchr(line, ')');
        return end != nullptr && end[1] == ' ' && end[2] == 'S';
    }

    std::atomic<pid_t> m_thread{0};
    std::atomic<bool> m_bDone{false};
};
}  // namespace

TEST(SignalConcurrency, EmittersWhileOthersConnectDisconnectAndDestroyHandlers)
{
    // Four threads emit while two workers create handlers, connect them, disconnect
    // them in every way and destroy them. A worker's handlers live on the worker's
    // thread: their automatic and queued deliveries wait in the worker's own
    // dispatcher and run when the worker processes it, so no slot runs while its
    // handler is destroyed; direct connections to them are removed before their
    // destruction, as the engine's rule for cross-thread destruction asks.
    RunWithTimeout(
        []() {
            const int signalCount = 4;
            std::vector<CVUSignal<int>*> signals;
            std::vector<Target*> permanent;
            for (int i = 0; i < signalCount; ++i)
            {
                signals.push_back(new CVUSignal<int>());
                permanent.push_back(new Target());
                signals[i]->Connect(*permanent[i], &Target::OnInt, VU_CONNECTION_DIRECT);
            }
            std::atomic<int> workersLeft(2);
            std::vector<std::thread> threads;
            for (int e = 0; e < 4; ++e)
            {
                threads.emplace_back([&, e]() {
                    for (int i = 0; i < 500 || workersLeft.load() > 0; ++i)
                    {
                        (*signals[(i + e) % signalCount])(i);
                        // Paced, so that a destroyed handler's pending deliveries
                        // (whose private signals its destructor locks all at once)
                        // stay few.
                        std::this_thread::sleep_for(std::chrono::microseconds(200));
                    }
                });
            }
            for (int w = 0; w < 2; ++w)
            {
                threads.emplace_back([&, w]() {
                    CVUSharedPtr<CVUEventDispatcher> own(new CVUEventDispatcher());
                    CVUEventDispatcher::SetDispatcher(CVUThread::GetCurrentThreadId(), own);
                    for (int i = 0; i < 150; ++i)
                    {
                        Target* target = new Target();
                        CVUSignal<int>& a = *signals[(i + w) % signalCount];
                        CVUSignal<int>& b = *signals[(i + w + 1) % signalCount];
                        a.Connect(*target, &Target::OnInt, VU_CONNECTION_AUTOMATIC);
                        b.Connect(*target, &Target::OnNone, VU_CONNECTION_QUEUED);
                        if (i % 3 == 0)
                        {
                            b.Connect(*target, &Target::OnInt, VU_CONNECTION_DIRECT);
                        }
                        own->ProcessAllEvents();
                        switch (i % 6)
                        {
                            case 0:
                                b.Disconnect(*target, &Target::OnInt);
                                break;
                            case 1:
                                a.Disconnect(*target, &Target::OnInt);
                                break;
                            case 3:
                                target->DisconnectAll();
                                break;
                            case 4:
                                b.Disconnect(*target);
                                break;
                            default:
                                break;
                        }
                        own->ProcessAllEvents();
                        // Destroyed while still connected (queued connections and
                        // the private signals of deliveries still pending).
                        delete target;
                    }
                    --workersLeft;
                    own->ProcessAllEvents();  // deliveries to destroyed handlers call nothing
                    CVUEventDispatcher::RemoveDispatcher(CVUThread::GetCurrentThreadId());
                });
            }
            for (std::thread& thread : threads)
            {
                thread.join();
            }
            for (int i = 0; i < signalCount; ++i)
            {
                EXPECT_TRUE(signals[i]->IsConnected(*permanent[i]));
                delete signals[i];
                EXPECT_FALSE(permanent[i]->IsConnected());
                delete permanent[i];
            }
        },
        120);
    EXPECT_GT(g_calls.load(), 0);
}

TEST(SignalConcurrency, QueuedAndBlockingEmittersOnFourThreads)
{
    RunWithTimeout(
        []() {
            CVUEventDispatcherThread receiverThread("Receiver", (VU_PRIORITY)5, 0x20000);
            ASSERT_TRUE(receiverThread.StartThread((CVUThread::VU_START_TYPE)1));
            receiverThread.GetEventDispatcher()->WaitUntilEventQueueRunning();
            StableTarget queued, blocking;
            queued.MoveToThread(&receiverThread);
            blocking.MoveToThread(&receiverThread);
            CVUSignal<int> signal;
            signal.Connect(queued, &StableTarget::OnInt, VU_CONNECTION_AUTOMATIC);
            signal.Connect(blocking, &StableTarget::OnInt, VU_CONNECTION_BLOCKING_QUEUED);
            const int perThread = 200;
            std::vector<std::thread> emitters;
            for (int e = 0; e < 4; ++e)
            {
                emitters.emplace_back([&]() {
                    for (int i = 0; i < perThread; ++i)
                    {
                        signal(i);
                    }
                });
            }
            for (std::thread& emitter : emitters)
            {
                emitter.join();
            }
            // Every blocking delivery ran before its emission returned.
            EXPECT_EQ(4 * perThread, blocking.calls.load());
            receiverThread.GetEventDispatcher()->Exit(true, true);
            EXPECT_EQ(4 * perThread, queued.calls.load());
            queued.MoveToThread(nullptr);
            blocking.MoveToThread(nullptr);
        },
        120);
}

TEST(SignalConcurrency, BlockingEmitterIsReleasedWhenTheDispatcherDies)
{
    RunWithTimeout(
        []() {
            for (int round = 0; round < 10; ++round)
            {
                CVUSharedPtr<CVUEventDispatcher> idle(new CVUEventDispatcher());
                CVUThreadHandle otherThread;
                std::thread other([&]() { otherThread = CVUThread::GetCurrentThreadId(); });
                other.join();
                CVUEventDispatcher::SetDispatcher(otherThread, idle);
                StableTarget target;
                target.SetThreadAffinity(otherThread);
                CVUSignal<int> signal;
                signal.Connect(target, &StableTarget::OnInt, VU_CONNECTION_BLOCKING_QUEUED);
                std::thread killer([&]() {
                    while (idle->GetEventCount() == 0)
                    {
                        std::this_thread::yield();
                    }
                    CVUEventDispatcher::RemoveDispatcher(otherThread);
                    idle.Reset();  // the last reference: queued events die with it
                });
                signal(round);
                killer.join();
                EXPECT_EQ(0, target.calls.load());
            }
        },
        60);
}

TEST(SignalConcurrency, AffinityChangesWhileEmitting)
{
    // One thread emits while another moves the receiver between the emitting thread,
    // a dispatcher thread and no thread at all. Every emission reaches the slot once:
    // at once, on the dispatcher thread, or through the default dispatcher.
    RunWithTimeout(
        []() {
            CVUEventDispatcherThread receiverThread("Receiver", (VU_PRIORITY)5, 0x20000);
            ASSERT_TRUE(receiverThread.StartThread((CVUThread::VU_START_TYPE)1));
            receiverThread.GetEventDispatcher()->WaitUntilEventQueueRunning();
            CVUSharedPtr<CVUEventDispatcher> fallback(new CVUEventDispatcher());
            CVUEventDispatcher::SetDefaultDispatcher(fallback);
            StableTarget target;
            CVUSignal<int> signal;
            signal.Connect(target, &StableTarget::OnInt, VU_CONNECTION_AUTOMATIC);
            const int emissions = 2000;
            std::atomic<bool> emitting(true);
            CVUThreadHandle emitterThread;
            std::atomic<bool> known(false);
            std::thread emitter([&]() {
                emitterThread = CVUThread::GetCurrentThreadId();
                known = true;
                for (int i = 0; i < emissions; ++i)
                {
                    signal(i);
                }
                emitting = false;
            });
            while (!known.load())
            {
                std::this_thread::yield();
            }
            const CVUThreadHandle none;
            for (int i = 0; emitting.load(); ++i)
            {
                switch (i % 4)
                {
                    case 0:
                        target.SetThreadAffinity(emitterThread);
                        break;
                    case 1:
                        target.MoveToThread(&receiverThread);
                        break;
                    case 2:
                        target.SetThreadAffinity(none);
                        break;
                    default:
                        target.MoveToThread(nullptr);
                        break;
                }
            }
            emitter.join();
            target.MoveToThread(nullptr);
            receiverThread.GetEventDispatcher()->Exit(true, true);
            fallback->ProcessAllEvents();
            EXPECT_EQ(emissions, target.calls.load());
            CVUEventDispatcher::RemoveDefaultDispatcher();
        },
        120);
}

// A handler moved to a thread object is asked for its affinity on one thread while
// the thread object is deleted: by another thread, or by its own finished hook on
// the thread itself. The finished hook holds the ending, and with it the thread's
// lock, until the reader is inside a call: the reader must not wait for that lock
// (the object may be gone when it is granted) nor read the object once deleted,
// and the deletion from the hook must not wait for the reader. The run has
// finished, so every answer is the handler's own affinity.
TEST(SignalConcurrency, AffinityIsAskedWhileTheThreadObjectIsDeleted)
{
    struct Row
    {
        const char* name;
        bool deletedByItsHook;
    };
    const Row rows[] = {
        {"DeletedByAnotherThread", false},
        {"DeletedByItsFinishedHook", true},
    };
    class Quick : public CVUThread
    {
    public:
        Quick() : CVUThread("Quick") {}
        ~Quick() override { Join(); }
        void Run() override {}
    };
    struct Hold : CVUThread::Listener
    {
        void OnThreadFinished(CVUThread* thread) override
        {
            std::unique_lock<std::mutex> lock(mutex);
            ending = true;
            changed.notify_all();
            changed.wait(lock, [&] { return released; });
            if (!deleteHere)
                return;
            lock.unlock();
            thread->Join();
            delete thread;
            lock.lock();
            deleted = true;
            changed.notify_all();
        }
        void Release()
        {
            std::lock_guard<std::mutex> lock(mutex);
            released = true;
            changed.notify_all();
        }
        std::mutex mutex;
        std::condition_variable changed;
        bool deleteHere = false;
        bool ending = false;
        bool released = false;
        bool deleted = false;
    };
    RunWithTimeout(
        [&]() {
            const CVUThreadHandle here = CVUThread::GetCurrentThreadId();
            for (int round = 0; round < 20; ++round)
            {
                for (const Row& row : rows)
                {
                    SCOPED_TRACE(row.name);
                    CVUSignalHandler handler;
                    Hold hold;
                    hold.deleteHere = row.deletedByItsHook;
                    Quick* thread = new Quick();
                    handler.MoveToThread(thread);
                    ASSERT_TRUE(thread->AddThreadListener(&hold));
                    ASSERT_TRUE(thread->StartThread(CVUThread::VU_START_TYPE_NO_WAIT));
                    {
                        std::unique_lock<std::mutex> lock(hold.mutex);
                        hold.changed.wait(lock, [&] { return hold.ending; });
                    }
                    CVURecursiveMutex* handlerLock = handler.TryGetHandlerMutex();
                    ASSERT_NE(nullptr, handlerLock);
                    std::atomic<bool> reading(true);
                    std::atomic<long> reads(0);
                    std::atomic<long> foreign(0);
                    std::thread reader([&]() {
                        while (reading.load())
                        {
                            if (handler.GetThreadAffinity() != here)
                                ++foreign;
                            ++reads;
                        }
                    });
                    // Inside a call: one has returned, or the reader holds the
                    // handler's lock (a call that waits for the thread's lock
                    // holds it until the ending lets go).
                    for (;;)
                    {
                        if (reads.load() > 0)
                            break;
                        if (!handlerLock->TryLock())
                            break;
                        handlerLock->Unlock();
                        std::this_thread::yield();
                    }
                    std::thread deleter;
                    if (!row.deletedByItsHook)
                        deleter = std::thread([thread]() { delete thread; });
                    hold.Release();
                    if (row.deletedByItsHook)
                    {
                        std::unique_lock<std::mutex> lock(hold.mutex);
                        hold.changed.wait(lock, [&] { return hold.deleted; });
                    }
                    else
                    {
                        deleter.join();
                    }
                    // A few answers more, with the thread object gone.
                    const long readsBefore = reads.load();
                    while (reads.load() < readsBefore + 2)
                        std::this_thread::yield();
                    reading = false;
                    reader.join();
                    EXPECT_EQ(0, foreign.load());
                    EXPECT_TRUE(handler.GetThreadAffinity() == here);
                    EXPECT_TRUE(handler.HasThreadAffinity(CVUSignalHandler::GetCurrentThreadKey()));
                }
            }
        },
        60);
}


// A handler moved to a thread object is destroyed, given an affinity of its own or
// moved to another thread object on one thread while the thread object is deleted
// after its run: by another thread, or by its own finished hook on the thread
// itself. The rounds of each row take turns: in one, the change goes first and
// stands at its first read of the thread object, once it has taken the object out
// of the handler, while the deletion tells "destroyed" and runs on as far as it
// may; in the next, both start at once and either may go first. Either way the
// change uses nothing freed, and it stands.
TEST(SignalConcurrency, HandlerChangedWhileItsThreadObjectIsDeleted)
{
    enum Change
    {
        DESTROYED,
        AFFINITY_SET,
        MOVED_ELSEWHERE
    };
    struct Row
    {
        const char* name;
        Change change;
        bool deletedByItsHook;
    };
    const Row rows[] = {
        {"DestroyedWhileDeletedByAnotherThread", DESTROYED, false},
        {"DestroyedWhileDeletedByItsFinishedHook", DESTROYED, true},
        {"AffinitySetWhileDeletedByAnotherThread", AFFINITY_SET, false},
        {"AffinitySetWhileDeletedByItsFinishedHook", AFFINITY_SET, true},
        {"MovedElsewhereWhileDeletedByAnotherThread", MOVED_ELSEWHERE, false},
        {"MovedElsewhereWhileDeletedByItsFinishedHook", MOVED_ELSEWHERE, true},
    };
    // The deletion and the change wait here for each other, then go; when the
    // change goes first, the deletion waits for the test's arrival instead.
    struct StartLine
    {
        std::atomic<int> arrived{0};
        void Arrive()
        {
            ++arrived;
            while (arrived.load() < 2)
                std::this_thread::yield();
        }
    };
    // Tells that the run has finished or, for a deletion by the hook, joins and
    // deletes the thread there once its turn has come.
    struct Ending : CVUThread::Listener
    {
        void OnThreadFinished(CVUThread* thread) override
        {
            if (line != nullptr)
            {
                line->Arrive();
                deletion.Run(thread, true);
            }
            std::lock_guard<std::mutex> lock(mutex);
            ended = true;
            changed.notify_all();
        }
        void Wait()
        {
            std::unique_lock<std::mutex> lock(mutex);
            changed.wait(lock, [&] { return ended; });
        }
        StartLine* line = nullptr;
        CWatchedDeletion deletion;
        std::mutex mutex;
        std::condition_variable changed;
        bool ended = false;
    };
    CReadTrap trap;
    ASSERT_TRUE(trap.IsReady());
    RunWithTimeout(
        [&]() {
            const CVUThreadHandle here = CVUThread::GetCurrentThreadId();
            CVUThreadHandle elsewhere;
            std::thread([&elsewhere]() { elsewhere = CVUThread::GetCurrentThreadId(); }).join();
            class Unstarted : public CVUThread
            {
            public:
                Unstarted() : CVUThread("Unstarted") {}
                void Run() override {}
            };
            Unstarted other;  // a handler moved there keeps its own affinity
            for (const Row& row : rows)
            {
                SCOPED_TRACE(row.name);
                for (int round = 0; round < 40; ++round)
                {
                    const bool changeFirst = round % 2 == 0;
                    CVUSignalHandler* handler = new CVUSignalHandler();
                    CVUThread* thread = new CPagedThread();
                    Ending ending;
                    StartLine line;
                    handler->MoveToThread(thread);
                    ASSERT_TRUE(thread->AddThreadListener(&ending));
                    if (row.deletedByItsHook)
                        ending.line = &line;
                    ASSERT_TRUE(thread->StartThread(CVUThread::VU_START_TYPE_NO_WAIT));
                    CWatchedDeletion deletion;
                    std::thread deleter;
                    if (!row.deletedByItsHook)
                    {
                        ending.Wait();
                        ASSERT_TRUE(thread->Join());
                        deleter = std::thread([&line, &deletion, thread]() {
                            line.Arrive();
                            deletion.Run(thread, false);
                        });
                    }
                    CWatchedDeletion& watched = row.deletedByItsHook ? ending.deletion : deletion;
                    std::atomic<bool> changing(!changeFirst);
                    std::thread changer([&]() {
                        if (changeFirst)
                        {
                            while (!changing.load())
                                std::this_thread::yield();
                        }
                        else
                        {
                            line.Arrive();
                        }
                        switch (row.change)
                        {
                        case DESTROYED: delete handler; handler = nullptr; break;
                        case AFFINITY_SET: handler->SetThreadAffinity(elsewhere); break;
                        case MOVED_ELSEWHERE: handler->MoveToThread(&other); break;
                        }
                    });
                    if (changeFirst)
                    {
                        // Nothing reads the thread object but the change meanwhile:
                        // the deletion waits at the line.
                        while (line.arrived.load() < 1)
                            std::this_thread::yield();
                        trap.Catch(1, [&] { changing = true; });
                        ++line.arrived;  // the deletion's turn
                        watched.WaitUntilDoneOrWaiting();
                        trap.Release(1);
                    }
                    changer.join();
                    if (row.deletedByItsHook)
                        ending.Wait();
                    else
                        deleter.join();
                    watched.WaitUntilDone();
                    if (handler != nullptr)
                    {
                        EXPECT_TRUE(handler->GetThreadAffinity() == (row.change == AFFINITY_SET ? elsewhere : here));
                        handler->MoveToThread(nullptr);
                        delete handler;
                    }
                }
            }
        },
        60);
}

// Handlers moved to a thread object are asked for their affinity or emitted to,
// without a pause, on threads of their own while the thread object is deleted.
// Each round stops every reader at its read of the thread object, after it has
// found the object through its handler, and lets the readers go on once the
// deletion has ended or waits for one of them: the deletion must not free the
// object under a reader. Every answer is the handler's own affinity, and every
// emission a direct call.
TEST(SignalConcurrency, HandlersReadWhileTheirThreadObjectIsDeleted)
{
    struct Row
    {
        const char* name;
        bool emitted;
    };
    const Row rows[] = {
        {"AskedForTheirAffinity", false},
        {"EmittedTo", true},
    };
    // One per reader thread, whose own thread is its affinity.
    struct Reader
    {
        StableTarget handler;
        CVUSignal<int> signal;
        std::atomic<long> reads{0};
        long foreign = 0;
        std::thread thread;
    };
    CReadTrap trap;
    ASSERT_TRUE(trap.IsReady());
    RunWithTimeout(
        [&]() {
            const int readerCount = 2;
            for (const Row& row : rows)
            {
                SCOPED_TRACE(row.name);
                std::vector<std::unique_ptr<Reader>> readers;
                std::atomic<bool> reading(true);
                std::atomic<int> ready(0);
                for (int r = 0; r < readerCount; ++r)
                {
                    readers.emplace_back(new Reader());
                    Reader& reader = *readers.back();
                    reader.signal.Connect(reader.handler, &StableTarget::OnInt, VU_CONNECTION_AUTOMATIC);
                    reader.thread = std::thread([&reader, &reading, &ready, &row]() {
                        const CVUThreadHandle own = CVUThread::GetCurrentThreadId();
                        reader.handler.SetThreadAffinity(own);
                        ++ready;
                        while (reading.load())
                        {
                            if (row.emitted)
                            {
                                reader.signal(0);
                            }
                            else if (reader.handler.GetThreadAffinity() != own)
                            {
                                ++reader.foreign;
                            }
                            ++reader.reads;
                        }
                    });
                }
                while (ready.load() < readerCount)
                    std::this_thread::yield();
                for (int round = 0; round < 20; ++round)
                {
                    CVUThread* thread = new CPagedThread();
                    for (std::unique_ptr<Reader>& reader : readers)
                        reader->handler.MoveToThread(thread);
                    trap.Catch(readerCount, nullptr);
                    CWatchedDeletion deletion;
                    std::thread deleter([&deletion, thread]() { deletion.Run(thread, false); });
                    deletion.WaitUntilDoneOrWaiting();
                    trap.Release(readerCount);
                    deleter.join();
                }
                reading = false;
                for (std::unique_ptr<Reader>& reader : readers)
                {
                    reader->thread.join();
                    EXPECT_EQ(0, reader->foreign);
                    if (row.emitted)
                    {
                        EXPECT_EQ(reader->reads.load(), reader->handler.calls.load());
                    }
                    reader->handler.MoveToThread(nullptr);
                }
            }
        },
        60);
}
