/*
 * Drives a scene manager frame by frame on the null back end and checks what Update returns, which
 * draw list it leaves behind and what Draw passes on. Tests that need scenes stage them through
 * the fixture, which owns the manager, and then alternate a change with an Update call. A true
 * result means the frame counted as changed or was forced, while an idle frame returns false and
 * keeps the earlier list. The remaining tests cover node lookup, the text dump of a list, and
 * timelines that wait for a dispatcher pass.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SceneDrawListText.h"
#include "renderer/VuRenderSystemPriv.h"
#include "renderer/VuRendererNull.h"
#include "renderer/VuRendererPriv.h"
#include "animation/VuTimeline.h"
#include "animation/VuTimelineBackingStore.h"
#include "event/VuEventDispatcher.h"
#include "framework/VuFramework.h"
#include "renderer/VuMaterial.h"
#include "renderer/VuMesh.h"
#include "renderer/VuRenderSystem.h"
#include "renderer/VuRenderTarget.h"
#include "renderer/VuRenderer.h"
#include "renderer/VuScreenRenderTarget.h"
#include "scenetree/VuPerspectiveCameraSceneNode.h"
#include "scenetree/VuSceneManager.h"
#include "support/VuTestLogCapture.h"

namespace
{
// Keeps a copy of every list it is asked to render (the null back end's
// renderer otherwise).
class CVURecordingRenderer : public CVURendererNull
{
public:
    CVURecordingRenderer() : CVURendererNull(nullptr) {}
    // One entry is added per call, so the size of the vector also counts how often the renderer
    // was invoked.
    void RenderNodes(const std::vector<CVURenderAction>& actions) override { lists.push_back(actions); }
    std::vector<std::vector<CVURenderAction> > lists;
};

// Records the layout passes that reach it.
class CVUMeasuredNode : public CVUSceneNode
{
public:
    void Measure(const MeasureSpec& width, const MeasureSpec& height, const MeasureSpec& depth) override
    {
        // Counts first and then forwards to the base class, so the real layout still happens and
        // the dirty state can settle.
        ++measures;
        CVUSceneNode::Measure(width, height, depth);
    }
    void ApplyMeasurements() override
    {
        ++applies;
        CVUSceneNode::ApplyMeasurements();
    }
    int measures = 0;
    int applies = 0;
};

// A mesh plus a material in slot 0 makes a plain node yield three actions: push blend mode, draw,
// pop blend mode. The caller either hands the raw pointer to a parent or deletes it.
CVUSceneNode* Drawable(const char* name)
{
    CVUSceneNode* node = new CVUSceneNode();
    node->SetName(name);
    node->SetMesh(CVUSharedPtr<CVUMesh>(new CVUMesh()));
    node->SetMaterial(CVUSharedPtr<CVUMaterial>(new CVUMaterial()), 0);
    return node;
}

// The screen target gives the root its PUSH_TARGET and POP_TARGET pair, which stays in the list
// even when nothing beneath it draws.
CVUSceneNode* SceneRoot(const char* name)
{
    CVUSceneNode* root = new CVUSceneNode();
    root->SetName(name);
    root->SetRenderTarget(CVUSharedPtr<CVURenderTarget>(CVURenderTarget::CreateScreenTarget(CVUViewport())));
    return root;
}

// A manager on the null back end with the main thread's default dispatcher.
class SceneManagerUpdate : public testing::Test
{
protected:
    SceneManagerUpdate() : dispatcher(new CVUEventDispatcher())
    {
        // The null renderer is selected and the default dispatcher installed before the manager is
        // constructed, so the manager starts with both in place.
        CVURendererPriv::SetUseNullRenderer(true);
        CVUEventDispatcher::SetDefaultDispatcher(dispatcher);
        manager = new CVUSceneManager();
    }
    ~SceneManagerUpdate() override
    {
        // The manager goes first, then the dispatcher handles what is still queued while it is the
        // default one, and the two singletons are deleted last.
        delete manager;
        dispatcher->ProcessAllEvents();
        CVUEventDispatcher::RemoveDefaultDispatcher();
        delete CVURenderSystem::PeekInstance();
        delete CVUFramework::PeekInstance();
    }

    CVUSceneNode* AddScene(const char* name)
    {
        CVUSceneNode* root = SceneRoot(name);
        // EXPECT is used because a fatal gtest assertion cannot appear in a function that returns
        // a value.
        EXPECT_TRUE(manager->AddScene(name, root, 0, CVUSceneManager::VU_LAYER_OPAQUE, nullptr));
        return root;
    }

    CVUSharedPtr<CVUEventDispatcher> dispatcher;
    CVUSceneManager* manager;
};
}  // namespace

TEST_F(SceneManagerUpdate, IdleFramesKeepTheListAndForcedFramesRebuildIt)
{
    CVUSceneNode* scene = AddScene("main");
    CVUSceneNode* child = Drawable("child");
    scene->AddChild(child);

    EXPECT_TRUE(manager->Update(false));
    const std::vector<std::string> expected = {"PUSH_TARGET main", "PUSH_BLEND_MODE child", "DRAW_NODE child",
                                               "POP_BLEND_MODE -", "POP_TARGET main"};
    EXPECT_EQ(expected, DrawListText(manager->GetDrawList()));

    EXPECT_FALSE(manager->Update(false));
    EXPECT_EQ(expected, DrawListText(manager->GetDrawList()));

    // Nothing changed since the idle frame, so the true result comes from the force argument
    // alone, and the rebuilt list has to equal the old one.
    EXPECT_TRUE(manager->Update(true));
    EXPECT_EQ(expected, DrawListText(manager->GetDrawList()));

    // Hiding the child removes its three actions, taking the list from five to two; the change is
    // reported for one frame and the next is idle again.
    child->Hide();
    EXPECT_TRUE(manager->Update(false));
    EXPECT_EQ(std::vector<std::string>({"PUSH_TARGET main", "POP_TARGET main"}),
              DrawListText(manager->GetDrawList()));
    EXPECT_FALSE(manager->Update(false));
}

TEST_F(SceneManagerUpdate, LayoutRequestAloneRunsTheMeasureAndApplyPasses)
{
    CVUSceneNode* scene = AddScene("main");
    CVUMeasuredNode* node = new CVUMeasuredNode();
    scene->AddChild(node);
    // Two frames let the new scene settle, and the counters are then zeroed so that they show the
    // effect of the request alone.
    manager->Update(false);
    manager->Update(false);
    node->measures = 0;
    node->applies = 0;

    node->RequestLayout();
    // Both layout passes run inside this Update, yet it returns false: a layout request by itself
    // does not count as a change to the scene.
    EXPECT_FALSE(manager->Update(false));
    EXPECT_EQ(1, node->measures);
    EXPECT_EQ(1, node->applies);
    EXPECT_EQ(CVUSceneNode::LAYOUT_CLEAN, manager->GetLogicalRoot()->GetLayoutDirtyFlag());

    // The request was used up by the previous frame, so the count must stay at 1.
    manager->Update(false);
    EXPECT_EQ(1, node->measures);
}

TEST_F(SceneManagerUpdate, DynamicCameraAtRestIsReleasedAndCountsAsAChange)
{
    CVUSceneNode* scene = AddScene("main");
    CVUPerspectiveCameraSceneNode* camera = new CVUPerspectiveCameraSceneNode();
    scene->AddChild(camera);
    manager->Update(false);
    EXPECT_FALSE(manager->Update(false));

    CVUTestLogCapture capture;
    manager->GetCameraController()->SetDynamicCamera(camera);
    // No node was modified. Having a dynamic camera is enough to make the frame count as changed,
    // and that same frame lets go of the camera, which leaves the following one idle.
    EXPECT_TRUE(manager->Update(false));
    EXPECT_EQ(nullptr, manager->GetCameraController()->GetDynamicCamera());
    EXPECT_FALSE(manager->Update(false));
}

TEST_F(SceneManagerUpdate, RebuildsKeepTheReservedCapacity)
{
    for (const char* name : {"a", "b", "c"})
    {
        CVUSceneNode* scene = AddScene(name);
        for (int i = 0; i < 10; ++i)
        {
            scene->AddChild(Drawable("d"));
        }
    }
    // 50 actions per staged scene are reserved; three scenes of ten drawables need 96.
    const size_t capacity = manager->GetDrawList().capacity();
    // Read before the first Update, so the reservation is made while scenes are added. The 96
    // comes from two target actions plus ten drawables of three actions, 32 per scene, times
    // three.
    EXPECT_EQ(150u, capacity);
    manager->Update(true);
    // The address is taken after the first build. An equal address and capacity after five more
    // forced rebuilds show that the storage is reused.
    const CVURenderAction* data = manager->GetDrawList().data();
    EXPECT_EQ(96u, manager->GetDrawList().size());
    for (int frame = 0; frame < 5; ++frame)
    {
        manager->Update(true);
    }
    EXPECT_EQ(capacity, manager->GetDrawList().capacity());
    EXPECT_EQ(data, manager->GetDrawList().data());
}

TEST_F(SceneManagerUpdate, DrawHandsTheWholeListToTheSceneRendererOnce)
{
    CVURecordingRenderer recorder;
    // The exchange returns the renderer that was installed. It has to be put back at the end,
    // because the recorder is a local that dies with this test.
    IVURenderer* previous = CVURenderSystemPriv::ExchangeSceneRenderer(CVURenderSystem::GetInstance(), &recorder);

    // With no scene and no Update there is nothing to draw, and the renderer is not called at all,
    // not even with an empty list.
    manager->Draw();
    EXPECT_TRUE(recorder.lists.empty());

    CVUSceneNode* scene = AddScene("main");
    scene->AddChild(Drawable("child"));
    manager->Update(false);
    manager->Draw();
    ASSERT_EQ(1u, recorder.lists.size());
    EXPECT_EQ(DrawListText(manager->GetDrawList()), DrawListText(recorder.lists[0]));

    CVURenderSystemPriv::ExchangeSceneRenderer(CVURenderSystem::GetInstance(), previous);
}

TEST_F(SceneManagerUpdate, GetNodeSearchesStagedScenesInNameOrder)
{
    // Scenes are added out of order on purpose: "b" comes first, yet the node found for "n" must
    // be the one in "a".
    CVUSceneNode* b = AddScene("b");
    CVUSceneNode* a = AddScene("a");
    CVUSceneNode* u = AddScene("u");
    CVUSceneNode* inA = new CVUSceneNode();
    inA->SetName("n");
    a->AddChild(inA);
    CVUSceneNode* inB = new CVUPerspectiveCameraSceneNode();
    inB->SetName("n");
    b->AddChild(inB);
    CVUSceneNode* inU = new CVUSceneNode();
    inU->SetName("only-unstaged");
    u->AddChild(inU);
    ASSERT_TRUE(manager->UnstageScene("u"));

    EXPECT_EQ(inA, manager->GetNode("n"));
    EXPECT_EQ(nullptr, manager->GetNode("only-unstaged"));
    // A scene root can be found by name just like the nodes below it.
    EXPECT_EQ(b, manager->GetNode("b"));

    CVUTestLogCapture capture;
    // With a type given, the plain node in "a" does not qualify and the search goes on to the
    // camera in "b". Exactly one message is expected, at either error or warning severity.
    EXPECT_EQ(inB, manager->GetNode("n", CVUPerspectiveCameraSceneNode::GetClassTypeInfo()));
    EXPECT_EQ(1u, capture.Texts(VU_LOG_SEVERITY_ERROR).size() + capture.Texts(VU_LOG_SEVERITY_WARNING).size());
}

TEST_F(SceneManagerUpdate, DrawListDumpIndentsInsideTargets)
{
    CVUSceneNode* scene = SceneRoot("scene");
    CVUSceneNode* child = Drawable("child");
    // Seven actions give six lines, since PUSH_BLEND_MODE prints nothing. The camera line is not
    // indented even inside a target, and clipping does not deepen the indent. The pushes are left
    // unbalanced because the dump only prints.
    const std::vector<CVURenderAction> list = {
        CVURenderAction(VU_PUSH_TARGET, scene), CVURenderAction(VU_DRAW_NODE, child),
        CVURenderAction(VU_PUSH_BLEND_MODE, child), CVURenderAction(VU_PUSH_CAMERA, nullptr),
        CVURenderAction(VU_PUSH_CLIPPING, child), CVURenderAction(VU_POP_CLIPPING, child),
        CVURenderAction(VU_POP_TARGET, scene)};
    CVUTestLogCapture capture;
    DumpDrawList(list);
    std::vector<std::string> lines;
    for (const CVUTestLogCapture::Line& line : capture.Lines())
    {
        EXPECT_EQ("CVUSceneManager", line.tag);
        EXPECT_EQ(VU_LOG_SEVERITY_DEBUG, line.severity);
        lines.push_back(line.text);
    }
    const std::vector<std::string> expected = {"PUSH TRGT  scene",          "   DRAW NODE  child",
                                               "PUSH CURRENT CAMERA NULL", "   PUSH STYL  child",
                                               "   POP  STYL  child",       "POP  TRGT  scene"};
    EXPECT_EQ(expected, lines);
    // These nodes were never given to the manager, so the test deletes them itself.
    delete child;
    delete scene;
}

TEST_F(SceneManagerUpdate, QueuedTimelineStartsAtTheNextDispatcherPass)
{
    // One second of one track, so the started timeline is still playing.
    CVUSharedPtr<CVUTimelineBackingStore> store(new CVUTimelineBackingStore());
    CVUTimelineKeyTime::KEYTIME_SETUP key;
    key.value = CVUVariant(1.0f);
    key.duration = 1000;
    store->AddTrack(0, CVUTimelineTrack::ATTRIBUTE_OPACITY, CVUString("layer"))->AddKeytime(&key);
    store->Finalize();
    CVUTimeline timeline(store);
    manager->QueueTimelineForPlayback(&timeline);
    // Queuing null is accepted and must not disturb the timeline queued before it.
    manager->QueueTimelineForPlayback(nullptr);
    EXPECT_EQ(CVUAbstractTimeline::STATUS_STOPPED, timeline.GetStatus());
    dispatcher->ProcessAllEvents();
    EXPECT_EQ(CVUAbstractTimeline::STATUS_PLAYING, timeline.GetStatus());

    // A timeline destroyed before the pass is not touched.
    CVUTimeline* doomed = new CVUTimeline(store);
    manager->QueueTimelineForPlayback(doomed);
    delete doomed;
    dispatcher->ProcessAllEvents();
}
