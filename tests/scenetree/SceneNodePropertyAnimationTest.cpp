/*
 * Checks the tweens that a scene node runs on its own properties, driven by the framework's clock.
 * Starting one applies its first value at once; each clock step then writes an eased value through
 * the node's setters, and the last step sends the completion signal. The fixture steps the clock
 * by hand and records completions over direct connections, so results are there as soon as the
 * step returns. Later tests stop the tween or delete the node, also from inside the signal, where
 * a default event dispatcher must be installed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "animation/VuAnimation.h"
#include "event/VuEventDispatcher.h"
#include "framework/VuFramework.h"
#include "scenetree/VuSceneNode.h"
#include "signal/VuSignalHandler.h"
#include "thread/VuTime.h"

namespace
{
// Counts layout requests and records every size it is given.
class CVUAnimatedNode : public CVUSceneNode
{
public:
    void SetLayoutDirtyFlag(LayoutDirtyFlag state) override
    {
        // Counts real requests only; the child-dirty and clean states pass through here as well.
        layoutRequests += state == LAYOUT_DIRTY ? 1 : 0;
        CVUSceneNode::SetLayoutDirtyFlag(state);
    }
    void SetSize(const glm::vec3& size, bool requestLayout) override
    {
        // Recorded before the base call, so a size shows up here even if the base finds it
        // unchanged.
        sizes.push_back(size);
        sizeLayoutFlags.push_back(requestLayout);
        CVUSceneNode::SetSize(size, requestLayout);
    }

    int layoutRequests = 0;
    std::vector<glm::vec3> sizes;
    std::vector<bool> sizeLayoutFlags;
};

class CVUCompletionRecorder : public CVUSignalHandler
{
public:
    void OnComplete(CVUSceneNode* node, VU_NODE_PROPERTY_TYPE property)
    {
        completions.push_back(std::make_pair(node, property));
    }
    std::vector<std::pair<CVUSceneNode*, VU_NODE_PROPERTY_TYPE> > completions;
};

// The framework's frame clock, stepped by hand; the framework goes at the end.
class SceneNodePropertyAnimation : public testing::Test
{
protected:
    SceneNodePropertyAnimation() : clock(CVUFramework::GetInstance()->GetTime()), node(new CVUAnimatedNode())
    {
        // A direct connection calls the slot inside the emission, so no event pass is needed
        // before the checks.
        node->PropertyAnimationComplete.Connect(recorder, &CVUCompletionRecorder::OnComplete, VU_CONNECTION_DIRECT);
    }
    ~SceneNodePropertyAnimation() override
    {
        // The node goes first, since its tweens hang on the framework's clock.
        delete node;
        delete CVUFramework::GetInstance();
    }

    // One frame: the clock steps, then the node's frame word is consumed as
    // the scene update would; answers whether the step marked dirty.
    VU_UINT32 Step(VU_UINT64 ms)
    {
        clock->UpdateTime(ms);
        // Read between the two calls because Update clears the word; after it the marks of this
        // step would be lost.
        const VU_UINT32 flags = node->GetDirtyFlag();
        node->Update(false);
        return flags;
    }

    CVUTime* clock;
    CVUAnimatedNode* node;
    CVUCompletionRecorder recorder;
};
}  // namespace

TEST_F(SceneNodePropertyAnimation, OpacityFadesOutMarkingEachMovingStepAndCompletesOnce)
{
    // Clears the marks a new node starts with, so the check below sees only what the start itself
    // did.
    node->Update(false);
    node->StartPropertyAnimation(VU_NODE_PROPERTY_OPACITY, 1.0f, 0.0f, 100, &CVUTimeInterpolators::Linear, false);
    // Time 0 is applied at once; it equals the current opacity, so nothing is marked.
    EXPECT_EQ(0u, node->GetDirtyFlag() & CVUSceneNode::DIRTY_OPACITY);
    // Each step is 25 of 100 ms, a quarter of the way from 1 to 0.
    const float expected[] = {0.75f, 0.5f, 0.25f, 0.0f};
    for (float opacity : expected)
    {
        EXPECT_NE(0u, Step(25) & CVUSceneNode::DIRTY_OPACITY);
        EXPECT_FLOAT_EQ(opacity, node->GetLocalOpacity());
    }
    EXPECT_FLOAT_EQ(0.0f, node->GetCompositeOpacity());
    ASSERT_EQ(1u, recorder.completions.size());
    EXPECT_EQ(node, recorder.completions[0].first);
    EXPECT_EQ(VU_NODE_PROPERTY_OPACITY, recorder.completions[0].second);
    // The clock no longer drives it.
    EXPECT_EQ(0u, Step(25) & CVUSceneNode::DIRTY_OPACITY);
    EXPECT_EQ(1u, recorder.completions.size());
    // A finished tween keeps its entry; it takes a stop to remove it.
    EXPECT_EQ(1u, node->GetPropertyAnimationCount());
}

TEST_F(SceneNodePropertyAnimation, SecondStartRestartsTheSameEntryWithNewValues)
{
    node->StartPropertyAnimation(VU_NODE_PROPERTY_POSITION_X, 0.0f, 100.0f, 100, &CVUTimeInterpolators::Linear,
                                 false);
    // Half of the 100 ms brings x to 50, so the second start interrupts a running tween.
    Step(50);
    EXPECT_FLOAT_EQ(50.0f, node->GetPosition().x);
    node->StartPropertyAnimation(VU_NODE_PROPERTY_POSITION_X, 200.0f, 300.0f, 1000,
                                 &CVUTimeInterpolators::QuadEaseIn, false);
    EXPECT_EQ(1u, node->GetPropertyAnimationCount());
    EXPECT_FLOAT_EQ(200.0f, node->GetPosition().x);
    Step(500);
    // Half the new duration, eased quadratically: a quarter of the way.
    EXPECT_FLOAT_EQ(225.0f, node->GetPosition().x);
    // The interrupted first run does not report completion.
    EXPECT_TRUE(recorder.completions.empty());
}

TEST_F(SceneNodePropertyAnimation, ScaleRequestsLayoutOnlyWithTheFlag)
{
    for (bool requestLayout : {false, true})
    {
        SCOPED_TRACE(requestLayout);
        // The round before left the scale at 2. Reset, update and zeroing the counter come in this
        // order, so that none of the preparation is counted.
        node->SetScale(glm::vec3(1.0f));
        node->Update(false);
        node->layoutRequests = 0;
        node->StartPropertyAnimation(VU_NODE_PROPERTY_SCALE_Y, 1.0f, 2.0f, 100, &CVUTimeInterpolators::Linear,
                                     requestLayout);
        const VU_UINT32 flags = Step(50);
        // The mask drops other marks the step may have set and compares these three alone.
        EXPECT_EQ(static_cast<VU_UINT32>(CVUSceneNode::DIRTY_LOCAL_TRANSFORM | CVUSceneNode::DIRTY_WORLD_SCALE |
                                         CVUSceneNode::DIRTY_WORLD_SURFACE_SCALE),
                  flags & 0x308u);
        Step(50);
        EXPECT_FLOAT_EQ(2.0f, node->GetScale().y);
        // Two steps, two requests. The start adds none, because its value 1 equals the current
        // scale.
        EXPECT_EQ(requestLayout ? 2 : 0, node->layoutRequests);
    }
}

TEST_F(SceneNodePropertyAnimation, SizeGoesThroughSetSizeWithTheOtherAxesKept)
{
    node->SetSize(glm::vec3(10.0f, 20.0f, 30.0f), false);
    // The SetSize above went through the recording override, so its entry is removed here.
    node->sizes.clear();
    node->sizeLayoutFlags.clear();
    node->StartPropertyAnimation(VU_NODE_PROPERTY_SIZE_Y, 20.0f, 40.0f, 100, &CVUTimeInterpolators::Linear, true);
    // The value at time 0 equals the current size: no call.
    EXPECT_TRUE(node->sizes.empty());
    // The first step is halfway, 20 + 0.5 * 20 = 30, and the second reaches 40; x and z are taken
    // from the current size.
    Step(50);
    Step(50);
    ASSERT_EQ(2u, node->sizes.size());
    EXPECT_EQ(glm::vec3(10.0f, 30.0f, 30.0f), node->sizes[0]);
    EXPECT_EQ(glm::vec3(10.0f, 40.0f, 30.0f), node->sizes[1]);
    EXPECT_EQ(std::vector<bool>({true, true}), node->sizeLayoutFlags);
}

TEST_F(SceneNodePropertyAnimation, StopKeepsTheLastStepAndSendsNothing)
{
    node->StartPropertyAnimation(VU_NODE_PROPERTY_POSITION_Y, 0.0f, 100.0f, 100, &CVUTimeInterpolators::Linear,
                                 false);
    node->StartPropertyAnimation(VU_NODE_PROPERTY_POSITION_Z, 0.0f, 10.0f, 100, &CVUTimeInterpolators::Linear,
                                 false);
    Step(40);
    // Stopped after 40 of 100 ms, so y stays at 40; the end value is not applied.
    node->StopPropertyAnimation(VU_NODE_PROPERTY_POSITION_Y);
    EXPECT_EQ(1u, node->GetPropertyAnimationCount());
    // Brings the total to 100 ms: z finishes at 10 and reports, while y would have reported too if
    // it were still running.
    Step(60);
    EXPECT_FLOAT_EQ(40.0f, node->GetPosition().y);
    EXPECT_FLOAT_EQ(10.0f, node->GetPosition().z);
    ASSERT_EQ(1u, recorder.completions.size());
    EXPECT_EQ(VU_NODE_PROPERTY_POSITION_Z, recorder.completions[0].second);

    // A property without a tween: nothing changes.
    node->StopPropertyAnimation(VU_NODE_PROPERTY_OPACITY);
    // The one entry left is the finished z tween.
    EXPECT_EQ(1u, node->GetPropertyAnimationCount());
    EXPECT_FLOAT_EQ(1.0f, node->GetLocalOpacity());
}

TEST_F(SceneNodePropertyAnimation, RotationTurnsANodeThatStartedUnrotated)
{
    ASSERT_FALSE(node->HasRotation());
    node->StartPropertyAnimation(VU_NODE_PROPERTY_ROTATION_Z, 0.0f, 90.0f, 100, nullptr, false);
    Step(100);
    EXPECT_FLOAT_EQ(90.0f, node->GetRotation().z);
    EXPECT_TRUE(node->HasRotation());
    // The x axis now points along y.
    const glm::vec4 axis = node->GetLocalTransform() * glm::vec4(1.0f, 0.0f, 0.0f, 0.0f);
    EXPECT_NEAR(0.0f, axis.x, 1e-3f);
    EXPECT_NEAR(1.0f, std::fabs(axis.y), 1e-3f);
}

TEST_F(SceneNodePropertyAnimation, DefaultEasingIsQuadraticInOut)
{
    node->StartPropertyAnimation(VU_NODE_PROPERTY_POSITION_X, 0.0f, 100.0f, 100, nullptr, false);
    // Linear easing would give 25 here, so the value tells the two apart.
    Step(25);
    // 2 * 0.25^2 of the way.
    EXPECT_FLOAT_EQ(12.5f, node->GetPosition().x);
}

TEST_F(SceneNodePropertyAnimation, DestroyingTheNodeStopsItsTweens)
{
    node->StartPropertyAnimation(VU_NODE_PROPERTY_POSITION_X, 0.0f, 100.0f, 100, nullptr, false);
    delete node;
    // The fixture's destructor deletes whatever this points to, so it must not keep the freed
    // address.
    node = nullptr;
    // The two steps together cover the full 100 ms, so a tween that had survived would complete
    // here and write to the freed node.
    clock->UpdateTime(50);
    clock->UpdateTime(50);
    EXPECT_TRUE(recorder.completions.empty());
    node = new CVUAnimatedNode();
}

namespace
{
// Stops the finished tween from the completion signal.
class CVUStoppingHandler : public CVUSignalHandler
{
public:
    void OnComplete(CVUSceneNode* node, VU_NODE_PROPERTY_TYPE property)
    {
        ++completions;
        // Runs while the tween is still sending its signal, so the entry can go now but the tween
        // object has to outlive the call.
        node->StopPropertyAnimation(property);
    }
    int completions = 0;
};
}  // namespace

TEST_F(SceneNodePropertyAnimation, CompletionHandlerMayStopTheTween)
{
    // The stopped tween is released through the default dispatcher, so one has to be in place
    // before the clock step that completes it.
    CVUSharedPtr<CVUEventDispatcher> dispatcher(new CVUEventDispatcher());
    CVUEventDispatcher::SetDefaultDispatcher(dispatcher);
    CVUStoppingHandler handler;
    node->PropertyAnimationComplete.Connect(handler, &CVUStoppingHandler::OnComplete, VU_CONNECTION_DIRECT);
    node->StartPropertyAnimation(VU_NODE_PROPERTY_POSITION_X, 0.0f, 10.0f, 100, nullptr, false);
    clock->UpdateTime(100);
    EXPECT_EQ(1, handler.completions);
    EXPECT_EQ(0u, node->GetPropertyAnimationCount());
    EXPECT_FLOAT_EQ(10.0f, node->GetPosition().x);
    // The tween is stopped but not yet released; this step must not make it complete a second
    // time.
    clock->UpdateTime(100);
    // The tween itself goes at the dispatcher's next pass.
    dispatcher->ProcessAllEvents();
    EXPECT_EQ(1, handler.completions);
    // With the old entry gone this start makes a new one, and x drops from 10 to 5 at once.
    node->StartPropertyAnimation(VU_NODE_PROPERTY_POSITION_X, 5.0f, 10.0f, 100, nullptr, false);
    EXPECT_FLOAT_EQ(5.0f, node->GetPosition().x);
    // The default dispatcher is shared by the whole process and would otherwise stay set for later
    // tests.
    CVUEventDispatcher::RemoveDefaultDispatcher();
}

namespace
{
// Deletes the node from its own completion signal.
class CVUDeletingHandler : public CVUSignalHandler
{
public:
    void OnComplete(CVUSceneNode* node, VU_NODE_PROPERTY_TYPE)
    {
        ++completions;
        // The node and the signal being emitted are gone after this line, so nothing behind it may
        // use them.
        delete node;
    }
    int completions = 0;
};
}  // namespace

// The node deleted by a slot of its own completion signal: the emission ends
// there (the recorder, connected after, hears nothing) and nothing touches the
// freed node or its signal (AddressSanitizer).
TEST_F(SceneNodePropertyAnimation, NodeDeletedFromItsOwnCompletionSlotEndsTheEmissionSafely)
{
    CVUSharedPtr<CVUEventDispatcher> dispatcher(new CVUEventDispatcher());
    CVUEventDispatcher::SetDefaultDispatcher(dispatcher);
    // A node of its own, because the fixture deletes the shared one and would free it twice.
    CVUAnimatedNode* doomed = new CVUAnimatedNode();
    CVUDeletingHandler handler;
    // The order of the two connections matters: the deleting slot runs first, so an empty recorder
    // proves that the emission stopped.
    doomed->PropertyAnimationComplete.Connect(handler, &CVUDeletingHandler::OnComplete, VU_CONNECTION_DIRECT);
    doomed->PropertyAnimationComplete.Connect(recorder, &CVUCompletionRecorder::OnComplete, VU_CONNECTION_DIRECT);
    doomed->StartPropertyAnimation(VU_NODE_PROPERTY_OPACITY, 1.0f, 0.0f, 50, nullptr, false);
    clock->UpdateTime(50);
    EXPECT_EQ(1, handler.completions);
    EXPECT_TRUE(recorder.completions.empty());
    // One more step and one event pass give a leftover tween or a queued release its chance to
    // touch the freed node.
    clock->UpdateTime(50);
    dispatcher->ProcessAllEvents();
    CVUEventDispatcher::RemoveDefaultDispatcher();
}
