// One scroll step of a list view (the controller's MoveBy, the list's
// OnScrolled with its item walk, and the streamer's re-centring) with 10 and
// with 1,000 items, and the heap allocations per step (expected 0 once the
// views near the window exist).

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "../../tests/import/ViewTemplateTestSupport.h"
#include "../support/VuBenchCountingNew.h"
#include "event/VuEventDispatcher.h"
#include "framework/VuFramework.h"
#include "import/VuViewTemplateFactory.h"
#include "input/VuScrollController.h"
#include "logging/VuLogPolicy.h"
#include "logging/VuLogger.h"
#include "scenetree/VuSceneManager.h"
#include "view/VuListItem.h"
#include "view/VuListView.h"

namespace {

struct Fixture {
  Fixture() : dispatcher(new CVUEventDispatcher()) {
    CVULogger::GetLogPolicy()->SetGeneralThreshold(VU_LOG_SEVERITY_NONE);
    CVUEventDispatcher::SetDefaultDispatcher(dispatcher);
  }

  CVUSharedPtr<CVUAssetViewTemplate> Template(const std::string& name, float width, float height) {
    env.WriteLayout(name, viewtest::Composition(name, width, height));
    CVUSharedPtr<CVUAssetViewTemplate> asset =
        CVUViewTemplateFactory::CreateAssetFromPath(CVUString(env.LayoutPath(name).c_str()));
    asset->Load();
    return asset;
  }

  // A vertical list 100 x 600 of `count` items 50 high.
  std::unique_ptr<CVUListView> List(int count) {
    std::unique_ptr<CVUListView> list(new CVUListView());
    list->BuildFromTemplate(&manager, Template("List", 100, 600));
    CVUSceneNode* root = new CVUSceneNode();
    root->SetName(CVUString("ListRoot"));
    root->SetSceneManager(&manager);
    list->AddChild(root);
    list->Init();
    CVUSharedPtr<CVUAssetViewTemplate> item = Template("Item", 100, 50);
    for (int i = 0; i < count; ++i) {
      CVUListItem* entry = new CVUListItem();
      entry->SetListItemTemplate(item);
      list->Add(entry, false);
    }
    return list;
  }

  viewtest::ViewEngine env;
  CVUSceneManager manager;
  CVUSharedPtr<CVUEventDispatcher> dispatcher;
};

Fixture& Shared() {
  static Fixture* fixture = new Fixture();
  return *fixture;
}

void BM_ListScrollStep(benchmark::State& state) {
  Fixture& f = Shared();
  std::unique_ptr<CVUListView> list = f.List(static_cast<int>(state.range(0)));
  CVUScrollController* controller = list->GetScrollController();
  // Back and forth over 400 units, one unit per step; one pass first builds
  // the views the window reaches.
  float step = -1.0f;
  int travelled = 0;
  auto Step = [&]() {
    controller->MoveBy(step, 0.0f, false);
    if (++travelled == 400) {
      travelled = 0;
      step = -step;
    }
  };
  for (int i = 0; i < 800; ++i) Step();
  const unsigned long long before = g_allocations.load(std::memory_order_relaxed);
  for (auto _ : state) {
    Step();
  }
  const unsigned long long allocations = g_allocations.load(std::memory_order_relaxed) - before;
  state.counters["allocs_per_step"] =
      static_cast<double>(allocations) / static_cast<double>(state.iterations() > 0 ? state.iterations() : 1);
  state.counters["items"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_ListScrollStep)->Arg(10)->Arg(1000);

}  // namespace
