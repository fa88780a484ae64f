// A composition loaded as a scene and drawn once on llvmpipe: the screen
// target clears the surface to the composition's background colour.

#include <cstdlib>
#include <vector>

#include <gtest/gtest.h>

#include "SceneViewTestSupport.h"
#include "renderer/VuGL.h"
#include "renderer/VuScreenRenderTarget.h"
#include "support/VuTestGLContext.h"

namespace {

typedef CVUSceneManager M;

// Loads the layout as a staged scene, draws one frame and reads the surface.
std::vector<unsigned char> DrawOnce(const aefilter::AELayout& layout) {
  std::vector<unsigned char> pixels;
  viewtest::ViewEngine env(64, 64, CVUTestEngine::VU_BACK_END_GL);
  env.WriteLayout("Pixel", layout);
  env.WriteTimeline("Pixel", aefilter::AETimeline());
  env.Publish();
  CVUSceneManager manager;
  CVUSceneView* view = manager.LoadScene("Pixel.layout", M::VU_SCALE_FILL, M::VU_V_ALIGN_CENTER,
                                         M::VU_H_ALIGN_CENTER, M::VU_MISSING_CLASS_FAIL);
  // EXPECT rather than ASSERT, because a fatal assertion needs a void function and this one
  // returns a vector. A failed load hands back an empty vector, which the size check in
  // ExpectEveryPixel then rejects.
  EXPECT_NE(nullptr, view);
  if (view == nullptr) return pixels;
  EXPECT_TRUE(manager.AddScene("Pixel", view, 0, M::VU_LAYER_OPAQUE, nullptr));
  env.Engine().RunFrame();
  manager.Update(true);
  manager.Draw();
  pixels.resize(64 * 64 * 4);
  VuGLReadPixels(0, 0, 64, 64, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  return pixels;
}

void ExpectEveryPixel(const std::vector<unsigned char>& pixels, const int (&rgba)[4]) {
  // Has to be fatal: the loop reads four bytes at a time and the message below reads pixels[0] to
  // pixels[3], so an empty vector must not get past here.
  ASSERT_EQ(64u * 64u * 4u, pixels.size());
  int wrong = 0;
  for (size_t i = 0; i < pixels.size(); i += 4) {
    bool off = false;
    // A difference of one step per channel is allowed for rounding. A background of 0.25 is 63.75
    // on a 0-255 scale, so both 63 and 64 pass against an expected 64.
    for (int c = 0; c < 4; ++c) off = off || std::abs(static_cast<int>(pixels[i + c]) - rgba[c]) > 1;
    wrong += off;
  }
  EXPECT_EQ(0, wrong) << "first pixel " << int(pixels[0]) << "," << int(pixels[1]) << "," << int(pixels[2]) << ","
                      << int(pixels[3]);
}

TEST(SceneViewGL, ALoadedSceneClearsToItsBackgroundColour) {
  // Checked before the first DrawOnce, which reads the surface back through GL calls and so needs
  // a context.
  ASSERT_NE(nullptr, CVUTestGLContext::Shared()) << "no llvmpipe context";
  aefilter::AELayout coloured = viewtest::Composition("Pixel", 64, 64, 200);
  viewtest::SetBackground(&coloured, 0.25, 0.5, 0.75, 1);
  ExpectEveryPixel(DrawOnce(coloured), {64, 128, 191, 255});

  // The second composition sets no background, so the expected colour is read from a
  // default-constructed screen target instead of being written out here. A changed default then
  // needs no edit in this test.
  const CVUColor clear = CVUScreenRenderTarget().GetClearColor();
  const int expected[4] = {clear.GetRedByte(), clear.GetGreenByte(), clear.GetBlueByte(), clear.GetAlphaByte()};
  ExpectEveryPixel(DrawOnce(viewtest::Composition("Pixel", 64, 64, 200)), expected);
}

}  // namespace
