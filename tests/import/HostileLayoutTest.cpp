// Layouts from outside hold any number: numbers that become sizes, counts or
// ints are checked before use, degenerate cameras and compositions still
// import, and parent links that form a cycle are refused.

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "ViewTemplateTestSupport.h"
#include "framework/VuFramework.h"
#include "graphics/VuTextEngine.h"
#include "import/VuAEFilterUtilities.h"
#include "import/VuViewTemplateFactory.h"
#include "scenetree/VuPerspectiveCameraSceneNode.h"
#include "scenetree/VuSceneManager.h"
#include "scenetree/VuTextSceneNode.h"
#include "support/VuTestLogCapture.h"
#include "view/VuSceneView.h"

namespace {

const float kInf = std::numeric_limits<float>::infinity();
const float kNaN = std::numeric_limits<float>::quiet_NaN();

class HostileLayout : public testing::Test {
 protected:
  std::unique_ptr<CVUSceneView> Build(const std::string& name, const aefilter::AELayout& layout) {
    env.WriteLayout(name, layout);
    env.WriteTimeline(name, aefilter::AETimeline());
    env.Publish();
    std::unique_ptr<CVUSceneView> view(new CVUSceneView());
    view->BuildFromTemplate(&manager, CVUViewTemplateFactory::CreateAsset(CVUString((name + ".layout").c_str())));
    return view;
  }

  static std::vector<std::string> DrawNames(const CVUSceneNode* root) {
    std::vector<std::string> names;
    for (unsigned int i = 0; i < root->GetDrawChildCount(); ++i) {
      names.push_back(root->GetDrawChild(i)->GetName().GetData());
    }
    return names;
  }

  viewtest::ViewEngine env{64, 64};
  CVUSceneManager manager;
};

aefilter::AELayer* AddText(aefilter::AELayout* layout, const std::string& name, int id) {
  aefilter::AELayer* layer = viewtest::AddPlacedLayer(layout, name, id, 0);
  viewtest::MakeText(layer, "NoSuchFont", "text");
  return layer;
}

TEST(ValidateLayout, EachOutOfRangeNumberIsReportedByOwnerAndFieldAndReplaced) {
  aefilter::AELayout layout = viewtest::Composition("Comp", kInf, 0, kNaN);
  aefilter::AECamera* camera = layout.mutable_activecomp()->add_camera();
  camera->set_name("Cam");
  camera->set_fov(0);
  aefilter::AETextInfo* info = AddText(&layout, "Label", 1)->mutable_textinfo();
  info->set_ispointtext(false);
  info->set_boundswidth(INT_MIN);
  info->set_boundsheight(INT_MAX);
  info->set_fontsize(-4);
  info->set_leading(4000000000u);
  aefilter::AESource* sprite = viewtest::AddSource(&layout, 7, aefilter::AE_SPRITE_SRC, "sheet.png", -1, 40);
  sprite->set_numberofframes(INT_MAX);

  CVUTestLogCapture log;
  EXPECT_EQ(9, CVUAEFilterUtilities::ValidateLayout(layout));
  const std::vector<std::string> expected = {
      "Composition [Comp]: width [inf] is out of range 0 to 16777216; 0 is used",
      "Composition [Comp]: defaultcameradistance [nan] is out of range -3e+38 to 3e+38; 0 is used",
      "Camera [Cam]: FOV [0] is out of range 0.001 to 179.999; 45 is used",
      "Layer [Label]: fontSize [-4] is out of range 0 to 2048; 0 is used",
      "Layer [Label]: boundsWidth [-2147483648] is out of range 0 to 16777216; 0 is used",
      "Layer [Label]: boundsHeight [2147483647] is out of range 0 to 16777216; 0 is used",
      "Layer [Label]: leading [4000000000] is out of range 0 to 16777216; 0 is used",
      "Source [sheet.png]: width [-1] is out of range 0 to 16777216; 0 is used",
      "Source [sheet.png]: numberOfFrames [2147483647] is out of range 0 to 65536; 0 is used",
  };
  EXPECT_EQ(expected, log.Texts(VU_LOG_SEVERITY_ERROR));

  const aefilter::AEComposition& comp = layout.activecomp();
  EXPECT_EQ(0.0f, comp.width());
  EXPECT_EQ(0.0f, comp.height());
  EXPECT_EQ(0.0f, comp.defaultcameradistance());
  EXPECT_EQ(45.0f, comp.camera(0).fov());
  EXPECT_EQ(0, comp.layer(0).textinfo().boundswidth());
  EXPECT_EQ(0, comp.layer(0).textinfo().boundsheight());
  EXPECT_EQ(0, comp.layer(0).textinfo().fontsize());
  EXPECT_EQ(0u, comp.layer(0).textinfo().leading());
  EXPECT_EQ(0, layout.sources(0).width());
  EXPECT_EQ(40, layout.sources(0).height());
  EXPECT_EQ(0, layout.sources(0).numberofframes());

  // A layout within range is left as it is, without a line.
  log.Clear();
  aefilter::AELayout fine = viewtest::Composition("Fine");
  AddText(&fine, "Label", 1);
  const std::string before = fine.SerializeAsString();
  EXPECT_EQ(0, CVUAEFilterUtilities::ValidateLayout(fine));
  EXPECT_EQ(before, fine.SerializeAsString());
  EXPECT_TRUE(log.Texts(VU_LOG_SEVERITY_ERROR).empty());
}

// A composition of zero size and one too large for an int, each with a camera
// whose field of view is 0: the import builds them and the cameras get a
// valid projection.
TEST_F(HostileLayout, DegenerateCompositionsAndCamerasImportWithAValidProjection) {
  for (float width : {0.0f, 1e30f}) {
    aefilter::AELayout layout = viewtest::Composition("Degenerate", width, 0, 0);
    aefilter::AECamera* camera = layout.mutable_activecomp()->add_camera();
    camera->set_name("Cam");
    camera->set_id(1);
    camera->set_fov(0);
    layouttest::FillTransform(camera->mutable_transform(), 0, 0);
    CVUTestLogCapture log;
    std::unique_ptr<CVUSceneView> view = Build(width == 0.0f ? "Zero" : "Huge", layout);
    ASSERT_NE(nullptr, view);
    EXPECT_EQ(glm::vec3(0.0f, 0.0f, 0.1f), view->GetSize());
    CVUPerspectiveCameraSceneNode* lens = view->GetChild<CVUPerspectiveCameraSceneNode>(1u);
    ASSERT_NE(nullptr, lens);
    EXPECT_EQ(45.0f, lens->GetFOV());
    view->Update(true);
    const glm::mat4 projection = lens->GetProjectionMatrix();
    for (int c = 0; c < 4; ++c) {
      for (int r = 0; r < 4; ++r) EXPECT_TRUE(std::isfinite(projection[c][r])) << width;
    }
    EXPECT_EQ(1, log.Count("Camera [Cam]: FOV [0] is out of range 0.001 to 179.999; 45 is used"));
  }
}

// A text layer whose bounds are INT_MIN imports as a box of zero size.
TEST_F(HostileLayout, TextBoundsOfIntMinBecomeZero) {
  aefilter::AELayout layout = viewtest::Composition("Bounds");
  aefilter::AETextInfo* info = AddText(&layout, "Label", 1)->mutable_textinfo();
  info->set_ispointtext(false);
  info->set_boundswidth(INT_MIN);
  info->set_boundsheight(INT_MIN);
  CVUTestLogCapture log;
  std::unique_ptr<CVUSceneView> view = Build("Bounds", layout);
  ASSERT_EQ(1u, view->GetChildCount());
  CVUTextSceneNode* text = VuDynamicCast<CVUTextSceneNode>(view->GetChild(0u));
  ASSERT_NE(nullptr, text);
  view->Update(true);
  EXPECT_EQ(1, log.Count("Layer [Label]: boundsWidth [-2147483648] is out of range 0 to 16777216; 0 is used"));
  EXPECT_EQ(1, log.Count("Layer [Label]: boundsHeight [-2147483648] is out of range 0 to 16777216; 0 is used"));
}

// Text layers whose scale lays their text out at an infinite or huge size, in
// a font they name and in a missing one (the text falls back on font 0): the
// import brings each scale down, sign kept, to the one that gives the largest
// text size, with a warning, and the text lays out and draws.
TEST_F(HostileLayout, TextScaledPastTheLargestTextSizeIsBroughtDownAndLaysOut) {
  CVUTextEngine* engine = CVUFramework::GetInstance()->GetTextEngine();
  ASSERT_NE(-1, engine->AddFont(CVUString("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"), CVUString("Sans")));
  struct Case {
    const char* font;
    float scale;
    int fontSize;
    float expected;
    const char* line;
  } cases[] = {
      {"Sans", kInf, 2048, 2.0f,
       "Layer [Label]: text size [inf] (fontSize 2048, scale x [inf]) is above the largest text size of 4096 "
       "pixels; scale x 2 is used"},
      {"NoSuchFont", -1e30f, 2048, -2.0f,
       "Layer [Label]: text size [2.04800003e+33] (fontSize 2048, scale x [-1.00000002e+30]) is above the largest "
       "text size of 4096 pixels; scale x -2 is used"},
      {"NoSuchFont", 3e6f, 100, 40.96f,
       "Layer [Label]: text size [300000000] (fontSize 100, scale x [3000000]) is above the largest text size of "
       "4096 pixels; scale x 40.9599991 is used"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    aefilter::AELayout layout = viewtest::Composition("Huge");
    aefilter::AELayer* layer = viewtest::AddPlacedLayer(&layout, "Label", 1, 0);
    viewtest::MakeText(layer, c.font, "Wide text")->set_fontsize(c.fontSize);
    layouttest::FillVector(layer->mutable_transform()->mutable_scale(), c.scale, c.scale, 1);
    CVUTestLogCapture log;
    std::unique_ptr<CVUSceneView> view = Build("Huge" + std::to_string(n++), layout);
    ASSERT_EQ(1u, view->GetChildCount());
    CVUTextSceneNode* text = VuDynamicCast<CVUTextSceneNode>(view->GetChild(0u));
    ASSERT_NE(nullptr, text);
    EXPECT_FLOAT_EQ(c.expected, text->GetScale().x);
    EXPECT_FLOAT_EQ(c.expected, text->GetScale().y);
    EXPECT_EQ(1, log.Count(c.line));
    std::string yLine = c.line;
    for (size_t at = yLine.find("scale x"); at != std::string::npos; at = yLine.find("scale x", at)) {
      yLine[at + 6] = 'y';
    }
    EXPECT_EQ(1, log.Count(yLine));
    view->Update(true);
    // Mirrored by a negative scale: a width of negative sign.
    EXPECT_TRUE(std::isfinite(text->GetTextWidth()));
    EXPECT_GT(std::fabs(text->GetTextWidth()), 0.0f);
    env.Engine().DrawFrame(view.get());
  }
}

// Layers that name each other as parents: the one that would close the loop
// is refused with a line, and goes with what is attached beneath it; nothing
// leaks (the sanitizer build checks at exit) and the rest imports.
TEST_F(HostileLayout, ParentLinksThatFormACycleAreRefused) {
  aefilter::AELayout layout = viewtest::Composition("Cycle");
  viewtest::AddSolid(&layout, 100, 0, 0, 1, 10, 10);
  viewtest::AddPlacedLayer(&layout, "A", 1, 100, 0, 0, 2);
  viewtest::AddPlacedLayer(&layout, "B", 2, 100, 0, 0, 3);
  viewtest::AddPlacedLayer(&layout, "C", 3, 100, 0, 0, 1);
  viewtest::AddPlacedLayer(&layout, "Free", 4, 100);
  viewtest::AddPlacedLayer(&layout, "UnderFree", 5, 100, 0, 0, 4);
  CVUTestLogCapture log;
  std::unique_ptr<CVUSceneView> view = Build("Cycle", layout);

  EXPECT_EQ((std::vector<std::string>{"Free", "UnderFree"}), DrawNames(view.get()));
  EXPECT_EQ(1, log.Count("Layer [C] (id 3): its parent links form a cycle through layer [A] (id 1); the layer is "
                         "skipped with the layers beneath it"));
  view->Update(true);
}

}  // namespace
