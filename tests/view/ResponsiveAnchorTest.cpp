// Responsive anchors: children named after an anchor stand at a point of the
// view's rectangle and rescale by their group's rule on world-scale changes.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "SceneViewTestSupport.h"
#include "renderer/VuMesh.h"
#include "renderer/VuMeshFactory.h"
#include "renderer/VuRenderSystem.h"
#include "support/VuTestLogCapture.h"

namespace {

// Counts its reflow hooks.
class CountingView : public CVUSceneView {
 public:
  // Keeps the scale handed to the hook, so a test can tell that it is the view's world scale and
  // not an anchor's.
  void ViewReflowed(const glm::vec3& scale) override {
    ++reflowed;
    last = scale;
  }
  void OnViewReflowed(const glm::vec3&) override { ++onReflowed; }
  int reflowed = 0;
  int onReflowed = 0;
  glm::vec3 last{0.0f};
};

// Starts from a view of 1920 x 1080 at scale 1, the state from which the expected positions and
// scales below are worked out.
class ResponsiveAnchors : public viewtest::SceneViewFixture {
 protected:
  ResponsiveAnchors() {
    view->SetSceneManager(&manager);
    view->SetSize(glm::vec3(1920, 1080, 0), false);
  }

  CVUSceneNode* Child(CVUSceneNode* parent, const std::string& name) {
    CVUSceneNode* node = new CVUSceneNode();
    node->SetSceneManager(&manager);
    node->SetName(CVUString(name.c_str()));
    parent->AddChild(node);
    return node;
  }

  // A child anchor of the view with one child of its own.
  CVUSceneNode* Anchor(const std::string& name, bool withChild = true) {
    // The content child matters: a rescale passes over an anchor that has no children, so tests
    // about scales need it and tests about that rule leave it out.
    CVUSceneNode* anchor = Child(view.get(), name);
    if (withChild) Child(anchor, name + "Content");
    return anchor;
  }

  // The view has no parent, so its own scale is its world scale. The update is called by hand
  // because no frame runs here to deliver it.
  void Rescale(const glm::vec3& scale) {
    view->SetScale(scale);
    view->WorldScaleUpdated();
  }

  std::unique_ptr<CountingView> view{new CountingView()};
};

TEST_F(ResponsiveAnchors, DirectChildrenContainingAnAnchorNameAreAnchorsOfItsType) {
  // The anchor name may stand anywhere in the node's name; the "Header" prefix does not matter.
  // The lower-case name added next does not take this node's place in the list.
  CVUSceneNode* header = Anchor("HeaderScalePropTopRightAnchor");
  Anchor("scaleproptoprightanchor");
  CVUSceneNode* holder = Child(view.get(), "Holder");
  // A grandchild of the view, which the search does not reach: its type's entry below keeps a null
  // node and a zero initial scale.
  Child(holder, "NoScaleTopAnchor");
  CVUSceneNode* first = Anchor("NoScaleCenterAnchor1");
  CVUSceneNode* second = Anchor("NoScaleCenterAnchor2");
  view->BuildAnchorList();

  EXPECT_EQ(header, view->GetAnchor(9).m_pAnchorNode);
  // With two anchors of one type GetAnchor returns the first, yet both are kept, as the size
  // change below moves the two of them.
  EXPECT_EQ(first, view->GetAnchor(38).m_pAnchorNode);
  EXPECT_EQ(nullptr, view->GetAnchor(35).m_pAnchorNode);
  EXPECT_EQ(glm::vec3(0.0f), view->GetAnchor(35).m_InitialScale);
  (void)second;

  view->SetSize(glm::vec3(1280, 720, 0), false);
  EXPECT_EQ(glm::vec3(1280, 0, 0), header->GetPosition());
  EXPECT_EQ(glm::vec3(640, 360, 0), first->GetPosition());
  EXPECT_EQ(glm::vec3(640, 360, 0), second->GetPosition());
}

TEST_F(ResponsiveAnchors, SizeChangesMoveAnchorsToTheirPoints) {
  struct Case {
    const char* name;
    glm::vec3 point;
  };
  const std::vector<Case> cases = {
      {"NoScaleBottomRightAnchor", {1280, 720, 0}}, {"ScaleWidthCenterAnchor", {0, 360, 0}},
      {"ScaleHeightRightAnchor", {1280, 0, 0}},     {"ScaleHeightCenterAnchor", {640, 0, 0}},
      {"ScalePropBottomAnchor", {640, 720, 0}},     {"SizingAnchor", {0, 0, 0}},
  };
  std::vector<CVUSceneNode*> anchors;
  for (const Case& c : cases) {
    anchors.push_back(Anchor(c.name));
    // Starts off every expected point, so that even the anchor belonging at the origin has to be
    // moved, and z has to be reset to 0.
    anchors.back()->SetPosition(5, 5, 5);
  }
  view->BuildAnchorList();
  view->SetSize(glm::vec3(1280, 720, 0), false);
  for (size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(cases[i].point, anchors[i]->GetPosition()) << cases[i].name;
}

TEST_F(ResponsiveAnchors, GroupsRescaleAgainstTheWorldScale) {
  CVUSceneNode* none = Anchor("NoScaleTopLeftAnchor");
  CVUSceneNode* width = Anchor("ScaleWidthTopAnchor");
  CVUSceneNode* height = Anchor("ScaleHeightLeftAnchor");
  CVUSceneNode* prop = Anchor("ScalePropCenterAnchor");
  CVUSceneNode* widthProp = Anchor("ScaleWidthPropTopAnchor");
  CVUSceneNode* plain = Anchor("ScaleAnchor");
  // A scale unlike 1 shows that this group leaves the anchor's own scale untouched.
  plain->SetScale(3, 3, 3);
  view->BuildAnchorList();
  Rescale(glm::vec3(0.5f, 0.5f, 1.0f));

  // The inverse of the world scale is I = (2, 2, 1). The first group takes all of I, which cancels
  // the view's scaling; the width group keeps 1 in x and the height group keeps 1 in y, so they
  // follow the view along that axis. The proportional groups take I * k, which gives (1, 1, 0.5).
  EXPECT_EQ(glm::vec3(2, 2, 1), none->GetScale());
  EXPECT_EQ(glm::vec3(1, 2, 1), width->GetScale());
  EXPECT_EQ(glm::vec3(2, 1, 1), height->GetScale());
  EXPECT_EQ(glm::vec3(1, 1, 0.5f), prop->GetScale());     // k = 0.5
  EXPECT_EQ(glm::vec3(1, 1, 0.5f), widthProp->GetScale());  // k = 0.5
  EXPECT_EQ(glm::vec3(3, 3, 3), plain->GetScale());
  // One reflow for the whole view, although several anchors were rescaled.
  EXPECT_EQ(1, view->reflowed);
  EXPECT_EQ(1, view->onReflowed);
  EXPECT_EQ(glm::vec3(0.5f, 0.5f, 1.0f), view->last);

  // A zero component inverts to 0.
  Rescale(glm::vec3(0.0f, 0.5f, 1.0f));
  // y is 2 again and not 4: each rescale starts from the initial scale stored when the list was
  // built, not from the result of the previous one.
  EXPECT_EQ(glm::vec3(0, 2, 1), none->GetScale());
}

TEST_F(ResponsiveAnchors, AnchorsWithoutChildrenAreSkippedWithoutReflow) {
  CVUSceneNode* empty = Anchor("NoScaleTopLeftAnchor", false);
  view->BuildAnchorList();
  Rescale(glm::vec3(0.5f, 0.5f, 1.0f));
  EXPECT_EQ(glm::vec3(1, 1, 1), empty->GetScale());
  // With no anchor to rescale, the hooks stay silent as well.
  EXPECT_EQ(0, view->reflowed);
  EXPECT_EQ(0, view->onReflowed);
}

TEST_F(ResponsiveAnchors, DisablingKeepsScalesButNotPositionsAndEnablingRescales) {
  CVUSceneNode* none = Anchor("NoScaleBottomRightAnchor");
  view->BuildAnchorList();
  view->DisableResponsiveLayout();
  EXPECT_FALSE(view->IsResponsiveLayoutEnabled());
  Rescale(glm::vec3(0.5f, 0.5f, 1.0f));
  EXPECT_EQ(glm::vec3(1, 1, 1), none->GetScale());
  view->SetSize(glm::vec3(100, 50, 0), false);
  // Placing an anchor on a size change does not depend on the responsive switch; only the
  // rescaling does.
  EXPECT_EQ(glm::vec3(100, 50, 0), none->GetPosition());
  view->EnableResponsiveLayout();
  // Enabling applies the current world scale at once, 1 / 0.5 = 2, without waiting for another
  // scale change. The single reflow counted below is this one, so the rescale made while disabled
  // raised none.
  EXPECT_EQ(glm::vec3(2, 2, 1), none->GetScale());
  EXPECT_EQ(1, view->reflowed);
}

TEST_F(ResponsiveAnchors, AddAnchorAddsOncePerTypeWithAVisibleScale) {
  view->AddAnchor(11);
  ASSERT_EQ(1u, view->GetChildCount());
  CVUSceneNode* anchor = view->GetChild(0u);
  EXPECT_STREQ("ScalePropCenterAnchor", anchor->GetName().GetData());
  // The centre of the view, 1920 / 2 and 1080 / 2; the new anchor is placed and listed without a
  // call to BuildAnchorList.
  EXPECT_EQ(glm::vec3(960, 540, 0), anchor->GetPosition());
  EXPECT_EQ(anchor, view->GetAnchor(11).m_pAnchorNode);
  {
    CVUTestLogCapture log;
    view->AddAnchor(11);
    // This type is refused with an error too, and neither call adds a child.
    view->AddAnchor(45);
    const std::vector<std::string> errors = log.Texts(VU_LOG_SEVERITY_ERROR);
    ASSERT_EQ(2u, errors.size());
    EXPECT_EQ("AddAnchor - ScalePropCenterAnchor already exists", errors[0]);
  }
  EXPECT_EQ(1u, view->GetChildCount());
  // AddAnchor creates a bare node, which a rescale would skip until it has a child.
  Child(anchor, "Content");
  Rescale(glm::vec3(0.5f, 0.5f, 1.0f));
  // I = (2, 2, 1) times k = 0.5. The result is not zero, so the new anchor was listed with an
  // initial scale of 1.
  EXPECT_EQ(glm::vec3(1, 1, 0.5f), anchor->GetScale());
}

TEST_F(ResponsiveAnchors, StaticMarginKeepsTheFirstChildsMarginsAndSkipsAZeroWidthChild) {
  // View 1920 x 1080 at world scale (2, 1, 1): the view gains 1920 across.
  CVUSceneNode* anchor = Anchor("StaticMarginAnchor", false);
  CVUSceneNode* child = Child(anchor, "Solid");
  // The mesh gives the child its width of 200, the divisor in the scale worked out below.
  child->SetMesh(CVURenderSystem::GetInstance()->GetMeshFactory()->CreateQuadMesh(200, 100, true));
  child->SetPosition(100, 50, 0);
  view->BuildAnchorList();
  Rescale(glm::vec3(2.0f, 1.0f, 1.0f));
  // A = 3840, B = 1920, C = 200: S.x = (3840 - 1920 + 200) / 200 = 10.6; S.y = 1.
  // Scale S * I = (5.3, 1, 1); X = 100 * 0.5 = 50, position (50 - 530, 0, 0).
  EXPECT_FLOAT_EQ(5.3f, anchor->GetScale().x);
  EXPECT_FLOAT_EQ(1.0f, anchor->GetScale().y);
  // 50 - 530 = -480. Taking the child's position as its left edge, it lands at -480 * 2 + 100 *
  // 10.6 = 100, its old left margin. It is now 200 * 10.6 = 2120 wide and ends at 2220, which
  // leaves 3840 - 2220 = 1620 on the right, the same as 1920 - 300 before.
  EXPECT_FLOAT_EQ(50.0f - 50.0f * 10.6f, anchor->GetPosition().x);
  EXPECT_FLOAT_EQ(0.0f, anchor->GetPosition().y);

  // A first child of zero width leaves the anchor unchanged.
  CVUSceneNode* flat = Anchor("FlatStaticMarginAnchor", false);
  CVUSceneNode* line = Child(flat, "Line");
  line->SetMesh(CVURenderSystem::GetInstance()->GetMeshFactory()->CreateQuadMesh(0, 100, true));
  flat->SetPosition(7, 8, 0);
  // The list is a snapshot of the children, so an anchor added after the first build needs a
  // second one to be found.
  view->BuildAnchorList();
  Rescale(glm::vec3(2.0f, 2.0f, 1.0f));
  EXPECT_EQ(glm::vec3(1, 1, 1), flat->GetScale());
  EXPECT_EQ(glm::vec3(7, 8, 0), flat->GetPosition());
}

TEST_F(ResponsiveAnchors, SizingResizesTheChildrenAroundTheirAnchorPoints) {
  CVUSceneNode* anchor = Anchor("SizingAnchor", false);
  CVUSceneNode* child = Child(anchor, "Box");
  child->SetSize(glm::vec3(100, 40, 0), false);
  child->SetAnchorPoint(10, 10, 0);
  child->SetPosition(30, 20, 0);
  view->BuildAnchorList();
  Rescale(glm::vec3(0.5f, 0.5f, 1.0f));
  // O = (1, 1, 1), I = (2, 2, 1): Q = (0.5, 0.5, 1).
  EXPECT_EQ(glm::vec3(2, 2, 1), anchor->GetScale());
  // The size shrinks by Q to (50, 20), and the distance to the anchor point shrinks with it: x =
  // 10 + (30 - 10) * 0.5 = 20 and y = 10 + (20 - 10) * 0.5 = 15. The anchor's scale of 2 cancels
  // the view's 0.5, so these are also the sizes in world units.
  EXPECT_EQ(glm::vec3(50, 20, 0), child->GetSize());
  EXPECT_EQ(glm::vec3(20, 15, 0), child->GetPosition());
}

TEST_F(ResponsiveAnchors, BuildingAViewFindsItsAnchorsWhichMoveAtTheFirstSizeChange) {
  aefilter::AELayout layout = viewtest::Composition("Anchored", 200, 100);
  viewtest::AddSolid(&layout, 100, 1, 1, 1, 10, 10);
  viewtest::AddPlacedLayer(&layout, "NoScaleBottomAnchor", 1, 100, 3, 4);
  std::unique_ptr<CVUSceneView> built = Build(Template("Anchored", layout));
  // The test never calls BuildAnchorList; building the view from its template has already filled
  // the list.
  CVUSceneNode* anchor = built->GetAnchor(41).m_pAnchorNode;
  ASSERT_NE(nullptr, anchor);
  // The layer's authored place stays until a size change, after which the bottom anchor goes to
  // half the width and the full height: 300 / 2 = 150 and 100.
  EXPECT_EQ(glm::vec3(3, 4, 0), anchor->GetPosition());
  built->SetSize(glm::vec3(300, 100, 0), false);
  EXPECT_EQ(glm::vec3(150, 100, 0), anchor->GetPosition());
}

}  // namespace
