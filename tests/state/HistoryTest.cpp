/*
 * Checks how a machine returns to B through a shallow or a deep history state, and when the
 * remembered states are used up, cleared or dropped. Build creates the chart with its transitions
 * and starts it; Send posts one event and drains the machine thread, so the active states can be
 * compared as soon as it returns. Many tests first call VisitB2bAndLeave, which leaves B while B2b
 * is active, and then send an event that takes A to the history. Some also read or fill the
 * history's private list, which is done while the machine thread is idle.
 */
#include "StateTestSupport.h"
#include "TimedTransitionSupport.h"
#include "support/VuTestLogCapture.h"

namespace
{
typedef std::vector<std::string> Names;

// The chart with transitions: KEY_DOWN from B to A1, KEY_UP from A back through a
// history, KEY_INPUT from B2a to B2b, ACTION_DOWN from A straight to B.
class History : public MachineThreadFixture
{
protected:
    // The pointer to member lets one set of transitions aim at either history of a chart that is
    // only created here. extend runs before Start, so what it adds is in place from the first
    // event on.
    void Build(CVUHistoryState* Chart::*history, const std::function<void(Chart&)>& extend = nullptr)
    {
        chart.reset(new Chart(&log));
        new KindTransition(chart->B, chart->A1, VU_KEY_DOWN, &log, "leave");
        new KindTransition(chart->A, (*chart).*history, VU_KEY_UP, &log, "back");
        new KindTransition(chart->B2a, chart->B2b, VU_KEY_INPUT, &log, "inner");
        new KindTransition(chart->A, chart->B, VU_ACTION_DOWN, &log, "direct");
        new KindTransition(chart->A1, chart->B2, VU_ACTION_UP, &log, "toB2");
        if (extend)
            extend(*chart);
        ASSERT_TRUE(chart->M->Start());
        // The tree is changed only while the machine's thread has nothing of it in hand.
        ASSERT_TRUE(DrainMachineThread());
    }
    void Send(VU_EVENT_TYPE kind)
    {
        chart->M->PostEvent(new CVUEvent(kind), VU_STATEMACHINE_PRIORITY_NORMAL);
        ASSERT_TRUE(DrainMachineThread());
    }
    // B active with B2b inside B2, then left for A1.
    void VisitB2bAndLeave()
    {
        // ACTION_UP goes from A1 to B2, which is entered by its initial state B2a; KEY_INPUT moves
        // on to B2b, and KEY_DOWN leaves B for A1. The log is cleared last, so a test sees only
        // the hooks of the return.
        Send(VU_ACTION_UP);
        Send(VU_KEY_INPUT);
        ASSERT_EQ(chart->Active(), (Names{"B", "B2", "B2b"})) << "error " << chart->M->GetError() << " " << Joined();
        Send(VU_KEY_DOWN);
        ASSERT_EQ(chart->Active(), (Names{"A", "A1"}));
        log.Clear();
    }
    std::string Joined() const
    {
        std::string all;
        for (const HookRecord& record : log.Records())
            all += record.what + ":" + std::to_string(record.kind) + " ";
        return all;
    }
    void TearDown() override
    {
        // Stopped first because a machine that is deleted while running logs a warning. The chart
        // goes before the base class ends its part, and it may already be gone if a test has reset
        // it.
        if (chart)
            chart->M->Stop();
        chart.reset();
        MachineThreadFixture::TearDown();
    }

    HookLog log;
    std::unique_ptr<Chart> chart;
};
}  // namespace

TEST_F(History, ShallowReturnsToTheChildAndItsInitialState)
{
    Build(&Chart::HS);
    VisitB2bAndLeave();
    Send(VU_KEY_UP);
    // A shallow history remembers only B2, the direct child of B, so B2 is entered by its initial
    // state B2a and not by B2b.
    EXPECT_EQ(chart->Active(), (Names{"B", "B2", "B2a"}));
    EXPECT_EQ(log.Names(), (Names{"-A1", "-A", ">back", "+B", "+B2", "+B2a"}));
}

TEST_F(History, DeepReturnsToTheAtomicStateAndItsAncestorsOnce)
{
    Build(&Chart::HD);
    VisitB2bAndLeave();
    Send(VU_KEY_UP);
    EXPECT_EQ(chart->Active(), (Names{"B", "B2", "B2b"}));
    EXPECT_EQ(log.Names(), (Names{"-A1", "-A", ">back", "+B", "+B2", "+B2b"}));
}

TEST_F(History, TwoRememberedStatesWithACommonAncestorAddItOnce)
{
    Build(&Chart::HD);
    CVUHistoryStatePriv* history = static_cast<CVUHistoryStatePriv*>(chart->HD->GetPriv());
    CVUAbstractStatePriv::StateList toEnter;
    CVUAbstractStatePriv::StateList forDefault;
    // Filled by hand to get two remembered states under one parent. B2a adds itself and then B2;
    // B2b adds itself and finds B2 already listed, which gives three entries and not four.
    history->AddToConfiguration(chart->B2a->GetPriv());
    history->AddToConfiguration(chart->B2b->GetPriv());
    history->AddStatesToEnter(chart->M->GetCompoundPriv(), toEnter, forDefault);
    EXPECT_EQ(toEnter, (CVUAbstractStatePriv::StateList{chart->B2a->GetPriv(), chart->B2->GetPriv(),
                                                        chart->B2b->GetPriv()}));
    EXPECT_TRUE(history->GetConfiguration().empty());  // consumed
}

TEST_F(History, ASecondReturnUsesTheDefaultOrReportsError2)
{
    Build(&Chart::HD);
    VisitB2bAndLeave();
    Send(VU_KEY_UP);
    ASSERT_EQ(chart->Active(), (Names{"B", "B2", "B2b"}));
    // Back through the history without leaving B: nothing is remembered any more.
    CVUHistoryStatePriv* history = static_cast<CVUHistoryStatePriv*>(chart->HD->GetPriv());
    EXPECT_TRUE(history->GetConfiguration().empty());
    // Not needed for the return above, which had B2b to go to; from here on the default decides.
    ASSERT_TRUE(chart->HD->SetDefaultState(chart->B1));
    new KindTransition(chart->B2b, chart->HD, VU_KEY_UP, &log, "again");
    log.Clear();
    Send(VU_KEY_UP);
    EXPECT_EQ(chart->Active(), (Names{"B", "B1"}));

    // Without a default: error 2, and the machine's error state.
    Chart second(&log);
    // B was never active in this chart, so HS has nothing remembered and no default. The machine
    // records the error and enters its error state E instead of stopping.
    new KindTransition(second.A1, second.HS, VU_KEY_DOWN);
    ASSERT_TRUE(second.M->Start());
    second.M->PostEvent(new CVUEvent(VU_KEY_DOWN), VU_STATEMACHINE_PRIORITY_NORMAL);
    ASSERT_TRUE(DrainMachineThread());
    EXPECT_EQ(second.M->GetError(), VU_STATEMACHINE_ERROR_NO_HISTORY_DEFAULT);
    EXPECT_EQ(second.Active(), Names{"E"});
    // TearDown stops only the fixture's chart, so this one has to be stopped here.
    second.M->Stop();
}

TEST_F(History, AnEntryOfTheParentClearsTheHistory)
{
    Build(&Chart::HD);
    ASSERT_TRUE(chart->HD->SetDefaultState(chart->B1));
    VisitB2bAndLeave();
    // Entering B directly drops the remembered B2b, and B starts in B1.
    Send(VU_ACTION_DOWN);  // straight to B
    ASSERT_EQ(chart->Active(), (Names{"B", "B1"}));
    Send(VU_KEY_DOWN);
    Send(VU_KEY_UP);
    // B1 was active when B was left again and is the default too, so both ways lead there. If B2b
    // had survived the direct entry, B2 and B2b would be active here.
    EXPECT_EQ(chart->Active(), (Names{"B", "B1"}));
}

TEST_F(History, DefaultStateMustBeASibling)
{
    Build(&Chart::HS);
    EXPECT_EQ(chart->HS->GetDefaultState(), nullptr);
    EXPECT_TRUE(chart->HS->SetDefaultState(chart->B2));
    // B2a lies one level too deep, A is outside B, and null has no parent at all. The casts give
    // the list one element type.
    for (CVUAbstractState* wrong : {static_cast<CVUAbstractState*>(chart->B2a), static_cast<CVUAbstractState*>(chart->A),
                                    static_cast<CVUAbstractState*>(nullptr)})
    {
        CVUTestLogCapture capture;
        EXPECT_FALSE(chart->HS->SetDefaultState(wrong));
        std::vector<CVUTestLogCapture::Line> lines = capture.Lines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].tag, "CVUHistoryStatePriv::SetDefaultState");
        EXPECT_EQ(lines[0].text, "States do not have the same parent.");
        EXPECT_EQ(lines[0].severity, VU_LOG_SEVERITY_ERROR);
    }
    // The three refused calls have left the earlier default in place.
    EXPECT_EQ(chart->HS->GetDefaultState(), chart->B2);
    EXPECT_EQ(chart->HS->GetType(), VU_STATEMACHINE_HISTORY_SHALLOW);
    EXPECT_EQ(chart->HD->GetType(), VU_STATEMACHINE_HISTORY_DEEP);
}

TEST_F(History, AnUnknownTypeBehavesAsShallow)
{
    Build(&Chart::HS, [this](Chart& c) {
        // 7 is none of the known types. KEY_INPUT also moves B2a to B2b, but A and B2a are never
        // active together, so the two transitions do not compete.
        CVUHistoryState* odd = new CVUHistoryState(static_cast<VU_STATEMACHINE_HISTORY_TYPE_ENUM>(7), c.B, "odd");
        new KindTransition(c.A, odd, VU_KEY_INPUT, &log, "odd");
    });
    VisitB2bAndLeave();
    Send(VU_KEY_INPUT);
    // A deep history would have returned to B2b.
    EXPECT_EQ(chart->Active(), (Names{"B", "B2", "B2a"}));
}

TEST_F(History, ARememberedStateThatLeavesTheTreeIsNeverEntered)
{
    Build(&Chart::HD);
    ASSERT_TRUE(chart->HD->SetDefaultState(chart->B1));
    VisitB2bAndLeave();
    CVUHistoryStatePriv* history = static_cast<CVUHistoryStatePriv*>(chart->HD->GetPriv());
    ASSERT_EQ(history->GetConfiguration().size(), 1u);
    // The machine is stopped before the tree is changed, so no event can be using the state that
    // is deleted.
    chart->M->Stop();
    delete chart->B2b;
    chart->B2b = nullptr;
    // Deleting the state also removes it from the history's list, which would otherwise hold a
    // dangling pointer. The return below then finds nothing remembered and takes the default B1.
    EXPECT_TRUE(history->GetConfiguration().empty());
    chart->M->ClearError();
    ASSERT_TRUE(chart->M->Start());
    Send(VU_KEY_UP);
    EXPECT_EQ(chart->Active(), (Names{"B", "B1"}));

    // The same when the remembered state is removed with its parent.
    Send(VU_KEY_DOWN);
    Send(VU_ACTION_UP);
    ASSERT_EQ(chart->Active(), (Names{"B", "B2", "B2a"}));
    Send(VU_KEY_DOWN);
    // The history is filled anew, this time with B2a, so the next deletion has something to
    // remove.
    ASSERT_EQ(history->GetConfiguration(), CVUAbstractStatePriv::StateList{chart->B2a->GetPriv()});
    chart->M->Stop();
    delete chart->B2;
    EXPECT_TRUE(history->GetConfiguration().empty());
    ASSERT_TRUE(chart->M->Start());
    Send(VU_KEY_UP);
    EXPECT_EQ(chart->Active(), (Names{"B", "B1"}));
}

// B2a -> B2b plays a timeline that never ends: the machine rests in the
// intermediate state inside B2 when B is left. The deep history remembers B2,
// the deepest active state, and a return enters B2 by its initial state.
TEST_F(History, DeepHistoryRemembersTheDeepestActiveStateNotATimedTransitionsIntermediateState)
{
    // Declared in the test, while the chart belongs to the fixture and would outlive it. The
    // transition keeps using the timeline, so the chart is reset by hand at the end.
    std::unique_ptr<CVUTimeline> timeline = MakeHundredMillisecondTimeline();
    Build(&Chart::HD, [&](Chart& c) { (new KindTransition(c.B2a, c.B2b, VU_ACTION_MOVE))->SetTimeline(timeline.get()); });
    Send(VU_ACTION_UP);
    ASSERT_EQ(chart->Active(), (Names{"B", "B2", "B2a"}));
    Send(VU_ACTION_MOVE);
    ASSERT_EQ(chart->Active(), (Names{"B", "B2"}));  // in the intermediate state
    Send(VU_KEY_DOWN);
    ASSERT_EQ(chart->Active(), (Names{"A", "A1"}));
    EXPECT_EQ(static_cast<CVUHistoryStatePriv*>(chart->HD->GetPriv())->GetConfiguration(),
              CVUAbstractStatePriv::StateList{chart->B2->GetPriv()});
    Send(VU_KEY_UP);
    EXPECT_EQ(chart->Active(), (Names{"B", "B2", "B2a"}));
    chart->M->Stop();
    // Lets the machine thread finish what is still queued before the chart is destroyed.
    ASSERT_TRUE(DrainMachineThread());
    chart.reset();
}

TEST(HistoryWithoutParent, IsReportedAndStaysDetached)
{
    CVUTestLogCapture capture;
    CVUHistoryState orphan(nullptr, "orphan");
    EXPECT_EQ(orphan.GetParent(), nullptr);
    EXPECT_EQ(capture.Texts(VU_LOG_SEVERITY_ERROR).size(), 1u);
    CVUAbstractStatePriv::StateList toEnter;
    CVUAbstractStatePriv::StateList forDefault;
    // With no parent, no default and nothing remembered, the call has to come back without adding
    // a state, even when it is given null as its first argument.
    orphan.GetPriv()->AddStatesToEnter(nullptr, toEnter, forDefault);
    EXPECT_TRUE(toEnter.empty());
}
