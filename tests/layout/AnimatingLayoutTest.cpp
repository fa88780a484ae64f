/*
 * Checks how a layout eases its children to new places when its view lays out again, by comparing
 * positions at chosen moments. Attach builds a 200 by 100 view with one 20 by 20 child, and the
 * usual path is a first pass to set the starting place, a gravity change through MoveTo, then
 * steps of the framework's clock. The tests share the framework singleton through the fixture,
 * which deletes it after each test. Time passes in these moves only where a test steps the clock,
 * so the expected numbers do not depend on the speed of the machine.
 */
#include <gtest/gtest.h>

#include <memory>

#include "LayoutTestSupport.h"
#include "animation/VuInterpolateLinear.h"
#include "framework/VuFramework.h"
#include "support/VuTestLogCapture.h"
#include "thread/VuTime.h"

using namespace layouttest;

namespace
{
// The framework's frame clock, stepped by hand.
class AnimatingLayout : public testing::Test
{
protected:
    AnimatingLayout() : clock(CVUFramework::GetInstance()->GetTime()) {}
    ~AnimatingLayout() override
    {
        // Members are destroyed after this body has run, so without the explicit reset the view
        // and its nodes would outlive the framework deleted on the next line.
        view.reset();
        delete CVUFramework::GetInstance();
    }

    CVUTestStackLayout* Attach(Properties properties)
    {
        view.reset(MakeView(glm::vec3(200, 100, 0), properties));
        // The child joins before the layout is attached and before any pass, so it counts as an
        // original child and not as one added between passes.
        a = MakeChild(view.get(), glm::vec3(20, 20, 0), {}, "a");
        layout = new CVUTestStackLayout();
        view->SetLayout(layout);
        return layout;
    }

    // The layout's gravity changes and the view lays out again.
    void MoveTo(CVULayoutConfig::GRAVITY gravity)
    {
        layout->SetGravity(gravity);
        view->RequestLayout();
        RunPass(view.get());
    }

    CVUTime* clock;
    std::unique_ptr<CVUSceneView> view;
    CVUTestStackLayout* layout = nullptr;
    CVUSceneNode* a = nullptr;
};

TEST_F(AnimatingLayout, FirstPassPlacesThenMovesEaseOverTheMoveTime)
{
    // Centre gravity puts the child at ((200 - 20) / 2, (100 - 20) / 2) = (90, 40), and bottom
    // right puts it at (180, 80). The first pass has no earlier place to ease from, so it sets the
    // position at once.
    Attach({{"move-time", "300ms"}, {"gravity", "center"}});
    EXPECT_EQ(300u, layout->GetMovingTimeMs());
    RunPass(view.get());
    EXPECT_EQ(glm::vec3(90, 40, 0), a->GetPosition());

    MoveTo(CVULayoutConfig::GRAVITY_BOTTOM_RIGHT);
    // The pass only starts the move. The child stays at its old place until the clock advances.
    EXPECT_EQ(glm::vec3(90, 40, 0), a->GetPosition());
    clock->UpdateTime(75);
    // Quadratic ease-in-ease-out at a quarter: 2 * 0.25^2 = 0.125.
    EXPECT_NEAR(90 + 90 * 0.125f, a->GetPosition().x, 1e-3f);
    // The steps add up: 75 + 75 = 150 ms is half of the 300 ms, where the easing is at 0.5, giving
    // x = 90 + 45 and y = 40 + 20.
    clock->UpdateTime(75);
    EXPECT_NEAR(135, a->GetPosition().x, 1e-3f);
    EXPECT_NEAR(60, a->GetPosition().y, 1e-3f);
    clock->UpdateTime(150);
    EXPECT_EQ(glm::vec3(180, 80, 0), a->GetPosition());
}

// Only the axes that change animate: a move along x starts one animation, not
// one for each axis.
TEST_F(AnimatingLayout, OnlyAxesThatChangeAnimate)
{
    Attach({{"move-time", "300ms"}, {"gravity", "left"}});
    RunPass(view.get());
    EXPECT_EQ(0u, a->GetPropertyAnimationCount());
    // From left to right x goes from 0 to 180 while y stays centred at 40, so only x needs an
    // animation.
    MoveTo(CVULayoutConfig::GRAVITY_RIGHT);
    EXPECT_EQ(1u, a->GetPropertyAnimationCount());
    clock->UpdateTime(300);
    EXPECT_EQ(glm::vec3(180, 40, 0), a->GetPosition());
}

TEST_F(AnimatingLayout, ChildAddedBetweenPassesJumpsWhileSiblingsMove)
{
    Attach({{"move-time", "300ms"}, {"gravity", "center"}});
    RunPass(view.get());
    // This child has never been laid out, so it has no place to move from and takes its final
    // position in the coming pass, while a still waits for the clock.
    CVUSceneNode* b = MakeChild(view.get(), glm::vec3(20, 20, 0), {}, "b");
    MoveTo(CVULayoutConfig::GRAVITY_TOP_LEFT);
    EXPECT_EQ(glm::vec3(0, 0, 0), b->GetPosition());
    EXPECT_EQ(glm::vec3(90, 40, 0), a->GetPosition());
    clock->UpdateTime(300);
    EXPECT_EQ(glm::vec3(0, 0, 0), a->GetPosition());
}

TEST_F(AnimatingLayout, ChildFlagsChooseWhatAnimates)
{
    // The times here have no unit and act as milliseconds: the 100 ms step at the end completes
    // the size change.
    view.reset(MakeView(glm::vec3(200, 100, 0), {{"move-time", "100"}, {"size-time", "100"}, {"gravity", "center"}}));
    CVUSceneNode* sized =
        MakeChild(view.get(), glm::vec3(20, 20, 0), {{"layout-animations", "false"}, {"animate-size", "true"}});
    layout = new CVUTestStackLayout();
    view->SetLayout(layout);
    RunPass(view.get());
    EXPECT_FALSE(layout->ShouldAnimatePositionFor(sized));
    EXPECT_TRUE(layout->ShouldAnimateSizeFor(sized));

    sized->SetProperty("width", "60");
    // Dropping the config and announcing the child again makes the layout take it as newly added.
    // Such a child would skip animation in its next pass, so the call with false lifts that, or
    // the width would jump to 60 at once.
    sized->SetLayoutConfig(nullptr);
    layout->ChildAdded(sized);
    layout->DisableAnimationsOnNextLayoutFor(sized, false);
    view->RequestLayout();
    RunPass(view.get());
    // The size tweens; the position jumps to the centre of the final box.
    EXPECT_EQ(20.0f, sized->GetSize().x);
    // The position is worked out from the final width of 60, not from the 20 still shown: (200 -
    // 60) / 2 = 70.
    EXPECT_EQ(glm::vec3(70, 40, 0), sized->GetPosition());
    clock->UpdateTime(100);
    EXPECT_EQ(60.0f, sized->GetSize().x);
}

TEST_F(AnimatingLayout, WithoutMoveTimePositionsNeverAnimate)
{
    Attach({{"gravity", "center"}});
    RunPass(view.get());
    MoveTo(CVULayoutConfig::GRAVITY_BOTTOM_RIGHT);
    EXPECT_FALSE(layout->ShouldAnimatePositionFor(a));
    EXPECT_EQ(glm::vec3(180, 80, 0), a->GetPosition());
    EXPECT_EQ(0u, a->GetPropertyAnimationCount());
}

TEST_F(AnimatingLayout, ViewWithoutTimelinesAppliesPositionsInBothModes)
{
    Attach({{"gravity", "center"}});
    layout->SetPositioningMode(CVULayout::POSITIONING_MODE_TIMELINE);
    RunPass(view.get());
    EXPECT_EQ(glm::vec3(90, 40, 0), a->GetPosition());
    layout->SetPositioningMode(CVULayout::POSITIONING_MODE_DIRECT);
    // The second mode moves to another corner, so a position left over from the first pass cannot
    // satisfy the check.
    MoveTo(CVULayoutConfig::GRAVITY_TOP_LEFT);
    EXPECT_EQ(glm::vec3(0, 0, 0), a->GetPosition());
}

TEST_F(AnimatingLayout, UnknownInterpolatorKeepsTheDefaultAndTheSameObjectIsKept)
{
    // The capture has to exist before Attach, because the warning is written while the layout is
    // being set up.
    CVUTestLogCapture log;
    Attach({{"time-interpolator", "CVUNoSuchEasing"}});
    EXPECT_TRUE(log.Contains("Could not locate time interpolator class with name [CVUNoSuchEasing] -- the default "
                             "time interpolator will be used."));
    EXPECT_EQ(nullptr, layout->GetTimeInterpolator());

    CVUTimeInterpolator* own = new CVUInterpolateLinear();
    layout->SetTimeInterpolator(own);
    // The second call hands over the object that the layout already holds. A setter that released
    // the old object without comparing first would leave a dangling pointer.
    layout->SetTimeInterpolator(own);
    EXPECT_EQ(own, layout->GetTimeInterpolator());
}

// The layout's own easing goes away while the children's moves use it: they
// must not touch it afterwards (AddressSanitizer checks), and the children
// stop at a defined place.
TEST_F(AnimatingLayout, ReconfiguringAndReplacingTheLayoutStopsMovesThatUseItsEasing)
{
    Attach({{"move-time", "300ms"}, {"time-interpolator", "CVUInterpolateLinear"}, {"gravity", "center"}});
    ASSERT_NE(nullptr, layout->GetTimeInterpolator());
    RunPass(view.get());
    MoveTo(CVULayoutConfig::GRAVITY_BOTTOM_RIGHT);
    clock->UpdateTime(100);
    // Linear easing at 100 of 300 ms gives x = 90 + 90 / 3 = 120, a point in mid-move that the
    // later checks can tell from either end.
    const float x = a->GetPosition().x;
    EXPECT_NEAR(120, x, 1e-3f);

    view->SetProperty("time-interpolator", "CVUInterpolateQuadEaseOut");
    layout->Reconfigure();
    EXPECT_EQ(0u, a->GetPropertyAnimationCount());
    clock->UpdateTime(100);
    EXPECT_EQ(x, a->GetPosition().x);

    MoveTo(CVULayoutConfig::GRAVITY_TOP_LEFT);
    clock->UpdateTime(100);
    // From here on the layout member refers to the replaced layout, so the rest of the test goes
    // through the view and the child only.
    view->SetLayout(new CVUStackLayout());
    EXPECT_EQ(0u, a->GetPropertyAnimationCount());
    const glm::vec3 stopped = a->GetPosition();
    clock->UpdateTime(300);
    EXPECT_EQ(stopped, a->GetPosition());
    // The new layout reads the view's centre gravity; its first pass places
    // the child at once.
    RunPass(view.get());
    EXPECT_EQ(glm::vec3(90, 40, 0), a->GetPosition());
}
}  // namespace
