// Responsive anchors: one world-scale change of a 1920 x 1080 view holding
// all 45 anchors, each with one child (every anchor rescaled), against the
// same anchors without children (each one skipped) and a view of 45 plain
// children with one child each (no anchor list at all).

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "../../tests/import/ViewTemplateTestSupport.h"
#include "logging/VuLogPolicy.h"
#include "logging/VuLogger.h"
#include "scenetree/VuSceneManager.h"
#include "view/VuSceneView.h"

namespace {

enum Kind { ANCHORS_WITH_CHILDREN, ANCHORS_WITHOUT_CHILDREN, NO_ANCHORS };

// The engine the views need, started once for the program.
CVUSceneManager* Manager() {
  // Kept for the whole program: the views need the engine until exit.
  [[maybe_unused]] static viewtest::ViewEngine* engine = nullptr;
  static CVUSceneManager* manager = nullptr;
  if (manager == nullptr) {
    CVULogger::GetLogPolicy()->SetGeneralThreshold(VU_LOG_SEVERITY_NONE);
    engine = new viewtest::ViewEngine();
    manager = new CVUSceneManager();
  }
  return manager;
}

// A 1920 x 1080 view of 45 children, each named after one anchor kind (or
// plainly), with or without a child of its own.
std::unique_ptr<CVUSceneView> View(Kind kind) {
  CVUSceneManager* manager = Manager();
  std::unique_ptr<CVUSceneView> view(new CVUSceneView());
  view->SetSceneManager(manager);
  view->SetSize(glm::vec3(1920, 1080, 0), false);
  for (int type = 0; type < VU_ANCHOR_TYPE_COUNT; ++type) {
    const std::string name = kind == NO_ANCHORS ? "Plain" + std::to_string(type)
                                                : std::string("Header") + VuAnchorProperty[type].m_Name.GetData();
    const int depth = kind == ANCHORS_WITHOUT_CHILDREN ? 1 : 2;
    CVUSceneNode* parent = view.get();
    for (int level = 0; level < depth; ++level) {
      CVUSceneNode* node = new CVUSceneNode();
      node->SetSceneManager(manager);
      node->SetName(CVUString((level == 0 ? name : name + "Content").c_str()));
      parent->AddChild(node);
      parent = node;
    }
  }
  view->BuildAnchorList();
  return view;
}

void BM_WorldScaleUpdated(benchmark::State& state) {
  std::unique_ptr<CVUSceneView> view = View(static_cast<Kind>(state.range(0)));
  int anchors = 0;
  for (int type = 0; type < VU_ANCHOR_TYPE_COUNT; ++type) anchors += view->GetAnchor(type).m_pAnchorNode != nullptr;
  const glm::vec3 scales[2] = {glm::vec3(0.5f, 0.5f, 1.0f), glm::vec3(0.75f, 0.6f, 1.0f)};
  int i = 0;
  for (auto _ : state) {
    view->SetScale(scales[i]);
    view->WorldScaleUpdated();
    i ^= 1;
  }
  state.counters["anchors"] = anchors;
  state.SetLabel(state.range(0) == ANCHORS_WITH_CHILDREN
                     ? "45 anchors with a child each"
                     : state.range(0) == ANCHORS_WITHOUT_CHILDREN ? "45 anchors without children"
                                                                  : "no anchors, 45 children with a child each");
}
BENCHMARK(BM_WorldScaleUpdated)->Arg(ANCHORS_WITH_CHILDREN)->Arg(ANCHORS_WITHOUT_CHILDREN)->Arg(NO_ANCHORS);

}  // namespace
