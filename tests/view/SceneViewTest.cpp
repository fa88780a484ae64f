// The scene view: building from a template, Init in its order, properties,
// typed child lookup, layouts, clipping and focus events.

#include <gtest/gtest.h>

#include "SceneViewTestSupport.h"
#include "animation/VuAbstractTimeline.h"
#include "event/VuFocusEvent.h"
#include "renderer/VuMesh.h"
#include "renderer/VuMeshFactory.h"
#include "renderer/VuRenderSystem.h"
#include "scenetree/VuPerspectiveCameraSceneNode.h"
#include "support/VuTestLogCapture.h"

namespace {

using viewtest::AddProperty;
using viewtest::Composition;
using viewtest::FadeTimeline;

class SceneView : public viewtest::SceneViewFixture {
 protected:
  // A child standing for the faded layer (id 5), added by hand.
  CVUSceneNode* AddFaded(CVUSceneView* view) {
    // The id 5 is what the opacity track of FadeTimeline refers to. Call this before Init, since
    // the view binds its tracks to nodes when Init builds the timelines. The test never deletes
    // the node; the returned pointer is just for looking at it.
    CVUSceneNode* node = new CVUSceneNode();
    node->SetID(5);
    node->SetName("Faded");
    node->SetSceneManager(&manager);
    view->AddChild(node);
    return node;
  }
};

TEST_F(SceneView, BuildWritesTheTemplateSizeWithoutNotifications) {
  std::unique_ptr<CVUTestRecordingView> view =
      Build<CVUTestRecordingView>(Template("Screen", Composition("Screen", 120, 80)));
  EXPECT_TRUE(view->IsInitialized());
  EXPECT_EQ(glm::vec3(120, 80, 0.1f), view->GetSize());
  // The recording view logs SizeChanged, so an empty list shows that the build wrote the 120 x 80
  // size without calling that hook. The layout flag likewise stays clean.
  EXPECT_TRUE(view->events.empty());
  EXPECT_EQ(CVUSceneNode::LAYOUT_CLEAN, view->GetLayoutDirtyFlag());
  EXPECT_FALSE(view->GetMesh());
  EXPECT_EQ(&manager, view->GetSceneManager());
  EXPECT_EQ(static_cast<VU_UINT32>(VU_SCENE_NODE_TYPE_VIEW), view->GetNodeType());
}

TEST_F(SceneView, InitStandsTheNodesAtTheInStartUntilInCompletes) {
  aefilter::AELayout layout = Composition("Screen");
  AddProperty(&layout, "layout", "CVUTestRecordingLayout");
  aefilter::AETimeline timeline = FadeTimeline();
  std::unique_ptr<CVUTestRecordingView> view =
      Build<CVUTestRecordingView>(Template("Screen", layout, &timeline));
  CVUSceneNode* faded = AddFaded(view.get());
  // 0.6 is neither end of the fade. Reading 0 after Init therefore proves that Init posed the node
  // at the first key of "In", and did not just leave it as it was.
  faded->SetOpacity(0.6f);
  ASSERT_TRUE(view->Init());

  EXPECT_FLOAT_EQ(0.0f, faded->GetLocalOpacity());
  EXPECT_FALSE(view->IsInAnimatedPosition());
  ASSERT_NE(nullptr, view->GetLayout());
  // While the view waits at its start pose the layout works in timeline mode. It changes to direct
  // mode when "In" completes, which the frames below check from both sides.
  EXPECT_EQ(CVULayout::POSITIONING_MODE_TIMELINE, view->GetLayout()->GetPositioningMode());
  EXPECT_EQ(std::vector<std::string>{"OnInit"}, view->events);

  view->GetInTimeline()->StartForward();
  // Frame advances the clock by the given step. "In" lasts 500 ms, so 250 ms is halfway and the
  // mode must not have changed yet; the next 500 ms bring the total to 750 ms, past the end.
  Frame(250);
  EXPECT_EQ(CVULayout::POSITIONING_MODE_TIMELINE, view->GetLayout()->GetPositioningMode());
  Frame(500);
  EXPECT_TRUE(view->IsInAnimatedPosition());
  EXPECT_EQ(CVULayout::POSITIONING_MODE_DIRECT, view->GetLayout()->GetPositioningMode());
  EXPECT_FLOAT_EQ(1.0f, faded->GetLocalOpacity());
}

TEST_F(SceneView, WithoutInTheViewStaysInItsAnimatedPosition) {
  aefilter::AELayout layout = Composition("Screen");
  AddProperty(&layout, "layout", "CVUTestRecordingLayout");
  // Leaves just the "Out" marker. With no "In" to wait for, Init itself puts the view in its
  // animated position and the layout in direct mode, without a frame being run.
  aefilter::AETimeline timeline = FadeTimeline(false);
  std::unique_ptr<CVUSceneView> view = Build(Template("Screen", layout, &timeline));
  ASSERT_TRUE(view->Init());
  EXPECT_TRUE(view->IsInAnimatedPosition());
  EXPECT_EQ(nullptr, view->GetInTimeline());
  EXPECT_NE(nullptr, view->GetOutTimeline());
  EXPECT_EQ(CVULayout::POSITIONING_MODE_DIRECT, view->GetLayout()->GetPositioningMode());
}

TEST_F(SceneView, ClipPropertyTurnsClippingOnWithAHitZoneOrOff) {
  // "yes" without a mesh makes Init create one of the view's size, and "yes" with a mesh keeps the
  // one already set. "no" and an unknown word such as "sometimes" both turn clipping off, and
  // neither is logged.
  const struct {
    const char* value;
    bool withMesh;
    bool clipping;
  } rows[] = {{"yes", false, true}, {"yes", true, true}, {"no", false, false}, {"sometimes", false, false}};
  int index = 0;
  for (const auto& row : rows) {
    aefilter::AELayout layout = Composition("Clip", 40, 30);
    AddProperty(&layout, "clip", row.value);
    // The index gives each row its own template name, so no row writes over or loads the files of
    // another.
    std::unique_ptr<CVUSceneView> view = Build(Template("Clip" + std::to_string(index++), layout));
    CVUSharedPtr<CVUMesh> own;
    if (row.withMesh) {
      // 5 x 5 differs from the 40 x 30 composition, and the check below compares pointers, so a
      // mesh replaced by Init would be noticed.
      own = CVURenderSystem::GetInstance()->GetMeshFactory()->CreateQuadMesh(5, 5, false);
      view->SetMesh(own);
    }
    // Clipping is switched on by hand first. The "no" and "sometimes" rows then prove that Init
    // switches it off, where a view that started with it off would pass without Init doing
    // anything.
    view->SetClippingOn();
    CVUTestLogCapture log;
    ASSERT_TRUE(view->Init()) << row.value;
    EXPECT_EQ(row.clipping, view->GetClipping()) << row.value;
    EXPECT_TRUE(log.Lines().empty()) << row.value;
    if (row.withMesh) {
      EXPECT_EQ(own.Get(), view->GetMesh().Get());
    } else if (row.clipping) {
      ASSERT_TRUE(view->GetMesh());
      const CVUAABB& box = view->GetMesh()->GetAxisAlignedBoundingBox();
      EXPECT_FLOAT_EQ(40, box.GetBottomRight().x - box.GetTopLeft().x);
      EXPECT_FLOAT_EQ(30, box.GetBottomRight().y - box.GetTopLeft().y);
    } else {
      EXPECT_FALSE(view->GetMesh());
    }
  }
}

TEST_F(SceneView, ALayoutNameThatIsNoLayoutFailsInitAfterTheTimelines) {
  aefilter::AELayout layout = Composition("Screen");
  // CVUSceneNode is the name of a real class, but not of a layout, so the lookup has to check the
  // kind of class and not just whether the name is known.
  AddProperty(&layout, "layout", "CVUSceneNode");
  AddProperty(&layout, "clip", "yes");
  aefilter::AETimeline timeline = FadeTimeline();
  std::unique_ptr<CVUTestRecordingView> view =
      Build<CVUTestRecordingView>(Template("Screen", layout, &timeline));
  CVUPerspectiveCameraSceneNode* camera = new CVUPerspectiveCameraSceneNode();
  camera->SetSceneManager(&manager);
  view->AddChild(camera);
  CVUTestLogCapture log;
  EXPECT_FALSE(view->Init());
  EXPECT_EQ(1, log.Count("Could not locate layout class with name CVUSceneNode"));
  // The state left by the failed Init shows its order. The timelines exist, so they were built
  // before the layout was looked up. Clipping, the camera viewport and OnInit come later and were
  // not reached, even though the template asks for clipping with "yes".
  EXPECT_NE(nullptr, view->GetInTimeline());
  EXPECT_NE(nullptr, view->GetOutTimeline());
  EXPECT_EQ(nullptr, view->GetLayout());
  EXPECT_FALSE(view->GetClipping());
  EXPECT_EQ(0, camera->GetViewport().GetWidth());
  EXPECT_TRUE(view->events.empty());
}

TEST_F(SceneView, TheCameraViewportIsTheTruncatedViewSize) {
  // The fractions tell truncation from rounding: 100.7 must give 100, where rounding would give
  // 101. The second size does the same with 64.9, which must give 64 and not 65.
  std::unique_ptr<CVUTestRecordingView> view =
      Build<CVUTestRecordingView>(Template("Odd", Composition("Odd", 100.7f, 50.2f)));
  CVUPerspectiveCameraSceneNode* camera = new CVUPerspectiveCameraSceneNode();
  camera->SetSceneManager(&manager);
  view->AddChild(camera);
  ASSERT_TRUE(view->Init());
  EXPECT_EQ(0, camera->GetViewport().GetX());
  EXPECT_EQ(0, camera->GetViewport().GetY());
  EXPECT_EQ(100, camera->GetViewport().GetWidth());
  EXPECT_EQ(50, camera->GetViewport().GetHeight());

  // A resize after Init has to reach the camera too, even with false as the second argument, so
  // the viewport is not something Init sets once and for all.
  view->SetSize(glm::vec3(64.9f, 32.5f, 1.0f), false);
  EXPECT_EQ(64, camera->GetViewport().GetWidth());
  EXPECT_EQ(32, camera->GetViewport().GetHeight());
}

TEST_F(SceneView, NodePropertiesHideTemplatePropertiesAndFindNodeReports) {
  aefilter::AELayout layout = Composition("Screen");
  AddProperty(&layout, "mood", "template");
  AddProperty(&layout, "only", "template");
  std::unique_ptr<CVUSceneView> view = Build(Template("Screen", layout));
  // "mood" now exists in both places and the node's value wins. "only" exists just in the template
  // and is still found, so the template serves as the fallback for names the node lacks.
  view->SetProperty("mood", "node");
  CVUString value;
  EXPECT_TRUE(view->GetProperty("mood", &value));
  EXPECT_STREQ("node", value.GetData());
  EXPECT_TRUE(view->GetProperty("only", &value));
  EXPECT_STREQ("template", value.GetData());
  EXPECT_FALSE(view->GetProperty("none", &value));
  // A view that was never built has no template to fall back on. The lookup must report false here
  // as well.
  CVUSceneView unbuilt;
  EXPECT_FALSE(unbuilt.GetProperty("mood", &value));

  CVUSceneNode* plain = new CVUSceneNode();
  plain->SetName("Plain");
  view->AddChild(plain);
  CVUTestLogCapture log;
  // Starts out non-null on purpose: the null check after the call then proves that FindNode clears
  // the pointer when it finds nothing. A missing optional node counts as success and logs nothing.
  CVUSceneView* found = reinterpret_cast<CVUSceneView*>(view.get());
  EXPECT_TRUE(view->FindNode(found, "Missing", CVUSceneView::FETCH_OPTIONAL, "Caller"));
  EXPECT_EQ(nullptr, found);
  EXPECT_TRUE(log.Lines().empty());

  // "Plain" exists, but it is a CVUSceneNode and the pointer asks for a CVUSceneView, so a
  // mandatory lookup fails on the type. Two lines are logged: one tagged with the node class, then
  // one tagged with the caller's name that gives the placeholder.
  EXPECT_FALSE(view->FindNode(found, "Plain", CVUSceneView::FETCH_MANDATORY, "Caller"));
  EXPECT_EQ(nullptr, found);
  const std::vector<CVUTestLogCapture::Line> lines = log.Lines();
  ASSERT_EQ(2u, lines.size());
  EXPECT_EQ("CVUSceneNode", lines[0].tag);
  EXPECT_EQ("Caller", lines[1].tag);
  EXPECT_EQ("Missing placeholder 'Plain'", lines[1].text);

  // The wanted type comes from the pointer passed in. The same name that failed above succeeds
  // once a plain node is asked for.
  CVUSceneNode* node = nullptr;
  EXPECT_TRUE(view->FindNode(node, "Plain", CVUSceneView::FETCH_MANDATORY, "Caller"));
  EXPECT_EQ(plain, node);
}

TEST_F(SceneView, SetLayoutAttachesReplacesAndDetaches) {
  std::unique_ptr<CVUSceneView> view = Build(Template("Screen", Composition("Screen")));
  CVUTestRecordingLayout* layout = new CVUTestRecordingLayout();
  view->SetLayout(layout);
  EXPECT_EQ(view.get(), layout->GetAttachedNode());
  EXPECT_EQ(CVUSceneNode::LAYOUT_DIRTY, view->GetLayoutDirtyFlag());

  CVUTestLogCapture log;
  // Assigning the layout that is already set must change nothing but log a warning. If the view
  // let go of its old layout before comparing, it would delete the one it was just given.
  view->SetLayout(layout);
  EXPECT_EQ(std::vector<std::string>{"The provided layout is already assigned to this scene view -- cannot set layout."},
            log.Texts(VU_LOG_SEVERITY_WARNING));
  EXPECT_EQ(layout, view->GetLayout());

  bool deleted = false;
  // The flag is static and written by the destructor of each recording layout. It is set just
  // around the call under test and put back to null, because a layout destroyed later would
  // otherwise write to a local that is gone.
  CVUTestRecordingLayout::s_pDeleted = &deleted;
  // Cleared first, since the earlier SetLayout left the view dirty. The dirty flag at the end then
  // comes from the detaching call alone.
  view->SetLayoutDirtyFlag(CVUSceneNode::LAYOUT_CLEAN);
  view->SetLayout(nullptr);
  CVUTestRecordingLayout::s_pDeleted = nullptr;
  // The view owns its layout: detaching with null deletes it, so the pointer held by the test must
  // not be used after this.
  EXPECT_TRUE(deleted);
  EXPECT_EQ(nullptr, view->GetLayout());
  EXPECT_EQ(CVUSceneNode::LAYOUT_DIRTY, view->GetLayoutDirtyFlag());
}

TEST_F(SceneView, AChildDirtyPassMeasuresChildrenAtTheirOwnSize) {
  std::unique_ptr<CVUSceneView> view = Build(Template("Screen", Composition("Screen")));
  CVUSceneNode* child = new CVUSceneNode();
  child->SetSize(glm::vec3(30, 20, 1), false);
  child->SetPosition(glm::vec3(7, 8, 0));
  view->AddChild(child);
  CVUTestRecordingLayout* layout = new CVUTestRecordingLayout();
  view->SetLayout(layout);
  // SetLayout marks the view fully dirty, so the weaker child flag has to be set after it. The
  // recorded calls are then cleared to drop those made while attaching.
  view->SetLayoutDirtyFlag(CVUSceneNode::LAYOUT_CHILD_DIRTY);
  layout->calls.clear();

  const CVUSceneNode::MeasureSpec any = CVUSceneNode::MeasureSpec::CreateUpToSpec(1000);
  view->Measure(any, any, any);
  view->ApplyMeasurements();
  // With just the child flag set, the layout is left out altogether. The child is measured at its
  // own 30 x 20 size, though up to 1000 was allowed, and keeps its position.
  EXPECT_TRUE(layout->calls.empty());
  EXPECT_EQ(glm::vec3(30, 20, 1), child->GetMeasuredSize());
  EXPECT_EQ(glm::vec3(30, 20, 1), child->GetSize());
  EXPECT_EQ(glm::vec3(7, 8, 0), child->GetPosition());
  EXPECT_EQ(CVUSceneNode::LAYOUT_CLEAN, view->GetLayoutDirtyFlag());

  // The contrast case: a fully dirty view hands both steps to the layout, measuring first and
  // applying second.
  view->SetLayoutDirtyFlag(CVUSceneNode::LAYOUT_DIRTY);
  view->Measure(any, any, any);
  view->ApplyMeasurements();
  EXPECT_EQ((std::vector<std::string>{"Measure", "ApplyMeasurements"}), layout->calls);
}

TEST_F(SceneView, FocusEventsRunSignalHooksThenTheTimelines) {
  aefilter::AETimeline timeline = FadeTimeline();
  viewtest::AddMarker(&timeline, "FocusIn", 0, 0.5f, 21);
  std::unique_ptr<CVUTestRecordingView> view =
      Build<CVUTestRecordingView>(Template("Focus", Composition("Focus"), &timeline));
  AddFaded(view.get());
  ASSERT_TRUE(view->Init());
  ASSERT_NE(nullptr, view->GetFocusInTimeline());
  // There is no "FocusOut" marker here. The loss of focus further down must therefore make do with
  // the focus-in timeline.
  EXPECT_EQ(nullptr, view->GetFocusOutTimeline());
  view->events.clear();

  // Writes into the view's own event list, so that signals and virtual hooks end up in one
  // sequence and their relative order can be compared.
  struct Listener : public CVUSignalHandler {
    void OnGained(CVUSceneView*) { events->push_back("FocusGainedSignal"); }
    void OnLost(CVUSceneView*) { events->push_back("FocusLostSignal"); }
    std::vector<std::string>* events;
  } listener;
  listener.events = &view->events;
  view->FocusGainedSignal.Connect(listener, &Listener::OnGained);
  view->FocusLostSignal.Connect(listener, &Listener::OnLost);

  CVUSharedPtr<CVUEventDispatcher> dispatcher;
  CVUFocusEvent in(VU_FOCUS_IN);
  in.SetPhase(VU_EVENT_PHASE_AT_TARGET);
  EXPECT_TRUE(view->ProcessEvent(dispatcher, &in));
  // On gaining focus the signal goes out first, then FocusGained, then OnFocusGained. Code
  // connected to the signal therefore runs before the hooks of the view class.
  EXPECT_EQ((std::vector<std::string>{"FocusGainedSignal", "FocusGained", "OnFocusGained"}), view->events);
  EXPECT_EQ(CVUAbstractTimeline::DIRECTION_FORWARD, view->GetFocusInTimeline()->GetDirection());

  CVUFocusEvent out(VU_FOCUS_OUT);
  out.SetPhase(VU_EVENT_PHASE_AT_TARGET);
  EXPECT_TRUE(view->ProcessEvent(dispatcher, &out));
  // Without a focus-out timeline the view plays focus-in backwards, so the one marker serves both
  // directions.
  EXPECT_EQ(CVUAbstractTimeline::DIRECTION_REVERSE, view->GetFocusInTimeline()->GetDirection());

  // The same event type, but on its way up from another node. The view reacts to focus events at
  // the target phase, so this one is refused and runs neither signal nor hook.
  CVUFocusEvent bubbling(VU_FOCUS_IN);
  bubbling.SetPhase(VU_EVENT_PHASE_BUBBLE);
  view->events.clear();
  EXPECT_FALSE(view->ProcessEvent(dispatcher, &bubbling));
  EXPECT_TRUE(view->events.empty());
}

TEST_F(SceneView, AFocusInWithOnlyAFocusOutTimelinePlaysNothing) {
  aefilter::AETimeline timeline = FadeTimeline();
  viewtest::AddMarker(&timeline, "FocusOut", 0.5f, 0.5f, 22);
  std::unique_ptr<CVUSceneView> view = Build(Template("Focus", Composition("Focus"), &timeline));
  ASSERT_TRUE(view->Init());
  CVUSharedPtr<CVUEventDispatcher> dispatcher;
  CVUFocusEvent in(VU_FOCUS_IN);
  in.SetPhase(VU_EVENT_PHASE_AT_TARGET);
  // The fallback works in one direction only. Losing focus can reverse a focus-in timeline, but
  // gaining focus does not reverse a focus-out one: the event is reported as not handled and the
  // timeline stays stopped.
  EXPECT_FALSE(view->HandleEvent(dispatcher, &in));
  EXPECT_EQ(CVUAbstractTimeline::STATUS_STOPPED, view->GetFocusOutTimeline()->GetStatus());
}

TEST_F(SceneView, ClippingFollowsTheClippingAreaNodesMesh) {
  std::unique_ptr<CVUSceneView> view = Build(Template("Screen", Composition("Screen")));
  CVUSceneNode* area = new CVUSceneNode();
  area->SetMesh(CVURenderSystem::GetInstance()->GetMeshFactory()->CreateQuadMesh(10, 10, false));
  area->SetPosition(glm::vec3(100, 50, 0));
  view->AddChild(area);
  view->SetClippingAreaNode(area);
  view->UpdateClipping();
  const CVUAABB& box = view->GetClippingBox();
  const CVUAABB& mesh = area->GetMesh()->GetAxisAlignedBoundingBox();
  // The expected edges are the area mesh's own box moved by the node's position, 100 in x and 50
  // in y. Reading the mesh box avoids assuming where the quad has its origin.
  EXPECT_FLOAT_EQ(mesh.GetTopLeft().x + 100, box.GetTopLeft().x);
  EXPECT_FLOAT_EQ(mesh.GetBottomRight().y + 50, box.GetBottomRight().y);
  // Moving the area does not by itself show up in what is tested here; UpdateClipping is called
  // again and must work from the new position, not from a stored box.
  area->SetPosition(glm::vec3(200, 50, 0));
  view->UpdateClipping();
  EXPECT_FLOAT_EQ(mesh.GetTopLeft().x + 200, view->GetClippingBox().GetTopLeft().x);
}

TEST_F(SceneView, RegisterAllViewsKeepsTheViewClassesCreatable) {
  CVUSceneView::RegisterAllViews();
  std::unique_ptr<CVUSceneView> view(VuRTTINew<CVUSceneView>("CVUSceneView"));
  ASSERT_NE(nullptr, view);
  EXPECT_FALSE(view->IsInitialized());
  // Starts at 7 so that the 0 below proves the call wrote the count. A plain scene view has no
  // requirements and returns null with it.
  unsigned int count = 7;
  EXPECT_EQ(nullptr, view->GetAssetRequirements(&count));
  EXPECT_EQ(0u, count);
}

}  // namespace
