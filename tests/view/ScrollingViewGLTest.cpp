// A scrolling view drawn on llvmpipe: a 32 x 32 view at (16, 16) over a grey
// screen scrolls four 16-unit coloured bands under its own camera.

#include <string>

#include <gtest/gtest.h>

#include "SceneViewTestSupport.h"
#include "renderer/VuGL.h"
#include "scenetree/VuSceneNodeUtility.h"
#include "support/VuTestGLContext.h"
#include "utility/VuColor.h"
#include "view/VuScrollingView.h"

namespace {

typedef CVUSceneManager M;

// Camera placement and clipping are checked through rendered pixels: one frame is sampled at the
// scroll's start and one at its end, at points inside the view and in the grey around it.
TEST(ScrollingViewGL, ScrollingToTheEndShowsTheBottomBandWhereTheTopOneWas) {
  ASSERT_NE(nullptr, CVUTestGLContext::Shared()) << "no llvmpipe context";
  viewtest::ViewEngine env(64, 64, CVUTestEngine::VU_BACK_END_GL);
  aefilter::AELayout screen = viewtest::Composition("Screen", 64, 64, 200);
  viewtest::SetBackground(&screen, 0.5, 0.5, 0.5, 1);
  env.WriteLayout("Screen", screen);
  env.WriteTimeline("Screen", aefilter::AETimeline());
  env.WriteLayout("Scroller", viewtest::Composition("Scroller", 32, 32, 200));
  env.Publish();

  // Declared after env, so it is destroyed first, while the engine still exists.
  CVUSceneManager manager;
  CVUSceneView* view = manager.LoadScene("Screen.layout", M::VU_SCALE_FILL, M::VU_V_ALIGN_CENTER,
                                         M::VU_H_ALIGN_CENTER, M::VU_MISSING_CLASS_FAIL);
  ASSERT_NE(nullptr, view);
  ASSERT_TRUE(manager.AddScene("Screen", view, 0, M::VU_LAYER_OPAQUE, nullptr));

  CVUSharedPtr<CVUAssetViewTemplate> asset =
      CVUViewTemplateFactory::CreateAssetFromPath(CVUString(env.LayoutPath("Scroller").c_str()));
  ASSERT_TRUE(asset->Load());
  CVUScrollingView* scroller = new CVUScrollingView();
  ASSERT_TRUE(scroller->BuildFromTemplate(&manager, asset));
  scroller->SetName(CVUString("Scroller"));
  scroller->SetPosition(16.0f, 16.0f, 0.0f);
  const CVUColor bands[] = {CVUColor(1.0f, 0.0f, 0.0f, 1.0f), CVUColor(0.0f, 1.0f, 0.0f, 1.0f),
                            CVUColor(0.0f, 0.0f, 1.0f, 1.0f), CVUColor(1.0f, 1.0f, 0.0f, 1.0f)};
  // The bands stack to 64 units, twice the view's height, so two show at a time and 32 units are
  // left to scroll.
  for (int i = 0; i < 4; ++i) {
    CVUSceneNode* band = CVUSceneNodeUtility::CreateSolid(&manager, bands[i], 32, 16);
    band->SetPosition(0.0f, 16.0f * i, 0.0f);
    scroller->AddChild(band);
  }
  view->AddChild(scroller);
  // Init follows the AddChild calls because it takes the scrollable region from the children
  // present.
  ASSERT_TRUE(scroller->Init());

  auto frame = [&]() {
    env.Engine().RunFrame();
    manager.Update(true);
    manager.Draw();
  };
  // Read-back rows count from the bottom: surface row y is read at 63 - y.
  auto pixel = [](int x, int y) {
    unsigned char rgba[4] = {0, 0, 0, 0};
    VuGLReadPixels(x, 63 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    // Dividing by 32 leaves eight coarse levels, so small rounding differences don't matter: 255
    // gives 7, and the half grey gives 4 when read back as 128.
    return std::to_string(rgba[0] / 32) + "," + std::to_string(rgba[1] / 32) + "," + std::to_string(rgba[2] / 32);
  };
  const std::string red = "7,0,0", green = "0,7,0", blue = "0,0,7", yellow = "7,7,0", grey = "4,4,4";
  frame();
  EXPECT_EQ(red, pixel(32, 20));
  EXPECT_EQ(green, pixel(32, 44));
  EXPECT_EQ(grey, pixel(32, 8));
  // Row 56 is 40 units below the view's top, where the blue band would show if the view did not
  // clip.
  EXPECT_EQ(grey, pixel(32, 56));

  // The position is a fraction of the range, and a duration of 0 moves at once: 1.0 scrolls by 64
  // - 32 = 32 units, so row 20 shows content row 4 + 32 = 36, in the blue band.
  scroller->ScrollToVerticalPosition(1.0f, 0, nullptr);
  frame();
  EXPECT_EQ(blue, pixel(32, 20));    // where the top band was
  EXPECT_EQ(yellow, pixel(32, 44));  // the bottom band
  // Nothing of the content outside the view's rectangle.
  for (int x : {4, 32, 60}) {
    // At x = 32 an unclipped green band would now cover row 8.
    EXPECT_EQ(grey, pixel(x, 8)) << x;
    EXPECT_EQ(grey, pixel(x, 56)) << x;
  }
  EXPECT_EQ(grey, pixel(8, 32));
  EXPECT_EQ(grey, pixel(56, 32));
}

}  // namespace
