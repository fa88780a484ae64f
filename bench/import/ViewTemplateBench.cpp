// View templates: the first build of a marker timeline on a large store
// against a cached hit, the second decode of a layout whose timeline source is
// registered against the first, and building and initialising a view.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "../../tests/import/ViewTemplateTestSupport.h"
#include "asset/VuAssetViewTemplate.h"
#include "import/VuViewTemplateFactory.h"
#include "logging/VuLogPolicy.h"
#include "logging/VuLogger.h"
#include "scenetree/VuSceneManager.h"
#include "view/VuSceneView.h"

namespace {

// Times template decoding, view building and timeline look-up on a single engine that all
// benchmarks here share through Shared(). Because the asset registry lives on between them, each
// sets up the state it needs: BM_FirstDecode takes the timeline source out of the registry before
// every decode, and BM_SecondDecode loads an asset of its own first. The timeline benchmarks
// differ in whether the view is new or has already been asked for the same marker. TRACKS sets
// both the number of tracks and the number of children, which must stay equal for the ids to
// match.
const int TRACKS = 300;

aefilter::AETimeline LargeTimeline() {
  aefilter::AETimeline timeline;
  for (int i = 0; i < TRACKS; ++i) {
    // Track ids run from 1 to 300, the same IDs that NewView gives its children.
    viewtest::AddFloatTrack(&timeline, aefilter::OPACITY, i + 1, "Layer" + std::to_string(i), {{0, 0}, {1, 1}});
  }
  viewtest::AddMarker(&timeline, "In", 0, 0.5f);
  viewtest::AddMarker(&timeline, "Out", 0.5f, 0.5f);
  viewtest::AddMarker(&timeline, "FocusIn", 0, 0.25f, 21);
  viewtest::AddMarker(&timeline, "FocusOut", 0.25f, 0.25f, 22);
  return timeline;
}

// The engine with a layout "Screen" of TRACKS layer nodes and its timeline.
struct Fixture {
  Fixture() {
    CVULogger::GetLogPolicy()->SetGeneralThreshold(VU_LOG_SEVERITY_NONE);
    env.WriteLayout("Screen", viewtest::Composition("Screen"));
    env.WriteTimeline("Screen", LargeTimeline());
    asset = CVUViewTemplateFactory::CreateAssetFromPath(CVUString(env.LayoutPath("Screen").c_str()));
    asset->Load();
  }
  // A built view with one child per layer.
  CVUSceneView* NewView() {
    // The caller owns the returned view; the benchmarks put it in a unique_ptr at once.
    CVUSceneView* view = new CVUSceneView();
    view->BuildFromTemplate(&manager, asset);
    for (int i = 0; i < TRACKS; ++i) {
      CVUSceneNode* node = new CVUSceneNode();
      node->SetID(i + 1);
      node->SetSceneManager(&manager);
      view->AddChild(node);
    }
    return view;
  }

  viewtest::ViewEngine env;
  CVUSceneManager manager;
  CVUSharedPtr<CVUAssetViewTemplate> asset;
};

// Made on the first call and never deleted, so no engine teardown runs during static destruction
// at exit. Callers fetch it before their loop, which keeps its construction out of the timings.
Fixture& Shared() {
  static Fixture* fixture = new Fixture();
  return *fixture;
}

void BM_FirstGetTimeline(benchmark::State& state) {
  Fixture& f = Shared();
  for (auto _ : state) {
    state.PauseTiming();
    // A new view per iteration is needed because a second GetTimeline on the same view would
    // measure the cached hit.
    std::unique_ptr<CVUSceneView> view(f.NewView());
    state.ResumeTiming();
    benchmark::DoNotOptimize(view->GetTimeline("In"));
    state.PauseTiming();
    view.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_FirstGetTimeline)->Unit(benchmark::kMicrosecond);

void BM_CachedGetTimeline(benchmark::State& state) {
  Fixture& f = Shared();
  std::unique_ptr<CVUSceneView> view(f.NewView());
  // Fills the cache, so that the loop sees hits from its first iteration.
  view->GetTimeline("In");
  for (auto _ : state) {
    benchmark::DoNotOptimize(view->GetTimeline("In"));
  }
}
BENCHMARK(BM_CachedGetTimeline)->Unit(benchmark::kMicrosecond);

// Each decode through a new asset; with the source registered, only the layout is read.
void Decode(Fixture& f) {
  // The asset is local, so its release at the end of the function is timed with the decode.
  CVUSharedPtr<CVUAssetViewTemplate> asset =
      CVUViewTemplateFactory::CreateAssetFromPath(CVUString(f.env.LayoutPath("Screen").c_str()));
  asset->Load();
  benchmark::DoNotOptimize(asset->GetTemplate().Get());
}

void BM_FirstDecode(benchmark::State& state) {
  Fixture& f = Shared();
  const CVUString timelinePath(f.env.TimelinePath("Screen").c_str());
  for (auto _ : state) {
    state.PauseTiming();
    CVUSharedPtr<CVUAsset> registered = f.env.Assets()->GetAsset(timelinePath);
    // Without this, the decode of the previous iteration would leave the source registered and the
    // loop would measure the same case as BM_SecondDecode.
    if (registered) f.env.Assets()->RemoveAsset(registered);
    // Drops the local reference before the clock starts, so the removed source is not kept alive
    // by this handle during the decode.
    registered.Reset();
    state.ResumeTiming();
    Decode(f);
  }
}
BENCHMARK(BM_FirstDecode)->Unit(benchmark::kMicrosecond);

void BM_SecondDecode(benchmark::State& state) {
  Fixture& f = Shared();
  // Loaded before the loop and held until its end, so the result does not depend on which
  // benchmarks ran earlier or were filtered out.
  CVUSharedPtr<CVUAssetViewTemplate> keeper =
      CVUViewTemplateFactory::CreateAssetFromPath(CVUString(f.env.LayoutPath("Screen").c_str()));
  keeper->Load();
  for (auto _ : state) {
    Decode(f);
  }
}
BENCHMARK(BM_SecondDecode)->Unit(benchmark::kMicrosecond);

void BM_BuildAndInit(benchmark::State& state) {
  Fixture& f = Shared();
  for (auto _ : state) {
    // NewView is inside the timed part, so the figure includes creating and adding the 300
    // children. Only the destruction is left out.
    std::unique_ptr<CVUSceneView> view(f.NewView());
    benchmark::DoNotOptimize(view->Init());
    state.PauseTiming();
    view.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_BuildAndInit)->Unit(benchmark::kMicrosecond);

}  // namespace
