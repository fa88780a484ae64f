// Directional focus in a horizontal list of 1,000 items of 100 x 100 units,
// 400 units wide, whose items hold a view only while visible: a move to the
// right from the last visible item (the target has no view: the candidate
// search over every item, then its stream-in and view) against a move between
// two items that both have a view (the search among existing views only).

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "../../tests/import/ViewTemplateTestSupport.h"
#include "event/VuEventDispatcher.h"
#include "import/VuViewTemplateFactory.h"
#include "logging/VuLogPolicy.h"
#include "logging/VuLogger.h"
#include "scenetree/VuSceneManager.h"
#include "view/VuListItem.h"
#include "view/VuListView.h"

namespace {

typedef CVUSceneManager M;

// Streams only while visible and deletes its view when streamed out, so an
// item past the list's end has no view.
class BenchItem : public CVUListItem {
 public:
  float GetWidth() const override { return 100.0f; }
  float GetHeight() const override { return 100.0f; }
  void IsInRange(float centre, float rangeWidth, bool& visible, bool& streamed, bool& loaded) const override {
    CVUListItem::IsInRange(centre, rangeWidth, visible, streamed, loaded);
    streamed = visible;
  }
  CVUSceneView* CreateView(CVUSceneManager* manager) override {
    CVUSceneView* view = new CVUSceneView();
    view->SetSceneManager(manager);
    view->SetSize(glm::vec3(100.0f, 100.0f, 0.0f), false);
    view->SetFocusable(true);
    return view;
  }
  void OnStreamOut() override {
    CVUSceneView* view = m_pView;
    m_pView = nullptr;
    delete view;
  }
};

struct Fixture {
  Fixture() : dispatcher(new CVUEventDispatcher()) {
    CVULogger::GetLogPolicy()->SetGeneralThreshold(VU_LOG_SEVERITY_NONE);
    CVUEventDispatcher::SetDefaultDispatcher(dispatcher);
    env.WriteLayout("Screen", viewtest::Composition("Screen", 800, 600, 1000));
    env.WriteTimeline("Screen", aefilter::AETimeline());
    env.WriteLayout("List", viewtest::Composition("List", 400, 100));
    env.Publish();
    screen = manager.LoadScene("Screen.layout", M::VU_SCALE_FILL, M::VU_V_ALIGN_CENTER, M::VU_H_ALIGN_CENTER,
                               M::VU_MISSING_CLASS_FAIL);
    manager.AddScene("Screen", screen, 0, M::VU_LAYER_OPAQUE, nullptr);
    CVUSharedPtr<CVUAssetViewTemplate> asset =
        CVUViewTemplateFactory::CreateAssetFromPath(CVUString(env.LayoutPath("List").c_str()));
    asset->Load();
    list = new CVUListView();
    list->BuildFromTemplate(&manager, asset);
    list->SetPosition(100.0f, 100.0f, 0.0f);
    CVUSceneNode* root = new CVUSceneNode();
    root->SetName(CVUString("ListRoot"));
    root->SetSceneManager(&manager);
    list->AddChild(root);
    screen->AddChild(list);
    list->Init();
    list->SetType(CVUListView::TYPE_HORIZONTAL, false);
    for (int i = 0; i < 1000; ++i) {
      items.push_back(new BenchItem());
      list->Add(items.back(), false);
    }
    manager.Update(true);
  }

  viewtest::ViewEngine env{800, 600};
  CVUSceneManager manager;
  CVUSharedPtr<CVUEventDispatcher> dispatcher;
  CVUSceneView* screen = nullptr;
  CVUListView* list = nullptr;
  std::vector<BenchItem*> items;
};

Fixture& Shared() {
  static Fixture* fixture = new Fixture();
  return *fixture;
}

void BM_ListFocusMoveToItemWithoutView(benchmark::State& state) {
  Fixture& f = Shared();
  CVUSceneView* from = f.items[3]->GetView();
  long found = 0;
  for (auto _ : state) {
    CVUSceneView* next = f.list->FindNextFocusInDescendants(from, CVUSceneView::FOCUS_RIGHT);
    found += next != nullptr && next == f.items[4]->GetView();
    state.PauseTiming();
    f.items[4]->StreamOut();  // back to an item without a view
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["found"] = static_cast<double>(found) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ListFocusMoveToItemWithoutView)->Unit(benchmark::kMicrosecond);

void BM_ListFocusMoveBetweenViews(benchmark::State& state) {
  Fixture& f = Shared();
  CVUSceneView* from = f.items[2]->GetView();
  long found = 0;
  for (auto _ : state) {
    CVUSceneView* next = f.list->FindNextFocusInDescendants(from, CVUSceneView::FOCUS_RIGHT);
    found += next != nullptr && next == f.items[3]->GetView();
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["found"] = static_cast<double>(found) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ListFocusMoveBetweenViews)->Unit(benchmark::kMicrosecond);

}  // namespace
