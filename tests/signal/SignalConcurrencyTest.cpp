#include <gtest/gtest.h>

#include "event/VuEventDispatcherThread.h"
#include "signal/VuSignal.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <thread>
#include <vector>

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
    // Handlers that other threads destroy are reached only through queued
    // connections (their slots never run while they live: the queue is processed
    // afterwards) or through direct connections removed before destruction, as the
    // engine's rule for cross-thread destruction asks. Everything else - connecting,
    // disconnecting, the handler destructor's side of the locking protocol against
    // four emitting threads, private emit signals connecting to the handlers - runs
    // at full contention.
    RunWithTimeout(
        []() {
            CVUSharedPtr<CVUEventDispatcher> sink(new CVUEventDispatcher());
            CVUEventDispatcher::SetDefaultDispatcher(sink);
            const int signalCount = 4;
            std::vector<CVUSignal<int>*> signals;
            std::vector<Target*> permanent;
            for (int i = 0; i < signalCount; ++i)
            {
                signals.push_back(new CVUSignal<int>());
                permanent.push_back(new Target());
                signals[i]->Connect(*permanent[i], &Target::OnInt, VU_CONNECTION_DIRECT);
            }
            std::vector<std::thread> threads;
            for (int e = 0; e < 4; ++e)
            {
                threads.emplace_back([&, e]() {
                    for (int i = 0; i < 1500; ++i)
                    {
                        (*signals[(i + e) % signalCount])(i);
                    }
                });
            }
            for (int w = 0; w < 2; ++w)
            {
                threads.emplace_back([&, w]() {
                    for (int i = 0; i < 150; ++i)
                    {
                        Target* target = new Target();
                        CVUSignal<int>& a = *signals[(i + w) % signalCount];
                        CVUSignal<int>& b = *signals[(i + w + 1) % signalCount];
                        a.Connect(*target, &Target::OnInt, VU_CONNECTION_QUEUED);
                        b.Connect(*target, &Target::OnNone, VU_CONNECTION_QUEUED);
                        if (i % 3 == 0)
                        {
                            b.Connect(*target, &Target::OnInt, VU_CONNECTION_DIRECT);
                        }
                        std::this_thread::yield();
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
                        // Destroyed while still connected (queued connections and
                        // the private signals of its pending deliveries).
                        delete target;
                    }
                });
            }
            for (std::thread& thread : threads)
            {
                thread.join();
            }
            // The deliveries to destroyed handlers call nothing.
            long before = g_calls.load();
            sink->ProcessAllEvents();
            EXPECT_EQ(before, g_calls.load());
            CVUEventDispatcher::RemoveDefaultDispatcher();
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
