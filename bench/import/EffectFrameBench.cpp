// Frames of imported screens with effects on llvmpipe at 256 x 256, each
// loaded through the scene manager and drawn (update, draw list, render and
// glFinish) every iteration:
// - a white layer over a black one, with a three-pass blur on the white
//   layer, against the same screen without the effect;
// - a white square over a blue background under an adjustment layer with a
//   tint, and a green square above it, against the same screen with the
//   adjustment layer's effect left out (no offscreen picture at all).
// Each pair runs in one program so their ratio can be read off directly.

#include <benchmark/benchmark.h>

#include <EGL/egl.h>
#include <GLES2/gl2.h>

#include <memory>
#include <string>
#include <vector>

#include "../../tests/import/ViewTemplateTestSupport.h"
#include "framework/VuAppLifecycleDeleteQueue.h"
#include "logging/VuLogPolicy.h"
#include "logging/VuLogger.h"
#include "renderer/VuGL.h"
#include "scenetree/VuSceneManager.h"
#include "support/VuTestGLContext.h"
#include "view/VuSceneView.h"

namespace {

typedef CVUSceneManager M;
typedef void(GL_APIENTRY* FinishProc)();

const int SIZE = 256;

void Finish() {
  static const FinishProc finish = reinterpret_cast<FinishProc>(eglGetProcAddress("glFinish"));
  if (finish != nullptr) finish();
}

void Effect(aefilter::AELayer* layer, const std::vector<viewtest::EffectParam>& params) {
  viewtest::AddEffect(layer, params);
}

// Black with a white 128 x 256 layer on its left half, blurred in both
// directions (three passes) when `blurred`.
aefilter::AELayout BlurScreen(const std::string& name, bool blurred) {
  aefilter::AELayout layout = viewtest::Composition(name, SIZE, SIZE, 800);
  viewtest::AddSolid(&layout, 1, 0, 0, 0, SIZE, SIZE);
  viewtest::AddSolid(&layout, 2, 1, 1, 1, SIZE / 2, SIZE);
  viewtest::AddPlacedLayer(&layout, "Black", 1, 1, 0, 0);
  aefilter::AELayer* white = viewtest::AddPlacedLayer(&layout, "White", 2, 2, 0, 0);
  if (blurred) Effect(white, {{"Fast Blur_Blurriness", 10, 0, 0}, {"Fast Blur_Blur Dimensions", 1, 0, 0}});
  return layout;
}

// Blue, a white square, an adjustment layer (with a red tint when
// `adjusted`) and a green square above it.
aefilter::AELayout AdjustedScreen(const std::string& name, bool adjusted) {
  aefilter::AELayout layout = viewtest::Composition(name, SIZE, SIZE, 800);
  viewtest::AddSolid(&layout, 1, 0, 0, 1, SIZE, SIZE);
  viewtest::AddSolid(&layout, 2, 1, 1, 1, SIZE / 2, SIZE / 2);
  viewtest::AddSolid(&layout, 3, 0, 1, 0, SIZE / 4, SIZE / 4);
  viewtest::AddSource(&layout, 4, aefilter::AE_ADJUSTMENT_SRC, "", SIZE, SIZE);
  viewtest::AddPlacedLayer(&layout, "L0", 1, 1, 0, 0);
  viewtest::AddPlacedLayer(&layout, "L1", 2, 2, SIZE / 8, SIZE / 8);
  aefilter::AELayer* a = viewtest::AddPlacedLayer(&layout, "A", 3, 4, 0, 0);
  if (adjusted) Effect(a, {{"Tint_Map White To", 1, 0, 0}, {"Tint_Amount to Tint", 100, 0, 0}});
  viewtest::AddPlacedLayer(&layout, "L4", 4, 3, SIZE * 3 / 4, SIZE * 3 / 4);
  return layout;
}

void DrawFrame(viewtest::ViewEngine& env, CVUSceneManager& manager) {
  env.Engine().RunFrame();
  manager.Update(true);
  manager.Draw();
  Finish();
}

void RunScreen(benchmark::State& state, const std::string& name, const aefilter::AELayout& layout) {
  CVULogger::GetLogPolicy()->SetGeneralThreshold(VU_LOG_SEVERITY_NONE);
  CVUTestGLContext context(SIZE, SIZE);
  if (!context.IsValid() || !CVUGL::Init()) {
    state.SkipWithError("no headless GL context (llvmpipe) could be made");
    return;
  }
  {
    viewtest::ViewEngine env(SIZE, SIZE, CVUTestEngine::VU_BACK_END_GL);
    env.WriteLayout(name, layout);
    env.WriteTimeline(name, aefilter::AETimeline());
    env.Publish();
    CVUSceneManager manager;
    CVUSceneView* view = manager.LoadScene((name + ".layout").c_str(), M::VU_SCALE_FILL, M::VU_V_ALIGN_CENTER,
                                           M::VU_H_ALIGN_CENTER, M::VU_MISSING_CLASS_FAIL);
    if (view == nullptr || !manager.AddScene(name.c_str(), view, 0, M::VU_LAYER_OPAQUE, nullptr)) {
      state.SkipWithError("the screen could not be loaded");
      return;
    }
    // The first frames make the effect targets.
    DrawFrame(env, manager);
    DrawFrame(env, manager);
    for (auto _ : state) DrawFrame(env, manager);
    CVUAppLifecycleDeleteQueue::DestroyInstance();
  }
}

void BM_BlurFrame(benchmark::State& state) {
  const bool blurred = state.range(0) != 0;
  RunScreen(state, blurred ? "Blurred" : "Plain", BlurScreen(blurred ? "Blurred" : "Plain", blurred));
}
BENCHMARK(BM_BlurFrame)->ArgName("blur")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_AdjustmentLayerFrame(benchmark::State& state) {
  const bool adjusted = state.range(0) != 0;
  const std::string name = adjusted ? "Adjusted" : "Unadjusted";
  RunScreen(state, name, AdjustedScreen(name, adjusted));
}
BENCHMARK(BM_AdjustmentLayerFrame)->ArgName("adjusted")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
