/*
 * Drives one machine from many threads at once, so that posting, signalling, reading and
 * restarting overlap, then destroys machines with a burst of events just posted. The order of
 * hooks cannot be predicted here, so the checks are few: the workers finish, some hooks ran, and
 * the shared thread still drains. The signal and the log exist before the charts that use them and
 * outlive them.
 */
#include "StateTestSupport.h"
#include "state/VuSignalTransition.h"

#include <random>

namespace
{
class StateMachineConcurrency : public MachineThreadFixture
{
protected:
    HookLog log;
};

// Three levels: M { A { A1 { A1a, A1b }, A2 }, B { B1 { B1a, B1b }, B2 } } with a
// deep history in B, transitions on key events, a step transition and a signal.
struct ThreeLevels
{
    ThreeLevels(HookLog* log, CVUSignal<>* toggle)
    {
        M = new CVUStateMachine();
        A = new LoggedState(M, "A", log);
        A1 = new LoggedState(A, "A1", log);
        A1a = new LoggedState(A1, "A1a", log);
        A1b = new LoggedState(A1, "A1b", log);
        A2 = new LoggedState(A, "A2", log);
        B = new LoggedState(M, "B", log);
        B1 = new LoggedState(B, "B1", log);
        B1a = new LoggedState(B1, "B1a", log);
        B1b = new LoggedState(B1, "B1b", log);
        B2 = new LoggedState(B, "B2", log);
        HB = new CVUHistoryState(VU_STATEMACHINE_HISTORY_DEEP, B, "HB");
        HB->SetDefaultState(B1);
        M->SetInitialState(A);
        A->SetInitialState(A1);
        A1->SetInitialState(A1a);
        B->SetInitialState(B1);
        B1->SetInitialState(B1a);
        new KindTransition(A1a, B1b, VU_KEY_DOWN);
        new KindTransition(B1b, A1a, VU_KEY_DOWN);
        new KindTransition(A1, A2, VU_KEY_UP);
        new KindTransition(A2, HB, VU_KEY_UP);
        new KindTransition(B1a, B2, VU_ACTION_MOVE);
        // Matches the step event, so B2 is left right after it is entered: VU_ACTION_MOVE takes
        // B1a to B2, and the step event that follows goes on to A1b.
        new KindTransition(B2, A1b, VU_EVENT_NONE);
        new KindTransition(A1b, B1a, VU_ACTION_DOWN);
        new CVUSignalTransition<>(*toggle, A, B);
        new CVUSignalTransition<>(*toggle, B, A);
    }
    ~ThreeLevels() { delete M; }

    CVUStateMachine* M;
    LoggedState *A, *A1, *A1a, *A1b, *A2, *B, *B1, *B1a, *B1b, *B2;
    CVUHistoryState* HB;
};

// No transition of the chart takes VU_ACTION_UP, so events that change nothing are in the mix too.
const VU_EVENT_TYPE KINDS[] = {VU_KEY_DOWN, VU_KEY_UP, VU_ACTION_MOVE, VU_ACTION_DOWN, VU_ACTION_UP};
}  // namespace

TEST_F(StateMachineConcurrency, PostingEmittingReadingAndRestartingFromManyThreads)
{
    CVUSignal<> toggle;
    ThreeLevels chart(&log, &toggle);
    ASSERT_TRUE(chart.M->Start());

    std::atomic<int> workersLeft(4);
    std::atomic<bool> stopCycling(false);
    std::vector<std::thread> workers;
    for (int w = 0; w < 4; ++w)
    {
        workers.emplace_back([&, w] {
            // Seeded with the worker's number: the draws repeat from run to run, only the
            // interleaving differs.
            std::mt19937 random(w);
            for (int i = 0; i < 400; ++i)
            {
                // Each worker emits the signal 50 times (400 / 8) and posts 350 events. The draw
                // is unsigned, so it is cast to int before 1 is subtracted, giving the priorities
                // -1, 0 and 1.
                if (i % 8 == 0)
                    toggle();
                else
                    chart.M->PostEvent(new CVUEvent(KINDS[random() % 5]),
                                       static_cast<VU_STATEMACHINE_PRIORITY_ENUM>(static_cast<int>(random() % 3) - 1));
            }
            --workersLeft;
        });
    }
    std::thread cycler([&] {
        while (!stopCycling.load())
        {
            chart.M->Stop();
            chart.M->ClearError();
            chart.M->Start();
            std::this_thread::yield();
        }
    });

    // The main thread pumps its dispatcher (the signals' generator lives there) and
    // reads, at least a few hundred times, until every worker is done.
    int rounds = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // Ends once the workers are done and 300 rounds have run, or after 60 seconds at the latest.
    while ((workersLeft.load() > 0 || rounds < 300) && std::chrono::steady_clock::now() < deadline)
    {
        ++rounds;
        m_dispatcher->ProcessAllEvents();
        (void)chart.M->GetConfiguration();
        (void)chart.M->GetError();
        (void)chart.M->IsRunning();
    }
    for (std::thread& worker : workers)
        worker.join();
    // The cycler is told to end only after the workers are joined, so restarts can overlap the
    // whole of the posting.
    stopCycling = true;
    cycler.join();
    m_dispatcher->ProcessAllEvents();
    ASSERT_TRUE(DrainMachineThread());
    EXPECT_EQ(workersLeft.load(), 0);
    EXPECT_GT(log.Size(), 0u);

    // A machine destroyed right after a burst, while the shared thread works through it.
    for (int round = 0; round < 5; ++round)
    {
        ThreeLevels* burst = new ThreeLevels(&log, &toggle);
        ASSERT_TRUE(burst->M->Start());
        for (int i = 0; i < 300; ++i)
            burst->M->PostEvent(new CVUEvent(KINDS[i % 5]), VU_STATEMACHINE_PRIORITY_NORMAL);
        delete burst;
    }
    m_dispatcher->ProcessAllEvents();
    ASSERT_TRUE(DrainMachineThread());
    chart.M->Stop();
}
