// Tinted screens loaded as scenes and drawn once on
// llvmpipe.

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ViewTemplateTestSupport.h"
#include "renderer/VuGL.h"
#include "scenetree/VuSceneManager.h"
#include "support/VuTestGLContext.h"
#include "view/VuSceneView.h"

namespace {

typedef CVUSceneManager M;

typedef viewtest::EffectParam Param;
using viewtest::AddEffect;

std::vector<Param> RedTint(float amount) {
  return {{"Tint_Map White To", 1, 0, 0, }, {"Tint_Amount to Tint", amount, 0, 0}};
}

class LayerEffectsGL : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(nullptr, CVUTestGLContext::Shared()) << "no llvmpipe context";
    engine.reset(new viewtest::ViewEngine(64, 64, CVUTestEngine::VU_BACK_END_GL));
  }

  // Draws the screen once and reads it back, top row first.
  std::vector<unsigned char> Draw(const std::string& name, const aefilter::AELayout& layout) {
    engine->WriteLayout(name, layout);
    engine->WriteTimeline(name, aefilter::AETimeline());
    engine->Publish();
    CVUSceneManager manager;
    CVUSceneView* view = manager.LoadScene((name + ".layout").c_str(), M::VU_SCALE_FILL, M::VU_V_ALIGN_CENTER,
                                           M::VU_H_ALIGN_CENTER, M::VU_MISSING_CLASS_FAIL);
    EXPECT_NE(nullptr, view);
    std::vector<unsigned char> pixels(64 * 64 * 4);
    if (view == nullptr) return pixels;
    EXPECT_TRUE(manager.AddScene(name.c_str(), view, 0, M::VU_LAYER_OPAQUE, nullptr));
    // The effect's pass targets are made by the first frame's GPU events;
    // the second frame draws through them.
    for (int frame = 0; frame < 2; ++frame) {
      engine->Engine().RunFrame();
      manager.Update(true);
      manager.Draw();
    }
    std::vector<unsigned char> raw(64 * 64 * 4);
    VuGLReadPixels(0, 0, 64, 64, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    for (int y = 0; y < 64; ++y)
      std::copy(raw.begin() + (63 - y) * 256, raw.begin() + (64 - y) * 256, pixels.begin() + y * 256);
    return pixels;
  }

  static void Expect(const std::vector<unsigned char>& pixels, int x, int y, int r, int g, int b) {
    const unsigned char* p = &pixels[(y * 64 + x) * 4];
    EXPECT_LE(std::abs(p[0] - r), 2) << x << "," << y << ": " << int(p[0]) << "," << int(p[1]) << "," << int(p[2]);
    EXPECT_LE(std::abs(p[1] - g), 2) << x << "," << y << ": " << int(p[0]) << "," << int(p[1]) << "," << int(p[2]);
    EXPECT_LE(std::abs(p[2] - b), 2) << x << "," << y << ": " << int(p[0]) << "," << int(p[1]) << "," << int(p[2]);
  }

  std::unique_ptr<viewtest::ViewEngine> engine;
};

TEST_F(LayerEffectsGL, ATintMapsWhiteToItsColourByTheAmount) {
  for (float amount : {100.0f, 0.0f}) {
    SCOPED_TRACE(amount);
    const std::string name = amount > 0 ? "Tinted" : "Untinted";
    aefilter::AELayout layout = viewtest::Composition(name, 64, 64, 200);
    viewtest::AddSolid(&layout, 1, 0, 0, 0, 64, 64);
    viewtest::AddSolid(&layout, 2, 1, 1, 1, 32, 32);
    viewtest::AddPlacedLayer(&layout, "Black", 1, 1, 0, 0);
    AddEffect(viewtest::AddPlacedLayer(&layout, "White", 2, 2, 16, 16), RedTint(amount));
    const std::vector<unsigned char> pixels = Draw(name, layout);
    if (amount > 0) {
      Expect(pixels, 24, 24, 255, 0, 0);
      Expect(pixels, 40, 40, 255, 0, 0);
    } else {
      Expect(pixels, 24, 24, 255, 255, 255);
    }
    Expect(pixels, 4, 4, 0, 0, 0);
  }
}

}  // namespace
