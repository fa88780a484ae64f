// A scrolling view drawn on llvmpipe: a 32 x 32 view at (16, 16) over a grey
// screen scrolls four 16-unit coloured bands under its own camera.

#include <string>

#include <gtest/gtest.h>

#include "GreyScreenPixelSupport.h"
#include "scenetree/VuSceneNodeUtility.h"
#include "support/VuTestGLContext.h"
#include "utility/VuColor.h"
#include "view/VuScrollingView.h"

namespace {

TEST(ScrollingViewGL, ScrollingToTheEndShowsTheBottomBandWhereTheTopOneWas) {
  ASSERT_NE(nullptr, CVUTestGLContext::Shared()) << "no llvmpipe context";
  viewtest::ViewEngine env(64, 64, CVUTestEngine::VU_BACK_END_GL);
  env.WriteLayout("Scroller", viewtest::Composition("Scroller", 32, 32, 200));
  CVUSceneManager manager;
  CVUSceneView* screen = viewtest::StageGreyScreen(env, manager);
  ASSERT_NE(nullptr, screen);

  CVUScrollingView* scroller = new CVUScrollingView();
  ASSERT_TRUE(scroller->BuildFromTemplate(&manager, viewtest::LoadTemplate(env, "Scroller")));
  scroller->SetName(CVUString("Scroller"));
  scroller->SetPosition(16.0f, 16.0f, 0.0f);
  const CVUColor bands[] = {CVUColor(1.0f, 0.0f, 0.0f, 1.0f), CVUColor(0.0f, 1.0f, 0.0f, 1.0f),
                            CVUColor(0.0f, 0.0f, 1.0f, 1.0f), CVUColor(1.0f, 1.0f, 0.0f, 1.0f)};
  for (int i = 0; i < 4; ++i) {
    CVUSceneNode* band = CVUSceneNodeUtility::CreateSolid(&manager, bands[i], 32, 16);
    band->SetPosition(0.0f, 16.0f * i, 0.0f);
    scroller->AddChild(band);
  }
  screen->AddChild(scroller);
  ASSERT_TRUE(scroller->Init());

  using viewtest::PixelEighths;
  const std::string red = "7,0,0", green = "0,7,0", blue = "0,0,7", yellow = "7,7,0", grey = "4,4,4";
  viewtest::DrawFrame(env, manager);
  EXPECT_EQ(red, PixelEighths(32, 20));
  EXPECT_EQ(green, PixelEighths(32, 44));
  EXPECT_EQ(grey, PixelEighths(32, 8));
  EXPECT_EQ(grey, PixelEighths(32, 56));

  scroller->ScrollToVerticalPosition(1.0f, 0, nullptr);
  viewtest::DrawFrame(env, manager);
  EXPECT_EQ(blue, PixelEighths(32, 20));    // where the top band was
  EXPECT_EQ(yellow, PixelEighths(32, 44));  // the bottom band
  // Nothing of the content outside the view's rectangle.
  for (int x : {4, 32, 60}) {
    EXPECT_EQ(grey, PixelEighths(x, 8)) << x;
    EXPECT_EQ(grey, PixelEighths(x, 56)) << x;
  }
  EXPECT_EQ(grey, PixelEighths(8, 32));
  EXPECT_EQ(grey, PixelEighths(56, 32));
}

}  // namespace
