// Calls that an application makes from the slots of the "In" and "Out"
// timelines of a stack view's children, inside a switch and from the frame
// clock: the slot's call stands, what the interrupted switch still had to do is
// dropped, and nothing of a deleted stack view is touched. Each row runs in a
// process of its own.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SceneViewTestSupport.h"
#include "animation/VuAbstractTimeline.h"
#include "support/VuTestOwnProcess.h"
#include "support/VuTestSlotCalls.h"
#include "view/VuStackView.h"

using namespace viewtest;

namespace
{
typedef std::vector<std::string> Events;

// A call made once, from the first emission of one signal.
struct SlotRow
{
    // "show A" (nothing shown before), "switch to B" (A shown), "switch to C
    // while switching to B" (200 ms into A's Out), "show A after its In
    // played back" (the In left at its start, reversed: the switch's seek
    // completes it).
    const char* scenario;
    const char* signal;
    const char* call;
    // The timelines started from the call on, each named once.
    Events after;
    // "deleted", or the active view and the children shown at the end.
    const char* state;
};

std::ostream& operator<<(std::ostream& out, const SlotRow& row)
{
    return VuPrintSlotRow(out, {row.scenario}, row.call, row.signal);
}

// Each child view: "In" 0-500 ms and "Out" 500-1000 ms.
class StackViewSlotCalls : public SceneViewFixture, public testing::WithParamInterface<SlotRow>, public CVUSignalHandler
{
protected:
    // Logs the "In" and "Out" signals of one child by name.
    class Hook : public CVUSignalHandler
    {
    public:
        Hook(StackViewSlotCalls* test, const std::string& name) : m_pTest(test), m_Name(name) {}
        void Started() { m_pTest->Reached(m_Name + " Started"); }
        void Completed() { m_pTest->Reached(m_Name + " Completed"); }

    private:
        StackViewSlotCalls* m_pTest;
        std::string m_Name;
    };

    CVUSceneView* Child(const std::string& name)
    {
        aefilter::AETimeline timeline;
        AddFloatTrack(&timeline, aefilter::OPACITY, 5, "Faded", {{0, 0}, {0.5f, 1}, {1, 0}});
        AddMarker(&timeline, "In", 0, 0.5f);
        AddMarker(&timeline, "Out", 0.5f, 0.5f);
        std::unique_ptr<CVUSceneView> view = Build(Template(name, Composition(name), &timeline));
        view->SetSceneManager(&manager);
        view->SetName(CVUString(name.c_str()));
        return view.release();
    }

    void Make()
    {
        stack = Build<CVUStackView>(Template("Stack", Composition("Stack"))).release();
        stack->SetSceneManager(&manager);
        const char* names[] = {"A", "B", "C"};
        for (int i = 0; i < 3; ++i)
        {
            children[i] = Child(names[i]);
            stack->AddChild(children[i]);
        }
        ASSERT_TRUE(stack->Init());
        for (int i = 0; i < 3; ++i)
        {
            hooks.emplace_back(new Hook(this, std::string(names[i]) + " In"));
            hooks.emplace_back(new Hook(this, std::string(names[i]) + " Out"));
            Watch(children[i]->GetInTimeline(), hooks[hooks.size() - 2].get());
            Watch(children[i]->GetOutTimeline(), hooks.back().get());
        }
    }

    static void Watch(CVUAbstractTimeline* timeline, Hook* hook)
    {
        ASSERT_NE(nullptr, timeline);
        timeline->StartedEvent.Connect(*hook, &Hook::Started);
        timeline->CompletedEvent.Connect(*hook, &Hook::Completed);
    }

    void Reached(const std::string& signal)
    {
        events.push_back(signal);
        if (!armed || fired || signal != GetParam().signal) return;
        fired = true;
        const std::string call = GetParam().call;
        events.push_back("=> " + call);
        if (call == "delete")
        {
            delete stack;
            stack = nullptr;
        }
        else if (call == "delete A")
        {
            delete children[0];
            children[0] = nullptr;
        }
        else if (call == "SetActiveView(A)")
            stack->SetActiveView(children[0]);
        else if (call == "SetActiveView(B)")
            stack->SetActiveView(children[1]);
        else if (call == "SetActiveView(C)")
            stack->SetActiveView(children[2]);
        else if (call == "SetActiveView(null)")
            stack->SetActiveView(nullptr);
        else
            ADD_FAILURE() << "unknown call " << call;
    }

    void Run(const std::string& scenario)
    {
        Make();
        if (HasFatalFailure()) return;
        if (scenario == "show A")
        {
            armed = true;
            stack->SetActiveView(children[0]);
        }
        else if (scenario == "switch to B")
        {
            stack->SetActiveView(children[0]);
            Frame(500);
            armed = true;
            stack->SetActiveView(children[1]);
        }
        else if (scenario == "switch to C while switching to B")
        {
            stack->SetActiveView(children[0]);
            Frame(500);
            stack->SetActiveView(children[1]);
            Frame(200);
            armed = true;
            stack->SetActiveView(children[2]);
        }
        else if (scenario == "show A after its In played back")
        {
            children[0]->GetInTimeline()->StartReverse();
            for (int i = 0; i < 12; ++i) Frame(50);
            armed = true;
            stack->SetActiveView(children[0]);
        }
        else
            ADD_FAILURE() << "unknown scenario " << scenario;
        for (int i = 0; i < 30; ++i) Frame(50);
    }

    Events After() const
    {
        const Events calledOrStarted = VuEventsAfterCall(events, [](const std::string& event) {
            return VuIsSlotCall(event) || (event.size() > 8 && event.compare(event.size() - 8, 8, " Started") == 0);
        });
        Events after;
        for (const std::string& event : calledOrStarted)
        {
            if (std::find(after.begin(), after.end(), event) == after.end())
                after.push_back(event);
        }
        return after;
    }

    std::string State() const
    {
        if (stack == nullptr) return "deleted";
        const CVUSceneView* active = stack->GetActiveView();
        std::string state = std::string("active ") + (active != nullptr ? active->GetName().GetData() : "none") + ";";
        for (CVUSceneView* child : children)
        {
            if (child != nullptr && child->IsVisible()) state += std::string(" ") + child->GetName().GetData();
        }
        return state;
    }

    CVUStackView* stack = nullptr;
    CVUSceneView* children[3] = {};
    std::vector<std::unique_ptr<Hook>> hooks;
    Events events;
    bool armed = false;
    bool fired = false;
};

TEST_P(StackViewSlotCalls, TheCallStandsAndTheInterruptedSwitchStops)
{
    VuRunInOwnProcess([this] {
        Run(GetParam().scenario);
        ASSERT_TRUE(fired);
        EXPECT_EQ(GetParam().after, After());
        EXPECT_EQ(std::string(GetParam().state), State());
        delete stack;
    });
}

// Each of these went wrong before: the deleted stack view, or its deleted
// child, touched (AddressSanitizer: heap-use-after-free), or the interrupted
// switch's views set over the slot's own.
const SlotRow kInterrupting[] = {
    {"show A", "A In Started", "SetActiveView(B)", {"=> SetActiveView(B)", "A Out Started", "B In Started"},
     "active B; B"},
    {"show A", "A In Started", "SetActiveView(null)", {"=> SetActiveView(null)", "A Out Started"}, "active none;"},
    {"switch to B", "A Out Started", "SetActiveView(C)", {"=> SetActiveView(C)", "B Out Started", "C In Started"},
     "active C; C"},
    {"switch to C while switching to B",
     "A Out Completed",
     "SetActiveView(A)",
     {"=> SetActiveView(A)", "B Out Started", "A In Started"},
     "active A; A"},
    {"switch to C while switching to B", "A Out Completed", "delete", {"=> delete"}, "deleted"},
    // Deleted as a lone In is sought to its start, before it plays.
    {"show A after its In played back", "A In Completed", "delete", {"=> delete"}, "deleted"},
    // The active or outgoing child deleted: the stack view forgets it.
    {"show A", "A In Started", "delete A", {"=> delete A"}, "active none;"},
    {"switch to B", "B In Started", "delete A", {"=> delete A"}, "active B; B"},
};
INSTANTIATE_TEST_SUITE_P(Interrupting, StackViewSlotCalls, testing::ValuesIn(kInterrupting));

// These held before and keep holding.
const SlotRow kHolding[] = {
    {"show A", "A In Completed", "SetActiveView(B)", {"=> SetActiveView(B)", "A Out Started", "B In Started"},
     "active B; B"},
    {"switch to B", "A Out Completed", "SetActiveView(C)", {"=> SetActiveView(C)", "B Out Started", "C In Started"},
     "active C; C"},
    {"switch to B", "B In Started", "delete", {"=> delete"}, "deleted"},
    {"switch to B", "A Out Started", "delete", {"=> delete"}, "deleted"},
    {"show A", "A In Started", "delete", {"=> delete"}, "deleted"},
};
INSTANTIATE_TEST_SUITE_P(Holding, StackViewSlotCalls, testing::ValuesIn(kHolding));
}  // namespace
