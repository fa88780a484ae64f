/*
 * Lays out children of a view whose template names a stack layout with gravity "center", then
 * checks their exact positions. Both tests add the children by hand before Init and then run one
 * measure and layout pass through the fixture. The second test adds an "In" timeline, so one child
 * is placed by the pass and the other by playing the timeline.
 */
#include <gtest/gtest.h>

#include "SceneViewTestSupport.h"
#include "layout/VuStackLayout.h"

using namespace viewtest;

namespace {

class StackLayoutView : public SceneViewFixture {
 protected:
  CVUSceneNode* AddChild(CVUSceneView* view, int id, const char* name) {
    CVUSceneNode* node = new CVUSceneNode();
    node->SetID(id);
    node->SetName(name);
    node->SetSize(glm::vec3(20, 20, 0), false);
    node->SetSceneManager(&manager);
    view->AddChild(node);
    return node;
  }

  // Measures the view at exactly its own size, so the layout works with the full 200 by 100 of
  // these compositions; ApplyMeasurements then places the children.
  static void Pass(CVUSceneView* view) {
    const glm::vec3 size = view->GetSize();
    view->Measure(CVUSceneNode::MeasureSpec::CreateExactlySpec(size.x),
                  CVUSceneNode::MeasureSpec::CreateExactlySpec(size.y),
                  CVUSceneNode::MeasureSpec::CreateExactlySpec(size.z));
    view->ApplyMeasurements();
  }
};

TEST_F(StackLayoutView, TemplateLayoutCentresChildrenOnOneAnother) {
  aefilter::AELayout layout = Composition("Screen", 200, 100);
  AddProperty(&layout, "layout", "CVUStackLayout");
  AddProperty(&layout, "gravity", "center");
  std::unique_ptr<CVUSceneView> view = Build<CVUSceneView>(Template("Screen", layout));
  CVUSceneNode* a = AddChild(view.get(), 5, "A");
  CVUSceneNode* b = AddChild(view.get(), 6, "B");
  b->SetSize(glm::vec3(40, 60, 0), false);
  ASSERT_TRUE(view->Init());
  ASSERT_NE(nullptr, VuDynamicCast<CVUStackLayout>(view->GetLayout()));
  Pass(view.get());
  // Half of the space left over on each axis: (200 - 20) / 2 = 90 and (100 - 20) / 2 = 40; for B,
  // (200 - 40) / 2 = 80 and (100 - 60) / 2 = 20.
  EXPECT_EQ(glm::vec3(90, 40, 0), a->GetPosition());
  EXPECT_EQ(glm::vec3(80, 20, 0), b->GetPosition());
  EXPECT_EQ(CVUSceneNode::LAYOUT_CLEAN, view->GetLayoutDirtyFlag());
}

// While the view is out of its animated position, a child whose position the
// "In" timeline animates stays where the timeline has it, and the entrance
// ends at the laid-out place; other children are placed directly.
TEST_F(StackLayoutView, InTimelineTakesThePositionsOfTheChildrenItMoves) {
  aefilter::AELayout layout = Composition("Screen", 200, 100);
  AddProperty(&layout, "layout", "CVUStackLayout");
  AddProperty(&layout, "gravity", "center");
  aefilter::AETimeline timeline;
  AddFloatTrack(&timeline, aefilter::SEP_POSITION_X, 5, "Moved", {{0, -300}, {0.5f, 0}});
  AddMarker(&timeline, "In", 0, 0.5f);
  std::unique_ptr<CVUSceneView> view = Build<CVUSceneView>(Template("Screen", layout, &timeline));
  CVUSceneNode* moved = AddChild(view.get(), 5, "Moved");
  CVUSceneNode* free = AddChild(view.get(), 6, "Free");
  ASSERT_TRUE(view->Init());
  ASSERT_EQ(CVULayout::POSITIONING_MODE_TIMELINE, view->GetLayout()->GetPositioningMode());
  const float startX = moved->GetPosition().x;

  Pass(view.get());
  EXPECT_EQ(glm::vec3(90, 40, 0), free->GetPosition());
  EXPECT_EQ(startX, moved->GetPosition().x);

  view->GetInTimeline()->StartForward();
  // The frames add up to 750 ms, past the 500 ms end of "In", so the position read below is the
  // final one.
  Frame(250);
  Frame(500);
  EXPECT_TRUE(view->IsInAnimatedPosition());
  EXPECT_NEAR(90.0f, moved->GetPosition().x, 1e-3f);
}

}  // namespace
