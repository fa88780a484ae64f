/*
 * Builds state trees and checks their structure rather than their steps: kinds, ancestry, child
 * order, ownership, and what refused calls log and leave unchanged. A state joins its parent on
 * construction and leaves it on destruction, and a parent deletes the children and transitions it
 * still holds. So states on the stack are declared after their parent, to be destroyed before it,
 * while those on the heap can be left to the parent. Only the last test starts a machine, and it
 * drains the shared thread before it changes the tree.
 */
#include "StateTestSupport.h"
#include "state/VuCompoundStatePriv.h"
#include "support/VuTestLogCapture.h"

namespace
{
class StateTree : public MachineThreadFixture
{
protected:
    HookLog log;
};

// A state that counts its destructions.
class CountedState : public CVUState
{
public:
    // The counter is written in the destructor, so it has to outlive the tree that holds the
    // state.
    CountedState(CVUCompoundState* parent, const char* name, int* deleted) : CVUState(parent, name), m_pDeleted(deleted)
    {
    }
    ~CountedState() override { ++*m_pDeleted; }

private:
    int* m_pDeleted;
};

class CountedTransition : public CVUTransition
{
public:
    CountedTransition(CVUCompoundState* source, CVUAbstractState* target, int* deleted)
        : CVUTransition(source, target), m_pDeleted(deleted)
    {
    }
    ~CountedTransition() override { ++*m_pDeleted; }

private:
    int* m_pDeleted;
};

// Lets expected lists be written with public states where the queries return private parts.
std::vector<CVUAbstractStatePriv*> Privs(std::initializer_list<CVUAbstractState*> states)
{
    std::vector<CVUAbstractStatePriv*> privs;
    for (CVUAbstractState* state : states)
        privs.push_back(state->GetPriv());
    return privs;
}
}  // namespace

TEST_F(StateTree, KindsAndDocumentOrderQueries)
{
    Chart chart(&log);
    CVUStateMachine other;
    CVUState stranger(&other, "X");

    EXPECT_TRUE(chart.A1->GetPriv()->IsAtomic());
    EXPECT_FALSE(chart.A->GetPriv()->IsAtomic());
    EXPECT_TRUE(chart.B->GetPriv()->IsStandard());
    EXPECT_TRUE(chart.HS->GetPriv()->IsHistory());
    EXPECT_TRUE(chart.HS->GetPriv()->IsAtomic());
    // A history state without children counts as atomic but not as standard, so IsAtomic alone
    // does not pick out ordinary leaves.
    EXPECT_FALSE(chart.HS->GetPriv()->IsStandard());
    // A history state is a child: its parent is no longer atomic.
    CVUState lonely(chart.A2, "lonely");
    EXPECT_TRUE(lonely.GetPriv()->IsAtomic());
    CVUHistoryState history(&lonely, "H");
    EXPECT_FALSE(lonely.GetPriv()->IsAtomic());

    EXPECT_TRUE(chart.M->GetPriv()->ProperAncestors(nullptr).empty());
    EXPECT_EQ(chart.A1->GetPriv()->ProperAncestors(nullptr), Privs({chart.A, chart.M}));
    // The walk goes from the nearest ancestor upwards and leaves out both ends: between B2a and B
    // lies only B2. With null it runs up to and including the machine.
    EXPECT_EQ(chart.B2a->GetPriv()->ProperAncestors(chart.B->GetCompoundPriv()), Privs({chart.B2}));

    // The rows include the edges: a state is not its own descendant, and a null ancestor gives
    // false.
    struct Case
    {
        CVUAbstractState* state;
        CVUAbstractState* ancestor;
        bool expected;
    } cases[] = {{chart.A1, chart.A1, false}, {chart.A1, chart.M, true}, {chart.A1, nullptr, false},
                 {chart.B2a, chart.B, true},  {chart.B, chart.B2a, false}, {chart.A1, chart.B, false}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.state->GetPriv()->IsDescendantOf(c.ancestor != nullptr ? c.ancestor->GetPriv() : nullptr),
                  c.expected)
            << c.state->GetName().GetData();
    }

    CVUStatePriv* machine = chart.M->GetStatePriv();
    // Gives the position of the direct child whose subtree holds the state: A1 lies under A (0),
    // B2a two levels down under B (1), and E is child 2 itself. A state of another machine gives
    // -1.
    EXPECT_EQ(machine->IndexOfDescendant(chart.A1->GetPriv()), 0);
    EXPECT_EQ(machine->IndexOfDescendant(chart.B2a->GetPriv()), 1);
    EXPECT_EQ(machine->IndexOfDescendant(chart.E->GetPriv()), 2);
    EXPECT_EQ(machine->IndexOfDescendant(stranger.GetPriv()), -1);

    EXPECT_EQ(chart.A1->GetMachine(), chart.M);
    EXPECT_EQ(chart.B2a->GetParent(), chart.B2);
    EXPECT_EQ(chart.M->GetParent(), nullptr);
    std::vector<CVUAbstractState*> children = chart.B->GetStates();
    EXPECT_EQ(children, (std::vector<CVUAbstractState*>{chart.B1, chart.B2, chart.HS, chart.HD}));
}

TEST_F(StateTree, FindErrorStateLooksUpTheAncestors)
{
    CVUStateMachine machine;
    CVUState top(&machine, "top");
    CVUState middle(&top, "middle");
    CVUState leaf(&middle, "leaf");
    CVUState deepest(&leaf, "deepest");
    // With no error state anywhere up to the machine, the result is null.
    EXPECT_EQ(leaf.GetStatePriv()->FindErrorState(), nullptr);

    CVUState topError(&top, "topError");
    ASSERT_TRUE(top.SetErrorState(&topError));
    // Neither the leaf nor its parent has one: the grandparent's is found.
    EXPECT_EQ(leaf.GetStatePriv()->FindErrorState(), topError.GetPriv());
    EXPECT_EQ(deepest.GetStatePriv()->FindErrorState(), topError.GetPriv());

    CVUState own(&leaf, "own");
    ASSERT_TRUE(leaf.SetErrorState(&own));
    // The state's own error state wins over the one of top.
    EXPECT_EQ(leaf.GetStatePriv()->FindErrorState(), own.GetPriv());
    EXPECT_EQ(leaf.GetErrorState(), &own);
}

TEST_F(StateTree, TransitionListsRefuseDuplicatesAndStrangers)
{
    CVUStateMachine machine;
    CVUState a(&machine, "a");
    CVUState b(&machine, "b");
    // A null source leaves the transition without an owner until a state adds it.
    CVUTransition* loose = new CVUTransition(nullptr, &b);
    EXPECT_EQ(loose->GetName(), "<no name>");
    EXPECT_EQ(loose->GetSourceState(), nullptr);

    CVUTestLogCapture capture;
    EXPECT_TRUE(a.AddTransition(loose));
    EXPECT_EQ(loose->GetSourceState(), &a);
    EXPECT_FALSE(a.AddTransition(loose));
    EXPECT_FALSE(b.AddTransition(loose));  // belongs to a: refused without a message
    EXPECT_EQ(a.GetTransitions(), std::vector<CVUTransition*>{loose});
    EXPECT_TRUE(b.GetTransitions().empty());

    EXPECT_FALSE(b.RemoveTransition(loose));
    EXPECT_FALSE(b.RemoveTransition(nullptr));
    EXPECT_FALSE(a.AddTransition(nullptr));
    std::vector<CVUTestLogCapture::Line> lines = capture.Lines();
    // The three lines come from the two removals and the null add; neither refused AddTransition
    // of loose logged anything.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].tag, "CVUState::RemoveTransition");
    EXPECT_EQ(lines[0].text, "Transition does not belong to this state.");
    EXPECT_EQ(lines[0].severity, VU_LOG_SEVERITY_ERROR);
    EXPECT_EQ(lines[1].tag, "CVUState::RemoveTransition");
    EXPECT_EQ(lines[1].text, "Transition is null.");
    EXPECT_EQ(lines[2].tag, "CVUState::AddTransition");
    EXPECT_EQ(lines[2].text, "Transition is null.");

    // Removal clears the source but keeps the target list.
    EXPECT_TRUE(a.RemoveTransition(loose));
    EXPECT_EQ(loose->GetSourceState(), nullptr);
    EXPECT_TRUE(a.GetTransitions().empty());
    EXPECT_EQ(loose->GetTargetStates(), std::vector<CVUAbstractState*>{&b});
    // No longer owned by a state: the test deletes it.
    delete loose;
}

TEST_F(StateTree, InitialAndErrorStatesMustBeDirectChildren)
{
    CVUStateMachine machine;
    CVUState parent(&machine, "parent");
    CVUState child(&parent, "child");
    CVUState grandchild(&child, "grandchild");
    ASSERT_TRUE(parent.SetInitialState(&child));
    ASSERT_TRUE(parent.SetErrorState(&child));  // the same child may be both

    struct Case
    {
        const char* tag;
        // Pointers to members let one loop check both setters, which follow the same rule and log
        // different tags.
        bool (CVUState::*set)(CVUAbstractState*);
        CVUAbstractState* (CVUState::*get)() const;
    } cases[] = {{"CVUState::SetInitialState", &CVUState::SetInitialState, &CVUState::GetInitialState},
                 {"CVUState::SetErrorState", &CVUState::SetErrorState, &CVUState::GetErrorState}};
    for (const Case& c : cases)
    {
        // A grandchild is refused just like null. The casts give the braced list the single
        // element type that the loop needs.
        for (CVUAbstractState* wrong : {static_cast<CVUAbstractState*>(&grandchild),
                                        static_cast<CVUAbstractState*>(nullptr)})
        {
            CVUTestLogCapture capture;
            EXPECT_FALSE((parent.*c.set)(wrong));
            // A refused call keeps the earlier state instead of clearing it.
            EXPECT_EQ((parent.*c.get)(), &child) << c.tag;
            std::vector<CVUTestLogCapture::Line> lines = capture.Lines();
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_EQ(lines[0].tag, c.tag);
            EXPECT_EQ(lines[0].text, "This state is not a child.");
            EXPECT_EQ(lines[0].severity, VU_LOG_SEVERITY_ERROR);
        }
    }
}

TEST_F(StateTree, DeletingACompoundStateDeletesItsChildrenAndTransitions)
{
    int statesDeleted = 0;
    int transitionsDeleted = 0;
    CVUStateMachine machine;
    CVUState* parent = new CVUState(&machine, "parent");
    CountedState* first = new CountedState(parent, "first", &statesDeleted);
    // Nested in first, so a count of 2 shows that deletion goes down through the levels and not
    // just to direct children.
    CountedState* second = new CountedState(first, "second", &statesDeleted);
    new CountedTransition(parent, first, &transitionsDeleted);
    new CountedTransition(first, second, &transitionsDeleted);
    CVUState survivor(&machine, "survivor");
    // Owned by survivor, so it outlives the subtree and must drop its pointer to first.
    CVUTransition* incoming = new CVUTransition(&survivor, first);

    delete parent;
    EXPECT_EQ(statesDeleted, 2);
    EXPECT_EQ(transitionsDeleted, 2);
    EXPECT_EQ(machine.GetStates(), std::vector<CVUAbstractState*>{&survivor});
    // The transition into the deleted subtree lost its target.
    EXPECT_TRUE(incoming->GetTargetStates().empty());
}

TEST_F(StateTree, DeletingAnActiveChildExitsItOnTheDeletingThread)
{
    Chart chart(&log);
    ASSERT_TRUE(chart.M->Start());
    ASSERT_TRUE(DrainMachineThread());  // the tree changes only while the machine is idle
    ASSERT_EQ(chart.Active(), (std::vector<std::string>{"A", "A1"}));
    log.Clear();

    delete chart.A1;
    EXPECT_EQ(chart.Active(), std::vector<std::string>{"A"});
    std::vector<HookRecord> records = log.Records();
    ASSERT_EQ(records.size(), 0u);  // the public part of A1 is gone by then: no hook of its own runs

    // Deleting A from its machine: its children leave first, with their hooks.
    CVUState* child = new LoggedState(chart.A, "child", &log);
    chart.A->SetInitialState(child);
    // Puts the new child into the configuration by hand, as if a step had entered it, with the
    // configuration lock held for the change. A has had no active child since A1 was deleted.
    chart.M->GetMachinePriv()->LockConfiguration();
    chart.M->GetMachinePriv()->AddToConfiguration(child->GetPriv());
    chart.M->GetMachinePriv()->UnlockConfiguration();
    log.Clear();
    delete chart.A;
    chart.A = nullptr;
    records = log.Records();
    ASSERT_EQ(records.size(), 1u);
    // The child is still a whole object when A's destruction removes it, so its hook runs; A's own
    // hook is out of reach by then, as with A1 above.
    EXPECT_EQ(records[0].what, "-child");
    EXPECT_EQ(records[0].kind, VU_EVENT_NONE);
    EXPECT_EQ(records[0].thread, std::this_thread::get_id());
    EXPECT_TRUE(chart.Active().empty());
    chart.M->Stop();
}
