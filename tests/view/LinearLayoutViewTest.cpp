#include <gtest/gtest.h>

#include "SceneViewTestSupport.h"
#include "layout/VuColumnLayout.h"
#include "layout/VuRowLayout.h"
#include "view/VuPushButtonView.h"

using namespace viewtest;

namespace {

typedef CVUSceneManager M;

// A 20 x 10 page button, appended in code once the screen is initialised.
CVUSceneNode* AppendButton(CVUSceneView* view, const char* name) {
  CVUSceneNode* node = new CVUPushButtonView();
  node->SetName(name);
  node->SetSize(glm::vec3(20, 10, 1), false);
  view->AddChild(node);
  return node;
}

// A screen whose root names a fixed linear layout and centres its run; two
// buttons added after Init are laid out by the next scene-manager update.
TEST(LinearLayoutView, ScreenRootLaysOutButtonsAddedAfterInit) {
  const struct {
    const char* layout;
    glm::vec3 first;
    glm::vec3 second;
  } cases[] = {
      // Column of 10 + 10 + 10 high in 64: run from 17; the default reverse
      // order puts the last button first.
      {"CVUColumnLayout", glm::vec3(22, 37, 0), glm::vec3(22, 17, 0)},
      // Row of 20 + 10 + 20 wide in 64: run from 7.
      {"CVURowLayout", glm::vec3(37, 27, 0), glm::vec3(7, 27, 0)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.layout);
    ViewEngine env(64, 64);
    aefilter::AELayout screen = Composition("Screen", 64, 64);
    AddProperty(&screen, "layout", c.layout);
    AddProperty(&screen, "gravity", "center");
    env.WriteLayout("Screen", screen);
    env.WriteTimeline("Screen", aefilter::AETimeline());
    env.Publish();

    CVUSceneManager manager;
    CVUSceneView* view = manager.LoadScene("Screen.layout", M::VU_SCALE_FILL, M::VU_V_ALIGN_CENTER,
                                           M::VU_H_ALIGN_CENTER, M::VU_MISSING_CLASS_FAIL);
    ASSERT_NE(nullptr, view);
    ASSERT_EQ(c.layout, std::string(view->GetLayout()->GetRuntimeTypeInfo().GetName().GetData()));
    CVUSceneNode* first = AppendButton(view, "First");
    CVUSceneNode* second = AppendButton(view, "Second");
    ASSERT_TRUE(manager.AddScene("Screen", view, 0, M::VU_LAYER_OPAQUE, nullptr));
    manager.Update(true);
    EXPECT_EQ(c.first, first->GetPosition());
    EXPECT_EQ(c.second, second->GetPosition());
    EXPECT_TRUE(manager.RemoveScene("Screen"));
    delete view;
  }
}

}  // namespace
