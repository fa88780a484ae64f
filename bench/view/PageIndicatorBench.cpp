// A page indicator on the stepped frame clock: SetPageCount(50) (the row
// rebuilt, the streamed dots built from the sample's template), and
// SetCurrentPage stepped across all 50 pages with one 16 ms frame after each
// change (per page), with the heap allocations per page.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "../../tests/import/ViewTemplateTestSupport.h"
#include "../support/VuBenchCountingNew.h"
#include "event/VuEventDispatcher.h"
#include "framework/VuFramework.h"
#include "import/VuViewTemplateFactory.h"
#include "logging/VuLogPolicy.h"
#include "logging/VuLogger.h"
#include "scenetree/VuSceneManager.h"
#include "thread/VuTime.h"
#include "view/VuPageIndicatorView.h"

namespace {

const unsigned int PAGES = 50;

struct Fixture {
  Fixture() : dispatcher(new CVUEventDispatcher()) {
    CVULogger::GetLogPolicy()->SetGeneralThreshold(VU_LOG_SEVERITY_NONE);
    CVUEventDispatcher::SetDefaultDispatcher(dispatcher);
    // A 16 x 16 dot whose "Highlight" raises its 8 x 8 square from 0.3 to 1.
    aefilter::AELayout dot = viewtest::Composition("Dot", 16, 16);
    viewtest::AddSolid(&dot, 100, 1, 1, 1, 8, 8);
    viewtest::AddPlacedLayer(&dot, "Square", 1, 100, 4, 4)->mutable_transform()->set_opacity(0.3f);
    aefilter::AETimeline highlight;
    viewtest::AddFloatTrack(&highlight, aefilter::OPACITY, 1, "Square", {{0, 0.3f}, {0.2f, 1}});
    viewtest::AddMarker(&highlight, "Highlight", 0, 0.2f);
    env.WriteLayout("Dot", dot);
    env.WriteTimeline("Dot", highlight);
    // A 320 x 16 row (twenty dots show) with its root and the sample dot.
    aefilter::AELayout row = viewtest::Composition("Indicator", 320, 16);
    viewtest::AddSource(&row, 100, aefilter::AE_NULL_SRC);
    viewtest::AddSource(&row, 101, aefilter::AE_COMP_SRC, "Dot.layout");
    viewtest::AddPlacedLayer(&row, "ListRoot", 1, 100);
    viewtest::AddPlacedLayer(&row, "PageItem", 2, 101);
    env.WriteLayout("Indicator", row);
    env.WriteTimeline("Indicator", aefilter::AETimeline());
    env.Publish();
  }

  std::unique_ptr<CVUPageIndicatorView> Indicator() {
    CVUSharedPtr<CVUAssetViewTemplate> asset =
        CVUViewTemplateFactory::CreateAssetFromPath(CVUString(env.LayoutPath("Indicator").c_str()));
    asset->Load();
    std::unique_ptr<CVUPageIndicatorView> indicator(new CVUPageIndicatorView());
    indicator->BuildFromTemplate(&manager, asset);
    indicator->Init();
    dispatcher->ProcessAllEvents();
    return indicator;
  }

  void Frame() {
    dispatcher->ProcessAllEvents();
    CVUFramework::GetInstance()->GetTime()->UpdateTime(16);
  }

  viewtest::ViewEngine env;
  CVUSceneManager manager;
  CVUSharedPtr<CVUEventDispatcher> dispatcher;
};

Fixture& Shared() {
  static Fixture* fixture = new Fixture();
  return *fixture;
}

void BM_PageIndicatorSetPageCount(benchmark::State& state) {
  Fixture& f = Shared();
  std::unique_ptr<CVUPageIndicatorView> indicator = f.Indicator();
  for (auto _ : state) {
    indicator->SetPageCount(PAGES);
    // The views of the previous row go with the next frame.
    f.Frame();
  }
  state.counters["streamed_dots"] = static_cast<double>(indicator->GetRootNode()->GetChildCount());
}
BENCHMARK(BM_PageIndicatorSetPageCount)->Unit(benchmark::kMicrosecond);

void BM_PageIndicatorSetCurrentPage(benchmark::State& state) {
  Fixture& f = Shared();
  std::unique_ptr<CVUPageIndicatorView> indicator = f.Indicator();
  indicator->SetPageCount(PAGES);
  f.Frame();
  unsigned int page = 0;
  // One pass first: every timeline the pass plays exists.
  for (unsigned int i = 0; i < PAGES; ++i) {
    indicator->SetCurrentPage(i);
    f.Frame();
  }
  const unsigned long long before = g_allocations.load(std::memory_order_relaxed);
  for (auto _ : state) {
    indicator->SetCurrentPage(page);
    f.Frame();
    page = (page + 1) % PAGES;
  }
  const unsigned long long allocations = g_allocations.load(std::memory_order_relaxed) - before;
  state.counters["allocs_per_page"] =
      static_cast<double>(allocations) / static_cast<double>(state.iterations() > 0 ? state.iterations() : 1);
}
BENCHMARK(BM_PageIndicatorSetCurrentPage)->Unit(benchmark::kMicrosecond);

}  // namespace
