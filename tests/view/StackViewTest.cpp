/*
 * Drives a stack view through switches between its children and checks which child is shown and
 * which timeline plays at given times. Make builds the stack and initialises it with nothing
 * active; SetActiveView then starts a switch and Frame moves the clock through it. A switch plays
 * the outgoing child's "Out" first and the incoming child's "In" after it, 500 ms each, so the
 * frame lengths in the tests are chosen around those limits.
 */
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "SceneViewTestSupport.h"
#include "animation/VuAbstractTimeline.h"
#include "view/VuStackView.h"

using namespace viewtest;

namespace
{
// Each child view: "In" 0-500 ms and "Out" 500-1000 ms (either may be left out).
class StackView : public SceneViewFixture
{
protected:
    // Opacity rises from 0 to 1 in the first half second and falls back in the second; the markers
    // cut that one track into "In" and "Out". Without a marker the child lacks that timeline.
    CVUSceneView* Child(const std::string& name, bool withIn = true, bool withOut = true)
    {
        aefilter::AETimeline timeline;
        AddFloatTrack(&timeline, aefilter::OPACITY, 5, "Faded", {{0, 0}, {0.5f, 1}, {1, 0}});
        if (withIn) AddMarker(&timeline, "In", 0, 0.5f);
        if (withOut) AddMarker(&timeline, "Out", 0.5f, 0.5f);
        std::unique_ptr<CVUSceneView> view = Build(Template(name, Composition(name), &timeline));
        view->SetSceneManager(&manager);
        view->SetName(CVUString(name.c_str()));
        return view.release();
    }

    // A stack of A, B and C (and any extra children given).
    void Make(bool inA = true, bool outA = true)
    {
        stack = Build<CVUStackView>(Template("Stack", Composition("Stack")));
        stack->SetSceneManager(&manager);
        a = Child("A", inA, outA);
        b = Child("B");
        c = Child("C");
        stack->AddChild(a);
        stack->AddChild(b);
        stack->AddChild(c);
        // A child of C, not of the stack, so it can serve as a target that must be refused.
        grandchild = Child("Grand");
        c->AddChild(grandchild);
        ASSERT_TRUE(stack->Init());
    }

    // A missing timeline counts as not playing.
    static bool Playing(const CVUAbstractTimeline* t)
    {
        return t != nullptr && t->GetStatus() == CVUAbstractTimeline::STATUS_PLAYING;
    }

    std::unique_ptr<CVUStackView> stack;
    CVUSceneView* a = nullptr;
    CVUSceneView* b = nullptr;
    CVUSceneView* c = nullptr;
    CVUSceneView* grandchild = nullptr;
};
}  // namespace

TEST_F(StackView, StartsEmptyWithEveryChildHidden)
{
    Make();
    EXPECT_EQ(nullptr, stack->GetActiveView());
    EXPECT_FALSE(a->IsVisible());
    EXPECT_FALSE(b->IsVisible());
    EXPECT_FALSE(c->IsVisible());
    EXPECT_FALSE(stack->SetActiveView(nullptr));
}

TEST_F(StackView, SwitchPlaysOutThenInAndHidesTheOutgoingView)
{
    Make();
    ASSERT_TRUE(stack->SetActiveView(a));
    EXPECT_TRUE(a->IsVisible());
    EXPECT_TRUE(Playing(a->GetInTimeline()));
    EXPECT_EQ(0u, a->GetInTimeline()->GetCurrentTime());
    Frame(500);
    EXPECT_FALSE(Playing(a->GetInTimeline()));

    // An opacity left on the incoming view must not survive the switch: it is back at 1 as soon as
    // the switch starts.
    b->SetOpacity(0.25f);
    ASSERT_TRUE(stack->SetActiveView(b));
    EXPECT_EQ(b, stack->GetActiveView());
    EXPECT_TRUE(b->IsVisible());
    EXPECT_FLOAT_EQ(1.0f, b->GetLocalOpacity());
    EXPECT_TRUE(Playing(a->GetOutTimeline()));
    // B is visible at once, but its In waits until A's Out has ended.
    EXPECT_FALSE(Playing(b->GetInTimeline()));
    Frame(250);
    EXPECT_TRUE(a->IsVisible());
    Frame(250);  // A's Out ends
    EXPECT_FALSE(a->IsVisible());
    // 750 ms into the switch: A's Out took the first 500, so B's In is halfway.
    Frame(250);
    EXPECT_TRUE(Playing(b->GetInTimeline()));
    Frame(250);
    EXPECT_FALSE(Playing(b->GetInTimeline()));
    EXPECT_TRUE(b->IsVisible());
}

TEST_F(StackView, NewSwitchCompletesTheRunningOne)
{
    Make();
    stack->SetActiveView(a);
    Frame(500);
    stack->SetActiveView(b);
    Frame(200);  // A's Out still plays
    ASSERT_TRUE(a->IsVisible());
    // The running switch is finished on the spot: A is hidden 300 ms early and B's In jumps to its
    // end, so that B's Out can start.
    ASSERT_TRUE(stack->SetActiveView(c));
    EXPECT_FALSE(a->IsVisible());
    EXPECT_EQ(500u, b->GetInTimeline()->GetCurrentTime());  // B's In at its end
    EXPECT_TRUE(Playing(b->GetOutTimeline()));
    Frame(500);
    EXPECT_FALSE(b->IsVisible());
    EXPECT_TRUE(c->IsVisible());
    Frame(500);
    EXPECT_FALSE(Playing(c->GetInTimeline()));
    EXPECT_FALSE(a->IsVisible());
}

// Refused requests return false, after completing a running switch.
TEST_F(StackView, RefusedTargetsStillCompleteTheRunningSwitch)
{
    Make();
    CVUSceneView stranger;
    // The null entry stands for the view switched to in that round, which is not known until the
    // loop runs.
    CVUSceneView* const targets[] = {nullptr, grandchild, &stranger};
    // Each round switches between A and B and asks for the active view itself,
    // a grandchild or a stranger 100 ms into the switch.
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        // The targets run B, A, B; the first round starts with nothing shown.
        CVUSceneView* to = i % 2 == 0 ? b : a;
        stack->SetActiveView(to);
        Frame(100);
        CVUSceneView* target = targets[i] == nullptr ? to : targets[i];
        EXPECT_FALSE(stack->SetActiveView(target));
        EXPECT_EQ(to, stack->GetActiveView());
        EXPECT_FALSE(Playing(to->GetInTimeline()));
        EXPECT_EQ(500u, to->GetInTimeline()->GetCurrentTime());
        EXPECT_TRUE(to->IsVisible());
    }
    EXPECT_FALSE(grandchild->GetParent() == stack.get());
}

TEST_F(StackView, ViewsWithoutOutOrInSwitchAtOnce)
{
    Make(false, false);
    ASSERT_TRUE(stack->SetActiveView(a));  // no In: shown at once
    EXPECT_TRUE(a->IsVisible());
    // With no Out to wait for, B's In starts inside the call.
    ASSERT_TRUE(stack->SetActiveView(b));  // no Out: hidden at once
    EXPECT_FALSE(a->IsVisible());
    EXPECT_TRUE(Playing(b->GetInTimeline()));
}

TEST_F(StackView, NullTakesTheActiveViewAway)
{
    Make();
    stack->SetActiveView(a);
    Frame(500);
    ASSERT_TRUE(stack->SetActiveView(nullptr));
    EXPECT_EQ(nullptr, stack->GetActiveView());
    EXPECT_TRUE(Playing(a->GetOutTimeline()));
    EXPECT_TRUE(a->IsVisible());
    Frame(500);
    EXPECT_FALSE(a->IsVisible());
    // Nothing is active any more, so a second null changes nothing and is refused.
    EXPECT_FALSE(stack->SetActiveView(nullptr));
}
