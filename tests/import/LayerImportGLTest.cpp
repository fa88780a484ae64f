// A screen of solid layers with an embedded composition, loaded as a scene and
// drawn once on llvmpipe.

#include <cstdlib>
#include <vector>

#include <gtest/gtest.h>

#include "ViewTemplateTestSupport.h"
#include "renderer/VuGL.h"
#include "scenetree/VuSceneManager.h"
#include "support/VuTestGLContext.h"
#include "view/VuSceneView.h"

namespace {

typedef CVUSceneManager M;

// The pixel at (x, y) counted from the top of the screen; the read-back's
// rows count from the bottom.
const unsigned char* At(const std::vector<unsigned char>& pixels, int x, int y) {
  return &pixels[((63 - y) * 64 + x) * 4];
}

void ExpectColour(const std::vector<unsigned char>& pixels, int x, int y, int r, int g, int b) {
  const unsigned char* p = At(pixels, x, y);
  EXPECT_LE(std::abs(p[0] - r), 1) << x << "," << y << ": " << int(p[0]) << "," << int(p[1]) << "," << int(p[2]);
  EXPECT_LE(std::abs(p[1] - g), 1) << x << "," << y;
  EXPECT_LE(std::abs(p[2] - b), 1) << x << "," << y;
}

TEST(LayerImportGL, SolidsEmbeddedCompositionsAndHiddenLayersDrawAsLaidOut) {
  ASSERT_NE(nullptr, CVUTestGLContext::Shared()) << "no llvmpipe context";
  viewtest::ViewEngine env(64, 64, CVUTestEngine::VU_BACK_END_GL);

  aefilter::AELayout inner = viewtest::Composition("Badge", 64, 64, 200);
  viewtest::AddSolid(&inner, 1, 1, 0, 0, 16, 16);
  viewtest::AddPlacedLayer(&inner, "Red", 1, 1, 8, 8);
  env.WriteLayout("Badge", inner);

  aefilter::AELayout screen = viewtest::Composition("Screen", 64, 64, 200);
  viewtest::AddSolid(&screen, 1, 0.2, 0.4, 0.6, 64, 64);
  viewtest::AddSolid(&screen, 2, 0, 1, 0, 16, 16);
  viewtest::AddSource(&screen, 3, aefilter::AE_COMP_SRC, "Badge.layout");
  viewtest::AddPlacedLayer(&screen, "Background", 1, 1, 0, 0);
  viewtest::AddPlacedLayer(&screen, "Badge", 2, 3, 0, 0);
  viewtest::AddPlacedLayer(&screen, "Hidden", 3, 2, 40, 40)->set_ishidden(true);
  env.WriteLayout("Screen", screen);
  env.WriteTimeline("Screen", aefilter::AETimeline());
  env.Publish();

  CVUSceneManager manager;
  CVUSceneView* view = manager.LoadScene("Screen.layout", M::VU_SCALE_FILL, M::VU_V_ALIGN_CENTER,
                                         M::VU_H_ALIGN_CENTER, M::VU_MISSING_CLASS_FAIL);
  ASSERT_NE(nullptr, view);
  ASSERT_TRUE(manager.AddScene("Screen", view, 0, M::VU_LAYER_OPAQUE, nullptr));
  env.Engine().RunFrame();
  manager.Update(true);
  manager.Draw();
  std::vector<unsigned char> pixels(64 * 64 * 4);
  VuGLReadPixels(0, 0, 64, 64, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());

  ExpectColour(pixels, 2, 60, 51, 102, 153);   // background, away from the other layers
  ExpectColour(pixels, 16, 16, 255, 0, 0);     // inside the embedded red square at (8, 8)
  ExpectColour(pixels, 30, 30, 51, 102, 153);  // outside it
  ExpectColour(pixels, 48, 48, 51, 102, 153);  // where the hidden green solid would be
}

}  // namespace
