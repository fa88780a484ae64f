// The complete example of the layouts guide (docs/examples/layouts): every
// text source is packed by aefpack as a reader would pack it, and the screen
// is loaded into a scene with its text layer, its button and its timeline, so
// that the guide's files cannot drift away from what the engine loads.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "ViewTemplateTestSupport.h"
#include "animation/VuAbstractTimeline.h"
#include "scenetree/VuTextSceneNode.h"
#include "view/VuPushButtonView.h"

namespace {

const std::string kAefpack = VU_TEST_AEFPACK;
const std::string kExampleDir = VU_TEST_LAYOUTS_GUIDE_DIR;
const std::string kFontDir = VU_TEST_FONT_DIR;

std::string Quote(const std::string& s) { return "'" + s + "'"; }

TEST(LayoutsGuideExample, PacksAndLoadsIntoAScene) {
  viewtest::ViewEngine env(750, 1334);
  CVUSceneView::RegisterAllViews();

  // Pack every source of the example as the guide does: aefpack IN OUT.
  int packed = 0;
  layouttest::ScratchDir logs;
  for (const auto& entry : std::filesystem::directory_iterator(kExampleDir)) {
    const std::string name = entry.path().filename().string();
    const std::string suffix = ".txtpb";
    if (name.size() <= suffix.size() || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
      continue;
    const std::string out = (env.LayoutDir() / name.substr(0, name.size() - suffix.size())).string();
    const layouttest::RunResult r =
        layouttest::RunCommand(logs, kAefpack + " --quiet " + Quote(entry.path().string()) + " " + Quote(out));
    EXPECT_EQ(0, r.status) << name << ": " << r.out << r.err;
    EXPECT_TRUE(r.err.empty()) << name << ": " << r.err;  // not even a warning
    ++packed;
  }
  ASSERT_EQ(4, packed);
  // The font the text layers name, beside the layout folder as an application ships it.
  const std::filesystem::path base = env.LayoutDir().parent_path().parent_path();
  std::filesystem::copy_file(kFontDir + "/DejaVuSans.ttf", base / "DejaVuSans.ttf");
  env.Publish();

  typedef CVUSceneManager M;
  CVUSceneManager manager;
  std::unique_ptr<CVUSceneView> loaded(manager.LoadScene("Greeting.layout", M::VU_SCALE_FILL, M::VU_V_ALIGN_CENTER,
                                                         M::VU_H_ALIGN_CENTER, M::VU_MISSING_CLASS_FAIL));
  ASSERT_NE(nullptr, loaded);
  // Staged, the scene belongs to the manager, which deletes it when it goes.
  ASSERT_TRUE(manager.AddScene("Greeting", loaded.get(), 0, M::VU_LAYER_OPAQUE, nullptr));
  CVUSceneView* view = loaded.release();

  // The text layer, with its text and a font that was found.
  CVUTextSceneNode* title = view->GetNode<CVUTextSceneNode>(CVUString("Title"));
  ASSERT_NE(nullptr, title);
  EXPECT_STREQ("Hello", title->GetText().GetData());
  EXPECT_NE(-1, title->GetFontID(0));
  EXPECT_EQ(48, title->GetFontSize(0));

  // The button: its class from its own composition, its label from the
  // placing layer's "text" property, its press timeline from its timeline.
  CVUPushButtonView* button = view->GetNode<CVUPushButtonView>(CVUString("OkButton"));
  ASSERT_NE(nullptr, button);
  ASSERT_NE(nullptr, button->GetTextNode());
  EXPECT_STREQ("OK", button->GetTextNode()->GetText().GetData());
  EXPECT_NE(nullptr, button->GetTimeline(CVUMarkerData::MARKER_PRESS));
  EXPECT_NE(nullptr, button->GetTimeline(CVUMarkerData::MARKER_RELEASE));

  // The screen's "In" timeline fades the title in: 0 at its start, 1 at its end.
  CVUAbstractTimeline* in = view->GetTimeline(CVUString("In"));
  ASSERT_NE(nullptr, in);
  EXPECT_EQ(250u, in->GetTotalTime());
  in->StartForward();
  EXPECT_FLOAT_EQ(0.0f, title->GetLocalOpacity());
  in->Finish();
  EXPECT_FLOAT_EQ(1.0f, title->GetLocalOpacity());
  EXPECT_NE(nullptr, view->GetTimeline(CVUString("Out")));
}

}  // namespace
