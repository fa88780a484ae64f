#include <gtest/gtest.h>

#include "TaskTestSupport.h"
#include "framework/VuFramework.h"
#include "support/VuTestWalkRows.h"
#include "thread/VuTime.h"
#include "thread/VuTimer.h"

#include <functional>
#include <string>
#include <vector>

namespace
{
VU_UINT64 g_nowUs = 1000000;
VU_UINT64 HandClock()
{
    return g_nowUs;
}

std::vector<std::string> g_calls;

class Listener : public CVUTime::UpdateListener
{
public:
    explicit Listener(std::string name, bool keep = true, bool disables = false)
        : m_name(std::move(name)), m_keep(keep), m_disables(disables)
    {
    }
    bool OnFrameTimeUpdated(VU_UINT64 frameTimeMs) override
    {
        g_calls.push_back(m_name);
        lastFrame = frameTimeMs;
        if (action)
            action();
        return m_keep;
    }
    bool GetDisablesInput() const override { return m_disables; }

    std::function<void()> action;
    VU_UINT64 lastFrame = 0;

private:
    std::string m_name;
    bool m_keep;
    bool m_disables;
};

std::string Calls()
{
    std::string text;
    for (const std::string& c : g_calls)
        text += (text.empty() ? "" : " ") + c;
    g_calls.clear();
    return text;
}

// Counts expirations of a timer.
class TimerRecorder : public CVUSignalHandler
{
public:
    void OnExpired(int id)
    {
        ++fired;
        lastId = id;
        if (action)
            action();
    }
    int fired = 0;
    int lastId = -1;
    std::function<void()> action;
};

class TimerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        clock = CVUFramework::GetInstance()->GetTime();
        timer.TimerExpired.Connect(recorder, &TimerRecorder::OnExpired, VU_CONNECTION_DIRECT);
    }
    void TearDown() override
    {
        timer.Stop();
        delete CVUFramework::GetInstance();
    }

    CVUTime* clock = nullptr;
    TimerRecorder recorder;
    CVUTimer timer{7};
};
}  // namespace

TEST(TimeTest, RealClockFramesAreDilatedAndNeverZero)
{
    struct Case
    {
        float factor;
        VU_UINT64 stepUs;
        VU_UINT64 frame;
    } cases[] = {{1.0f, 400, 1}, {1.0f, 16700, 16}, {2.0f, 16700, 33}, {0.5f, 16700, 8}, {1.0f, 0, 1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.stepUs);
        CVUTime clock;
        clock.SetTimeSource(&HandClock);
        clock.SetTimeDilationFactor(c.factor);
        g_nowUs += c.stepUs;
        clock.UpdateTime();
        EXPECT_EQ(c.frame, clock.GetFrameTime());
        EXPECT_EQ(g_nowUs / 1000, clock.GetRefTime());
    }
}

TEST(TimeTest, SteppedFramesAreDilatedAndMoveTheReferenceTime)
{
    CVUTime clock;
    clock.SetTimeSource(&HandClock);
    const VU_UINT64 ref = clock.GetRefTime();
    clock.SetTimeDilationFactor(2.0f);
    clock.UpdateTime(16);
    EXPECT_EQ(32u, clock.GetFrameTime());
    EXPECT_EQ(ref + 16, clock.GetRefTime());
    clock.UpdateTime(0);
    EXPECT_EQ(0u, clock.GetFrameTime());
}

TEST(TimeTest, DilationFactorMustBePositive)
{
    CVUTime clock;
    clock.SetTimeDilationFactor(1.5f);
    for (float bad : {0.0f, -1.0f})
    {
        TaskLogCapture capture;
        clock.SetTimeDilationFactor(bad);
        const std::string log = capture.Finish();
        EXPECT_NE(std::string::npos, log.find("E/CVUTime: Time dilation factor [")) << log;
        EXPECT_FLOAT_EQ(1.5f, clock.GetTimeDilationFactor());
    }
    TaskLogCapture capture;
    clock.SetTimeDilationFactor(0.0f);
    EXPECT_NE(std::string::npos, capture.Finish().find("Time dilation factor [0.000000] must be larger than 0."));
}

TEST(TimeTest, StatusReportsNotifiedAndInputDisablingListeners)
{
    CVUTime clock;
    clock.UpdateTime(16);
    EXPECT_EQ(0u, clock.GetLastUpdateStatus());
    Listener plain("plain");
    clock.RegisterTimeUpdateListener(&plain);
    clock.UpdateTime(16);
    EXPECT_EQ(2u, clock.GetLastUpdateStatus());
    Listener blocking("blocking", true, true);
    clock.RegisterTimeUpdateListener(&blocking);
    clock.UpdateTime(16);
    EXPECT_EQ(3u, clock.GetLastUpdateStatus());
    Calls();
}

TEST(TimeTest, ListenersAreCalledInOrderAndMayLeaveOrRemoveOthers)
{
    CVUTime clock;
    Listener a("a"), c("c");
    Listener* b = new Listener("b");
    Listener once("once", false);
    clock.RegisterTimeUpdateListener(&a);
    clock.RegisterTimeUpdateListener(b);
    clock.RegisterTimeUpdateListener(&c);
    clock.RegisterTimeUpdateListener(&once);
    clock.RegisterTimeUpdateListener(&a);  // ignored
    clock.UpdateTime(10);
    EXPECT_EQ("a b c once", Calls());
    EXPECT_FALSE(once.IsRegistered());
    EXPECT_EQ(10u, a.lastFrame);

    // a deletes b, which comes later: b is not called and never touched again.
    Listener late("late");
    a.action = [&] {
        delete b;
        b = nullptr;
        clock.RegisterTimeUpdateListener(&late);
    };
    clock.UpdateTime(10);
    EXPECT_EQ("a c", Calls());
    a.action = nullptr;
    clock.UpdateTime(10);
    EXPECT_EQ("a c late", Calls());

    clock.UnregisterTimeUpdateListener(&c);
    clock.UnregisterTimeUpdateListener(&c);
    clock.UnregisterTimeUpdateListener(nullptr);
    clock.UpdateTime(10);
    EXPECT_EQ("a late", Calls());
}

// A listener registered "in this walk" during a walk is called in that walk,
// after the others, even when it left the clock earlier in it; outside a walk
// it is registered as any other. Each walk has its number, 0 between walks.
TEST(TimeTest, AListenerJoiningThisWalkIsCalledInIt)
{
    CVUTime clock;
    EXPECT_EQ(0u, clock.GetWalk());
    Listener a("a"), b("b"), joiner("joiner"), late("late");
    VU_UINT64 walkInA = 0;
    VU_UINT64 walkInJoiner = 0;
    joiner.action = [&] { walkInJoiner = clock.GetWalk(); };
    a.action = [&] {
        walkInA = clock.GetWalk();
        clock.RegisterTimeUpdateListenerInThisWalk(&joiner);
        clock.RegisterTimeUpdateListener(&late);
    };
    clock.RegisterTimeUpdateListener(&a);
    clock.RegisterTimeUpdateListener(&b);
    clock.UpdateTime(16);
    EXPECT_EQ("a b joiner", Calls());
    EXPECT_NE(0u, walkInA);
    EXPECT_EQ(walkInA, walkInJoiner);
    EXPECT_EQ(0u, clock.GetWalk());

    // b leaves in a's update and joins this walk again: called once, in its
    // place; joiner, called already, leaves and joins again: called once more.
    const VU_UINT64 firstWalk = walkInA;
    a.action = [&] {
        walkInA = clock.GetWalk();
        clock.UnregisterTimeUpdateListener(&b);
        clock.RegisterTimeUpdateListenerInThisWalk(&b);
    };
    joiner.action = [&] {
        if (clock.GetWalk() != walkInJoiner)
        {
            walkInJoiner = clock.GetWalk();
            clock.UnregisterTimeUpdateListener(&joiner);
            clock.RegisterTimeUpdateListenerInThisWalk(&joiner);
        }
    };
    clock.UpdateTime(16);
    EXPECT_EQ("a b joiner late joiner", Calls());
    EXPECT_LT(firstWalk, walkInA);
    EXPECT_EQ(walkInA, walkInJoiner);
    joiner.action = nullptr;

    a.action = nullptr;
    clock.UnregisterTimeUpdateListener(&joiner);
    clock.RegisterTimeUpdateListenerInThisWalk(&joiner);
    clock.UpdateTime(16);
    EXPECT_EQ("a late b joiner", Calls());
    EXPECT_EQ(4u, clock.GetListenerCount());
}

// A listener that deletes itself during its own update (a timeline deleted by
// its completion slot) is asked nothing afterwards; the others still count.
namespace
{
// Deletes itself in its update, as a timeline deleted by its completion slot
// does; it would disable input if it were asked.
class SelfDeletingListener : public CVUTime::UpdateListener
{
public:
    bool OnFrameTimeUpdated(VU_UINT64) override
    {
        g_calls.push_back("doomed");
        delete this;
        return true;
    }
    bool GetDisablesInput() const override { return true; }
};
}  // namespace

TEST(TimeTest, ListenerDeletedDuringItsOwnUpdateIsNotAskedAgain)
{
    CVUTime clock;
    SelfDeletingListener* doomed = new SelfDeletingListener();
    Listener after("after");
    clock.RegisterTimeUpdateListener(doomed);
    clock.RegisterTimeUpdateListener(&after);
    clock.UpdateTime(16);
    EXPECT_EQ("doomed after", Calls());
    // The input-disabling answer of the deleted listener was not read.
    EXPECT_EQ(static_cast<VU_UINT32>(CVUTime::VU_TIME_STATUS_NOTIFIED), clock.GetLastUpdateStatus());
    EXPECT_EQ(1u, clock.GetListenerCount());

    // Unregistering itself without being deleted, while disabling input: the
    // same, and it stays unregistered.
    Listener leaving("leaving", true, true);
    leaving.action = [&] { clock.UnregisterTimeUpdateListener(&leaving); };
    clock.RegisterTimeUpdateListener(&leaving);
    clock.UpdateTime(16);
    EXPECT_EQ("after leaving", Calls());
    EXPECT_FALSE(leaving.IsRegistered());
    EXPECT_EQ(static_cast<VU_UINT32>(CVUTime::VU_TIME_STATUS_NOTIFIED), clock.GetLastUpdateStatus());
}

TEST(TimeTest, ListenersOutliveTheirClockSafely)
{
    Listener survivor("survivor");
    {
        CVUTime clock;
        clock.RegisterTimeUpdateListener(&survivor);
    }
    EXPECT_FALSE(survivor.IsRegistered());
    Calls();
}

// A listener belongs to one clock at a time: another clock neither takes it
// nor lets it go, and a copy or an assignment leaves both lists as they were.
TEST(TimeTest, AListenerBelongsToOneClockAtATime)
{
    CVUTime first, second;
    Listener a("a"), b("b"), c("c");
    first.RegisterTimeUpdateListener(&a);
    first.RegisterTimeUpdateListener(&b);
    second.RegisterTimeUpdateListener(&b);    // ignored: b is on the first clock
    second.UnregisterTimeUpdateListener(&a);  // ignored: a is not on the second clock
    second.RegisterTimeUpdateListener(&c);
    Listener copy(b);
    EXPECT_FALSE(copy.IsRegistered());
    c = b;
    EXPECT_TRUE(c.IsRegistered());
    first.UpdateTime(16);
    EXPECT_EQ("a b", Calls());
    second.UpdateTime(16);
    EXPECT_EQ("b", Calls());  // c's name was assigned, its registration kept
    EXPECT_EQ(2u, first.GetListenerCount());
    EXPECT_EQ(1u, second.GetListenerCount());

    // Leaving from the first, the middle and the last place keeps the rest in order.
    Listener d("d");
    first.RegisterTimeUpdateListener(&d);
    first.UnregisterTimeUpdateListener(&b);
    first.UpdateTime(16);
    EXPECT_EQ("a d", Calls());
    second.UnregisterTimeUpdateListener(&c);
    first.RegisterTimeUpdateListener(&c);
    first.UnregisterTimeUpdateListener(&a);
    first.UnregisterTimeUpdateListener(&c);
    first.RegisterTimeUpdateListener(&a);
    first.UpdateTime(16);
    EXPECT_EQ("d a", Calls());
    EXPECT_EQ(2u, first.GetListenerCount());
    EXPECT_EQ(0u, second.GetListenerCount());
}

TEST_F(TimerTest, RepeatingTimerFiresOnTheSeventhSixteenMillisecondFrameAndCarries)
{
    timer.SetSingleShot(false);
    timer.Start(100);
    for (int i = 1; i <= 6; ++i)
        clock->UpdateTime(16);
    EXPECT_EQ(0, recorder.fired);
    clock->UpdateTime(16);
    EXPECT_EQ(1, recorder.fired);
    EXPECT_EQ(7, recorder.lastId);
    EXPECT_EQ(12u, timer.GetElapsed());
    EXPECT_EQ(CVUTimer::TIMER_RUNNING, timer.GetState());
    // Next when the count reaches 100 again: 12 + 6 * 16 = 108.
    for (int i = 0; i < 5; ++i)
        clock->UpdateTime(16);
    EXPECT_EQ(1, recorder.fired);
    clock->UpdateTime(16);
    EXPECT_EQ(2, recorder.fired);
    EXPECT_EQ(8u, timer.GetElapsed());
}

TEST_F(TimerTest, OneLongFrameFiresOnceAndKeepsTheRemainder)
{
    timer.SetSingleShot(false);
    timer.Start(100);
    clock->UpdateTime(250);
    EXPECT_EQ(1, recorder.fired);
    EXPECT_EQ(50u, timer.GetElapsed());
}

TEST_F(TimerTest, ZeroIntervalFiresEveryFrameOrOnce)
{
    timer.SetSingleShot(true);
    timer.Start(0);
    clock->UpdateTime(16);
    clock->UpdateTime(16);
    EXPECT_EQ(1, recorder.fired);
    EXPECT_EQ(CVUTimer::TIMER_STOPPED, timer.GetState());

    timer.SetSingleShot(false);
    timer.Start();
    clock->UpdateTime(16);
    clock->UpdateTime(16);
    EXPECT_EQ(3, recorder.fired);
}

TEST_F(TimerTest, SingleShotRestartedByItsSlotFiresAgainAnIntervalLater)
{
    timer.Start(50);
    recorder.action = [&] {
        if (recorder.fired == 1)
            timer.Start();
    };
    clock->UpdateTime(50);
    EXPECT_EQ(1, recorder.fired);
    EXPECT_EQ(CVUTimer::TIMER_RUNNING, timer.GetState());
    clock->UpdateTime(40);
    EXPECT_EQ(1, recorder.fired);
    clock->UpdateTime(10);
    EXPECT_EQ(2, recorder.fired);
    EXPECT_EQ(CVUTimer::TIMER_STOPPED, timer.GetState());
}

TEST_F(TimerTest, SuspendKeepsTheCountAndStartResetsIt)
{
    timer.SetSingleShot(false);
    timer.Start(100);
    clock->UpdateTime(60);
    timer.Suspend();
    EXPECT_EQ(CVUTimer::TIMER_SUSPENDED, timer.GetState());
    clock->UpdateTime(200);
    EXPECT_EQ(0, recorder.fired);
    timer.Resume();
    clock->UpdateTime(40);
    EXPECT_EQ(1, recorder.fired);

    clock->UpdateTime(90);
    timer.Start();  // running: from 0 again, a full interval later
    clock->UpdateTime(90);
    EXPECT_EQ(1, recorder.fired);
    clock->UpdateTime(10);
    EXPECT_EQ(2, recorder.fired);

    timer.Stop();
    timer.Resume();  // only a suspended timer resumes
    EXPECT_EQ(CVUTimer::TIMER_STOPPED, timer.GetState());
    timer.Suspend();
    EXPECT_EQ(CVUTimer::TIMER_STOPPED, timer.GetState());
}

TEST_F(TimerTest, DestroyedTimerLeavesTheClock)
{
    CVUTimer* doomed = new CVUTimer(3);
    TimerRecorder other;
    doomed->TimerExpired.Connect(other, &TimerRecorder::OnExpired, VU_CONNECTION_DIRECT);
    doomed->SetSingleShot(false);
    doomed->Start(0);
    clock->UpdateTime(16);
    EXPECT_EQ(1, other.fired);
    delete doomed;
    clock->UpdateTime(16);
    EXPECT_EQ(1, other.fired);
    EXPECT_EQ(0u, clock->GetLastUpdateStatus());
}

// A directly connected slot destroys the timer that fires it, repeating or
// single-shot, with or without an interval, and in a nested frame update:
// nothing of the timer is read afterwards (under AddressSanitizer), it leaves
// the clock, and the other listeners of the frame are still called.
TEST_F(TimerTest, ASlotMayDestroyTheTimerThatFiresIt)
{
    struct Row
    {
        bool singleShot;
        VU_UINT64 interval;
        bool nested;
    };
    const Row rows[] = {{false, 100, false}, {true, 100, false}, {false, 0, false}, {true, 0, false},
                        {false, 0, true}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(testing::Message() << "single shot " << row.singleShot << ", interval " << row.interval
                                        << ", nested " << row.nested);
        const size_t listeners = clock->GetListenerCount();
        CVUTimer* doomed = new CVUTimer(3);
        TimerRecorder slot;
        doomed->TimerExpired.Connect(slot, &TimerRecorder::OnExpired, VU_CONNECTION_DIRECT);
        doomed->SetSingleShot(row.singleShot);
        doomed->Start(row.interval);
        slot.action = [&] {
            if (row.nested && slot.fired == 1)
            {
                clock->UpdateTime(16);  // fires it again, inside this slot
                return;
            }
            delete doomed;
            doomed = nullptr;
        };
        timer.Start(100);  // a listener after it on the clock
        clock->UpdateTime(100);
        EXPECT_EQ(nullptr, doomed);
        EXPECT_EQ(row.nested ? 2 : 1, slot.fired);
        EXPECT_EQ(1, recorder.fired);
        recorder.fired = 0;
        timer.Stop();
        EXPECT_EQ(listeners, clock->GetListenerCount());
        clock->UpdateTime(100);
        EXPECT_EQ(row.nested ? 2 : 1, slot.fired);
        delete doomed;
    }
}

// The clock's listeners through the one table of changes a member's call makes
// to the list it is walked from.
namespace
{
class ClockListeners : public VuTestWalk
{
public:
    ClockListeners()
    {
        for (int member = 0; member < 4; ++member)
        {
            m_members[member].walk = this;
            m_members[member].member = member;
        }
    }
    void Register(int member) override { m_clock.RegisterTimeUpdateListener(&m_members[member]); }
    void Unregister(int member) override { m_clock.UnregisterTimeUpdateListener(&m_members[member]); }
    void Walk() override { m_clock.UpdateTime(16); }

private:
    struct Member : public CVUTime::UpdateListener
    {
        bool OnFrameTimeUpdated(VU_UINT64) override
        {
            walk->Reached(member);
            return true;
        }
        ClockListeners* walk = nullptr;
        int member = 0;
    };

    // Destroyed after its members, which leave it first.
    CVUTime m_clock;
    Member m_members[4];
};
}  // namespace

VU_TEST_WALK_TABLE(ClockListenersWalk, ClockListeners);
