// One frame (update and draw) on llvmpipe of a staged scene of 500 solid
// nodes, plain and with a thin outline over every node.

#include <benchmark/benchmark.h>

#include <memory>

#include "../../tests/debug/DevToolsTestSupport.h"
#include "debug/VuOutliningWidget.h"
#include "event/VuEventDispatcher.h"
#include "logging/VuLogPolicy.h"
#include "logging/VuLogger.h"
#include "renderer/VuGL.h"
#include "scenetree/VuSceneManager.h"
#include "support/VuTestGLContext.h"
#include "thread/VuTime.h"
#include "view/VuSceneView.h"

namespace {

// The 500 cells fill 25 columns and 20 rows at a pitch of 30, so they cover 750 x 600 of the 750 x
// 750 composition.
const int NODES = 500;

// A scene of NODES small solids in a grid on a 256 x 256 surface.
struct Scene {
  // Members are built in declaration order, so env and the dispatcher exist before the manager and
  // the widget, and they also outlive them. The body then has to run in order: assets are written,
  // the scene is loaded from them and added, and only then can outlines be hung below the logical
  // root.
  explicit Scene(bool outlined) : env(256, 256, CVUTestEngine::VU_BACK_END_GL), dispatcher(new CVUEventDispatcher()) {
    CVULogger::GetLogPolicy()->SetGeneralThreshold(VU_LOG_SEVERITY_NONE);
    CVUEventDispatcher::SetDefaultDispatcher(dispatcher);
    aefilter::AELayout layout = viewtest::Composition("Grid", 750, 750, 2000);
    viewtest::AddSolid(&layout, 100, 0.8, 0.8, 0.8, 28, 28);
    // Cell ids start at 1. For i = 499 the column is 499 % 25 = 24 and the row 499 / 25 = 19,
    // which places the cell at (720, 570); a 28-wide solid leaves a gap of 2 to its neighbour.
    for (int i = 0; i < NODES; ++i) {
      viewtest::AddPlacedLayer(&layout, "Cell", i + 1, 100, static_cast<float>((i % 25) * 30),
                               static_cast<float>((i / 25) * 30));
    }
    env.WriteLayout("Grid", layout);
    env.WriteTimeline("Grid", aefilter::AETimeline());
    devtoolstest::PublishPanelAssets(env, VU_BENCH_DEV_PANEL_ASSETS);
    typedef CVUSceneManager M;
    CVUSceneView* view = manager.LoadScene(CVUString("Grid.layout"), M::VU_SCALE_FILL, M::VU_V_ALIGN_CENTER,
                                           M::VU_H_ALIGN_CENTER, M::VU_MISSING_CLASS_FAIL);
    manager.AddScene(CVUString("Grid"), view, 0, M::VU_LAYER_OPAQUE, nullptr);
    if (outlined) widget.RecursiveSetOutline(widget.GetOutlineTemplate(0), manager.GetLogicalRoot(), 0);
    // Past the outlines' "In".
    for (int i = 0; i < 20; ++i) Frame();
  }
  // The destructor body runs before any member is destroyed, so events still queued are processed
  // while the manager and the widget exist. The default dispatcher is unset last, because it was
  // set to this scene's own.
  ~Scene() {
    dispatcher->ProcessAllEvents();
    CVUEventDispatcher::RemoveDefaultDispatcher();
  }
  // Time moves by a fixed 16 per call, whatever the real duration, so animations advance equally
  // in both variants; the 20 warm-up frames add up to 320.
  void Frame() {
    CVUFramework::GetInstance()->GetTime()->UpdateTime(16);
    env.Engine().RunFrame();
    manager.Update(false);
    manager.Draw();
    // One pixel read back waits for the frame.
    unsigned char pixel[4];
    // GL may only queue the draw calls, so without this read-back the loop could time their
    // submission instead of the rendering.
    VuGLReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
  }

  viewtest::ViewEngine env;
  CVUSharedPtr<CVUEventDispatcher> dispatcher;
  CVUSceneManager manager;
  CVUOutliningWidget widget;
};

void RunFrames(benchmark::State& state, bool outlined) {
  if (CVUTestGLContext::Shared() == nullptr) {
    state.SkipWithError("no llvmpipe context");
    return;
  }
  // Loading, outlining and the warm-up frames all happen in the constructor, before the timed loop
  // starts.
  std::unique_ptr<Scene> scene(new Scene(outlined));
  for (auto _ : state) scene->Frame();
}

void BM_FramePlain(benchmark::State& state) { RunFrames(state, false); }
BENCHMARK(BM_FramePlain)->Unit(benchmark::kMillisecond);

void BM_FrameOutlined(benchmark::State& state) { RunFrames(state, true); }
BENCHMARK(BM_FrameOutlined)->Unit(benchmark::kMillisecond);

}  // namespace
