// Tinted, blurred and adjusted screens, authored as text in tests/data/import
// and packed at build time, loaded as scenes and drawn on llvmpipe.

#include <cstdlib>
#include <filesystem>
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

const std::string kPackedDir = VU_TEST_IMPORT_PACKED_DIR;

class LayerEffectsGL : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(nullptr, CVUTestGLContext::Shared()) << "no llvmpipe context";
    engine.reset(new viewtest::ViewEngine(64, 64, CVUTestEngine::VU_BACK_END_GL));
  }

  // Puts the packed layout and timeline of that name where the engine's
  // locator looks.
  void Install(const std::string& name) {
    for (const char* kind : {".layout", ".timeline"}) {
      std::filesystem::copy_file(kPackedDir + "/" + name + kind, engine->LayoutDir() / (name + kind),
                                 std::filesystem::copy_options::overwrite_existing);
    }
  }

  // Draws the packed screen of that name once and reads it back, top row
  // first.
  std::vector<unsigned char> Draw(const std::string& name) {
    Install(name);
    Install("EffectHalves");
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
    const std::vector<unsigned char> pixels = Draw(amount > 0 ? "EffectTinted" : "EffectUntinted");
    if (amount > 0) {
      Expect(pixels, 24, 24, 255, 0, 0);
      Expect(pixels, 40, 40, 255, 0, 0);
    } else {
      Expect(pixels, 24, 24, 255, 255, 255);
    }
    Expect(pixels, 4, 4, 0, 0, 0);
  }
}

// The red channel of row y, left to right.
std::vector<int> Row(const std::vector<unsigned char>& pixels, int y) {
  std::vector<int> row;
  for (int x = 0; x < 64; ++x) row.push_back(pixels[(y * 64 + x) * 4]);
  return row;
}

// The columns whose red value lies strictly between black and white.
int Ramp(const std::vector<int>& row) {
  int count = 0;
  for (int v : row) count += (v > 8 && v < 247) ? 1 : 0;
  return count;
}

// The blur screens embed EffectHalves, black with its left half white, as one
// layer: a layer's effect works within the layer's own rectangle, so the edge
// to blur lies inside it.
TEST_F(LayerEffectsGL, AHorizontalBlurTurnsASharpEdgeIntoAGradient) {
  const std::vector<int> sharp = Row(Draw("EffectSharp"), 32);
  EXPECT_EQ(0, Ramp(sharp));
  EXPECT_EQ(255, sharp[31]);
  EXPECT_EQ(0, sharp[32]);

  const std::vector<unsigned char> pixels = Draw("EffectBlurred");
  const std::vector<int> blurred = Row(pixels, 32);
  // At blurriness 10 the kernel reaches six steps of 10 / 8 texels to either
  // side: the edge between columns 31 and 32 becomes a monotonic ramp within
  // columns 24 to 39, centred on the edge, and the rest stays as it was.
  for (int x = 0; x < 24; ++x) EXPECT_GE(blurred[x], 250) << x;
  for (int x = 40; x < 64; ++x) EXPECT_LE(blurred[x], 5) << x;
  for (int x = 1; x < 64; ++x) EXPECT_LE(blurred[x], blurred[x - 1] + 1) << x;
  EXPECT_GE(Ramp(blurred), 10);
  EXPECT_LE(Ramp(blurred), 14);
  EXPECT_NEAR(127.5, (blurred[31] + blurred[32]) / 2.0, 12.0);
  EXPECT_NEAR(255, blurred[28] + blurred[35], 12);
  // The blur is horizontal: every row looks the same.
  const std::vector<int> upper = Row(pixels, 10);
  for (int x = 0; x < 64; ++x) EXPECT_LE(std::abs(upper[x] - blurred[x]), 2) << x;
}

TEST_F(LayerEffectsGL, ABlurOfZeroLeavesTheEdgeSharp) {
  const std::vector<int> row = Row(Draw("EffectUnblurred"), 32);
  EXPECT_EQ(0, Ramp(row));
  EXPECT_GE(row[31], 247);
  EXPECT_LE(row[32], 8);
}

// EffectAdjusted: a blue background L0, a white square L1 at (8, 8), an
// adjustment layer A tinting white to red, and a green square L4 at (44, 44)
// above it; EffectUnadjusted the same with an adjustment layer without effect.
TEST_F(LayerEffectsGL, AnAdjustmentLayerTintsWhatIsBelowItAndNotWhatIsAbove) {
  const std::vector<unsigned char> pixels = Draw("EffectAdjusted");
  // L1's white square is tinted red.
  Expect(pixels, 12, 12, 255, 0, 0);
  Expect(pixels, 36, 36, 255, 0, 0);
  // L0's blue has neither green nor blue left.
  for (const auto& at : {std::make_pair(2, 2), std::make_pair(60, 4), std::make_pair(4, 60)}) {
    const unsigned char* p = &pixels[(at.second * 64 + at.first) * 4];
    EXPECT_LE(p[1], 2) << at.first << "," << at.second;
    EXPECT_LE(p[2], 2) << at.first << "," << at.second;
  }
  // L4 above the adjustment layer stays green.
  Expect(pixels, 48, 48, 0, 255, 0);
  Expect(pixels, 58, 58, 0, 255, 0);
}

TEST_F(LayerEffectsGL, AnAdjustmentLayerWithoutAnEffectChangesNothing) {
  const std::vector<unsigned char> pixels = Draw("EffectUnadjusted");
  Expect(pixels, 12, 12, 255, 255, 255);
  Expect(pixels, 2, 2, 0, 0, 255);
  Expect(pixels, 48, 48, 0, 255, 0);
}

}  // namespace
