// The assets viewer's listing with 1,000 registered assets (sort, merge of
// geometry-batch runs, classification, rows added to the list, summary row)
// against sorting the same assets with SortAssets alone.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "../../tests/debug/DevToolsTestSupport.h"
#include "asset/VuAssetBufferObjectData.h"
#include "asset/VuAssetManager.h"
#include "debug/VuAssetsViewerWidget.h"
#include "debug/VuDevPanel.h"
#include "event/VuEventDispatcher.h"
#include "framework/VuFramework.h"
#include "import/VuViewTemplate.h"
#include "logging/VuLogPolicy.h"
#include "logging/VuLogger.h"
#include "scenetree/VuSceneManager.h"
#include "view/VuSceneView.h"

namespace {

const int ASSETS = 1000;

using devtoolstest::SizedBuffer;

struct Fixture {
  Fixture() : dispatcher(new CVUEventDispatcher()) {
    CVULogger::GetLogPolicy()->SetGeneralThreshold(VU_LOG_SEVERITY_NONE);
    CVUEventDispatcher::SetDefaultDispatcher(dispatcher);
    devtoolstest::PublishPanelAssets(env, VU_BENCH_DEV_PANEL_ASSETS);
    CVUAssetManager* assets = CVUFramework::GetInstance()->GetAssetManager();
    for (int i = 0; i < ASSETS; ++i) {
      // Every tenth asset belongs to a run of geometry-batch buffers of one size.
      const bool batch = i % 10 < 3;
      const VU_UINT32 size = static_cast<VU_UINT32>((i * 7919) % 100000);
      CVUSharedPtr<CVUAsset> asset(new SizedBuffer(batch ? 4096u : size, (batch ? 4096u : size) / 2));
      asset->SetName(CVUString((batch ? "GeometryBatchBuffer[" : "Asset") + std::to_string(i) + (batch ? "]" : "")));
      assets->AddAsset(asset);
      kept.push_back(asset);
    }
    panel.AddWidget(widget, CVUDevPanel::INSERT_BACK);
    widget->OnPanelItemClicked();  // builds the view and lists once
  }

  viewtest::ViewEngine env;
  CVUSharedPtr<CVUEventDispatcher> dispatcher;
  CVUSceneManager manager;
  std::vector<CVUSharedPtr<CVUAsset> > kept;
  CVUDevPanel panel{&manager, nullptr};
  CVUAssetsViewerWidget* widget = new CVUAssetsViewerWidget();
};

Fixture& Shared() {
  static Fixture* fixture = new Fixture();
  return *fixture;
}

void BM_OnShow(benchmark::State& state) {
  Fixture& f = Shared();
  for (auto _ : state) {
    f.widget->OnShow();
    state.PauseTiming();
    f.widget->OnHide();
    f.dispatcher->ProcessAllEvents();
    // The frame after: the drawing thread runs the uploads and frees queued by
    // the opening and the closing, as it would in the application.
    CVUEventDispatcher::GetDrawDispatcher()->ProcessAllEvents();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OnShow)->Unit(benchmark::kMillisecond);

void BM_SortAssetsOnly(benchmark::State& state) {
  Fixture& f = Shared();
  CVUAssetManager* assets = CVUFramework::GetInstance()->GetAssetManager();
  for (auto _ : state) {
    std::vector<CVUSharedPtr<CVUAsset> > sorted = assets->GetAssets();
    std::sort(sorted.begin(), sorted.end(), &CVUAssetsViewerWidget::SortAssets);
    benchmark::DoNotOptimize(sorted.data());
  }
  (void)f;
}
BENCHMARK(BM_SortAssetsOnly)->Unit(benchmark::kMillisecond);

}  // namespace
