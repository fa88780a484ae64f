// Buttons: one push-button click (pointer down and up through HandleEvent,
// with all six state timelines) and one toggle click (fourteen timelines,
// twelve of them finished on each event), reported per event.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "../../tests/import/ViewTemplateTestSupport.h"
#include "event/VuActionEvent.h"
#include "event/VuEventDispatcher.h"
#include "import/VuViewTemplateFactory.h"
#include "logging/VuLogPolicy.h"
#include "logging/VuLogger.h"
#include "scenetree/VuSceneManager.h"
#include "view/VuPushButtonView.h"
#include "view/VuToggleButtonView.h"

namespace {

// Marker names with the number handed to AddMarker for each; their order in the list decides their
// place on the timeline.
typedef std::vector<std::pair<std::string, int> > Markers;

struct Fixture {
  // The members are built before this body runs, so the engine and the scene manager already exist
  // when logging is turned down.
  Fixture() { CVULogger::GetLogPolicy()->SetGeneralThreshold(VU_LOG_SEVERITY_NONE); }

  // Builds a button the way a real view is loaded: writes a layout and a timeline under the name,
  // loads them through the factory and initialises the view. The name selects the files, so each
  // button needs its own.
  template <class T>
  std::unique_ptr<T> Button(const std::string& name, const Markers& markers) {
    aefilter::AETimeline timeline;
    viewtest::AddFloatTrack(&timeline, aefilter::OPACITY, 1, "Background", {{0, 0}, {10, 1}});
    float start = 0;
    // Markers lie end to end, half a second each: the six of the push button start at 0, 0.5, 1.0
    // and so on and end at 3.0. The opacity track runs to 10, so its value is still changing
    // within every marker.
    for (const auto& m : markers) {
      viewtest::AddMarker(&timeline, m.first, start, 0.5f, m.second);
      start += 0.5f;
    }
    // Both files have to be written before the asset is created from the layout's path and loaded.
    env.WriteLayout(name, viewtest::Composition(name, 200, 100));
    env.WriteTimeline(name, timeline);
    CVUSharedPtr<CVUAssetViewTemplate> asset =
        CVUViewTemplateFactory::CreateAssetFromPath(CVUString(env.LayoutPath(name).c_str()));
    asset->Load();
    std::unique_ptr<T> view(new T());
    view->BuildFromTemplate(&manager, asset);
    view->SetSceneManager(&manager);
    view->Init();
    return view;
  }

  viewtest::ViewEngine env;
  CVUSceneManager manager;
};

Fixture& Shared() {
  // Never deleted, so the scene manager that the views point to outlives every one of them.
  static Fixture* fixture = new Fixture();
  return *fixture;
}

// The view is borrowed from the caller. The two events are reused, and no frame clock is advanced
// in the loop, so the time covers event handling alone.
void Click(benchmark::State& state, CVUSceneView* view) {
  CVUActionEvent down(VU_ACTION_DOWN);
  CVUActionEvent up(VU_ACTION_UP);
  const CVUSharedPtr<CVUEventDispatcher> none;
  for (auto _ : state) {
    benchmark::DoNotOptimize(view->HandleEvent(none, &down));
    benchmark::DoNotOptimize(view->HandleEvent(none, &up));
  }
  // Two events per iteration, so 1,000 iterations count as 2,000 items and the rate is per event.
  state.SetItemsProcessed(state.iterations() * 2);
}

void BM_PushButtonClick(benchmark::State& state) {
  std::unique_ptr<CVUPushButtonView> b = Shared().Button<CVUPushButtonView>(
      "Push", {{"Press", 18}, {"Release", 19}, {"Disable", 17}, {"Up-Over", 1}, {"Over-Up", 2}, {"Down-Up", 3}});
  Click(state, b.get());
}
BENCHMARK(BM_PushButtonClick)->Unit(benchmark::kNanosecond);

void BM_ToggleButtonClick(benchmark::State& state) {
  std::unique_ptr<CVUToggleButtonView> t = Shared().Button<CVUToggleButtonView>(
      "Toggle", {{"Press", 18},           {"Press-Checked", 23},   {"Toggle-On", 20},    {"Toggle-Off", 26},
                 {"Disable", 17},         {"Disable-Checked", 16}, {"Up-Over", 1},       {"Up-Over-Checked", 8},
                 {"Over-Up", 2},          {"Over-Up-Checked", 9},  {"Down-Up", 3},       {"Down-Up-Checked", 13},
                 {"FocusIn", 21},         {"FocusOut", 22},        {"FocusIn-Checked", 33},
                 {"FocusOut-Checked", 34}});
  Click(state, t.get());
}
BENCHMARK(BM_ToggleButtonClick)->Unit(benchmark::kNanosecond);

}  // namespace
