#include <gtest/gtest.h>

#include "event/VuEventDispatcherThread.h"
#include "signal/VuSignal.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <mutex>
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
