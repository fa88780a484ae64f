// The outlining widget's walk over a scene of about 500 nodes (one outline
// view built from the "Thin Outline" template, initialised, inserted and
// coloured per node below the scene roots) against a bare recursive walk of
// the same tree.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "../../tests/debug/DevToolsTestSupport.h"
#include "debug/VuOutliningWidget.h"
#include "event/VuEventDispatcher.h"
#include "logging/VuLogPolicy.h"
#include "logging/VuLogger.h"
#include "scenetree/VuSceneManager.h"
#include "view/VuSceneView.h"

namespace {

const int VIEWS = 50;
const int CHILDREN_PER_VIEW = 9;

// State shared by both benchmarks. The panel assets have to be published before the outline
// template is asked for, and the template is fetched once here so that its loading stays out of
// the timings.
struct Fixture {
  Fixture() : dispatcher(new CVUEventDispatcher()) {
    CVULogger::GetLogPolicy()->SetGeneralThreshold(VU_LOG_SEVERITY_NONE);
    CVUEventDispatcher::SetDefaultDispatcher(dispatcher);
    devtoolstest::PublishPanelAssets(env, VU_BENCH_DEV_PANEL_ASSETS);
    outlineTemplate = widget.GetOutlineTemplate(0);
  }

  // The scene manager is set before the node is attached to its parent. A null parent makes a
  // root, which stays with the caller; returning the node lets NewTree chain the calls.
  CVUSceneNode* Node(CVUSceneNode* parent, CVUSceneNode* node) {
    node->SetSceneManager(&manager);
    if (parent != nullptr) parent->AddChild(node);
    return node;
  }

  // The logical root, one scene root and VIEWS views of CHILDREN_PER_VIEW nodes: 502 nodes.
  CVUSceneNode* NewTree() {
    CVUSceneNode* root = Node(nullptr, new CVUSceneNode());
    CVUSceneNode* scene = Node(root, new CVUSceneNode());
    for (int v = 0; v < VIEWS; ++v) {
      CVUSceneNode* view = Node(scene, new CVUSceneView());
      view->SetSize(glm::vec3(100.0f, 50.0f, 1.0f), false);
      for (int c = 0; c < CHILDREN_PER_VIEW; ++c) Node(view, new CVUSceneNode());
    }
    return root;
  }

  viewtest::ViewEngine env;
  CVUSharedPtr<CVUEventDispatcher> dispatcher;
  CVUSceneManager manager;
  CVUOutliningWidget widget;
  CVUSharedPtr<CVUAssetViewTemplate> outlineTemplate;
};

// Built on first use and deliberately not deleted, so the default dispatcher and the template stay
// alive across benchmarks and no destructor runs at program exit.
Fixture& Shared() {
  static Fixture* fixture = new Fixture();
  return *fixture;
}

// Depth 0 is the logical root and depth 1 the scene root, and neither is counted. The 50 views at
// depth 2 and their 450 children at depth 3 give 500, the same nodes the outlining walk covers.
int CountNodes(CVUSceneNode* node, unsigned int depth) {
  int count = depth > 1 ? 1 : 0;
  for (unsigned int i = 0; i < node->GetChildCount(); ++i) count += CountNodes(node->GetChild(i), depth + 1);
  return count;
}

void BM_SetupOutlines(benchmark::State& state) {
  Fixture& f = Shared();
  for (auto _ : state) {
    state.PauseTiming();
    // Each iteration needs a new tree, since the walk inserts outline views into it and a second
    // pass would start from a tree that already holds them. Building it is kept out of the timing.
    std::unique_ptr<CVUSceneNode> root(f.NewTree());
    state.ResumeTiming();
    f.widget.RecursiveSetOutline(f.outlineTemplate, root.get(), 0);
    state.PauseTiming();
    // The tree goes first and the queue is processed after it, both untimed, so that pending
    // events do not pile up from one iteration to the next.
    root.reset();
    f.dispatcher->ProcessAllEvents();
    state.ResumeTiming();
  }
  // 50 x (9 + 1) = 500 items per iteration, so the rates of the two benchmarks compare node for
  // node.
  state.SetItemsProcessed(state.iterations() * VIEWS * (CHILDREN_PER_VIEW + 1));
}
BENCHMARK(BM_SetupOutlines)->Unit(benchmark::kMillisecond);

void BM_BareWalk(benchmark::State& state) {
  Fixture& f = Shared();
  // One tree serves all iterations here, because counting does not change it.
  std::unique_ptr<CVUSceneNode> root(f.NewTree());
  for (auto _ : state) {
    benchmark::DoNotOptimize(CountNodes(root.get(), 0));
  }
  state.SetItemsProcessed(state.iterations() * VIEWS * (CHILDREN_PER_VIEW + 1));
}
BENCHMARK(BM_BareWalk)->Unit(benchmark::kMicrosecond);

}  // namespace
