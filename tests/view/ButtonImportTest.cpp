// Buttons built by the composition import: the label is the template's
// "Text" layer, and the "text" property of the layer that places the button
// sets it, while the template's own property of that name does not.

#include <gtest/gtest.h>

#include "SceneViewTestSupport.h"
#include "scenetree/VuTextSceneNode.h"
#include "view/VuPushButtonView.h"

namespace {

// A point-text layer of the given text.
void AddText(aefilter::AELayout* layout, const std::string& name, int id, const std::string& text) {
  // The font name carries no meaning here: the test compares the text held by the node and draws
  // nothing.
  viewtest::MakeText(viewtest::AddPlacedLayer(layout, name, id, 0), "NoSuchFont", text);
}

// One template is placed twice, once with a "text" property on the placing layer and once without,
// so the two labels show which source wins.
TEST(ButtonImport, LabelComesFromTheTextLayerAndThePlacingLayersProperty) {
  viewtest::ViewEngine env(64, 64);
  CVUSceneView::RegisterAllViews();
  aefilter::AELayout push = viewtest::Composition("Push", 200, 100);
  // The import creates the view from this class name, so the views must be registered beforehand;
  // the typed GetNode calls below depend on it.
  push.mutable_activecomp()->set_classname("CVUPushButtonView");
  viewtest::AddSolid(&push, 100, 0.5, 0.5, 0.5, 200, 100);
  viewtest::AddPlacedLayer(&push, "Background", 1, 100);
  AddText(&push, "Text", 2, "Label");
  // This is the decoy: if the template's own property counted, "Plain" would read "From the
  // template" instead of "Label".
  viewtest::AddProperty(&push, "text", "From the template");
  env.WriteLayout("Push", push);
  env.WriteTimeline("Push", aefilter::AETimeline());

  aefilter::AELayout screen = viewtest::Composition("Screen", 600, 400);
  // Source 300 is the Push layout, and both layers below refer to it by that number.
  viewtest::AddSource(&screen, 300, aefilter::AE_COMP_SRC, "Push.layout");
  aefilter::AELayer* placed = viewtest::AddPlacedLayer(&screen, "Counter", 1, 300);
  // The property belongs to this one placement, so it must not leak into the other button built
  // from the same template.
  aefilter::AEKeyPair* pair = placed->add_properties();
  pair->set_key("text");
  pair->set_value("Pushed 0 Times");
  viewtest::AddPlacedLayer(&screen, "Plain", 2, 300, 0, 200);
  env.WriteLayout("Screen", screen);
  env.WriteTimeline("Screen", aefilter::AETimeline());
  env.Publish();

  CVUSceneManager manager;
  // The view is never handed to AddScene, so the test keeps it and deletes it itself.
  std::unique_ptr<CVUSceneView> view(manager.LoadScene("Screen.layout", CVUSceneManager::VU_SCALE_FILL,
                                                       CVUSceneManager::VU_V_ALIGN_CENTER,
                                                       CVUSceneManager::VU_H_ALIGN_CENTER,
                                                       CVUSceneManager::VU_MISSING_CLASS_FAIL));
  ASSERT_NE(nullptr, view);
  CVUPushButtonView* counter = view->GetNode<CVUPushButtonView>(CVUString("Counter"));
  CVUPushButtonView* plain = view->GetNode<CVUPushButtonView>(CVUString("Plain"));
  ASSERT_NE(nullptr, counter);
  ASSERT_NE(nullptr, plain);
  ASSERT_NE(nullptr, counter->GetTextNode());
  EXPECT_STREQ("Text", counter->GetTextNode()->GetName().GetData());
  EXPECT_STREQ("Pushed 0 Times", counter->GetTextNode()->GetText().GetData());
  ASSERT_NE(nullptr, plain->GetTextNode());
  EXPECT_STREQ("Label", plain->GetTextNode()->GetText().GetData());
}

}  // namespace
