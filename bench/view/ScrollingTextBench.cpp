// SetText on a 300 x 200 scrolling text view of 12-point DejaVu Sans lines:
// 100 lines against 10,000 lines, in one run. Only the lines in the streamed
// window build a view; the "views" counter reports how many hold one after
// each SetText.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "../../tests/import/ViewTemplateTestSupport.h"
#include "event/VuEventDispatcher.h"
#include "framework/VuFramework.h"
#include "graphics/VuTextEngine.h"
#include "import/VuViewTemplateFactory.h"
#include "logging/VuLogPolicy.h"
#include "logging/VuLogger.h"
#include "scenetree/VuSceneManager.h"
#include "view/VuListItem.h"
#include "view/VuScrollingTextView.h"

namespace {

// Builds one console view that every run reuses. Its layouts must be written before the asset is
// created from the path of "Console", and the view is built from that asset before Init and the
// line template are applied.
struct Fixture {
  Fixture() : dispatcher(new CVUEventDispatcher()) {
    CVULogger::GetLogPolicy()->SetGeneralThreshold(VU_LOG_SEVERITY_NONE);
    CVUEventDispatcher::SetDefaultDispatcher(dispatcher);
    // Registered under the same name that the placeholder text of the line layout asks for below.
    CVUFramework::GetInstance()->GetTextEngine()->AddFont((std::string(VU_TEST_FONT_DIR) + "/DejaVuSans.ttf").c_str(),
                                                          "DejaVuSans");
    // A line is 20 units high and the console 200, so 200 / 20 = 10 lines fill its height.
    aefilter::AELayout line = viewtest::Composition("Line", 300, 20);
    viewtest::MakeText(viewtest::AddPlacedLayer(&line, "Placeholder-Text", 2, 0, 10, 14), "DejaVuSans", "x");
    env.WriteLayout("Line", line);
    env.WriteLayout("Console", viewtest::Composition("Console", 300, 200));
    env.Publish();
    CVUSharedPtr<CVUAssetViewTemplate> asset =
        CVUViewTemplateFactory::CreateAssetFromPath(CVUString(env.LayoutPath("Console").c_str()));
    asset->Load();
    view.reset(new CVUScrollingTextView());
    view->BuildFromTemplate(&manager, asset);
    CVUSceneNode* root = new CVUSceneNode();
    root->SetName(CVUString("ListRoot"));
    root->SetSceneManager(&manager);
    view->AddChild(root);
    view->Init();
    view->SetListItemTemplateName(CVUString("Line"));
  }

  viewtest::ViewEngine env;
  CVUSceneManager manager;
  CVUSharedPtr<CVUEventDispatcher> dispatcher;
  std::unique_ptr<CVUScrollingTextView> view;
};

// Built on the first call and never deleted, so no teardown runs at exit, and a run starts with
// the text the previous one left.
Fixture& Shared() {
  static Fixture* fixture = new Fixture();
  return *fixture;
}

// Newlines go only between lines: a count of 3 gives two newlines and no empty last line; 0 gives
// an empty string.
CVUString Lines(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += (i == 0 ? "" : "\n") + std::string("console line ") + std::to_string(i);
  return CVUString(text.c_str());
}

void BM_ScrollingTextSetText(benchmark::State& state) {
  Fixture& f = Shared();
  // Built before the loop, so the timing leaves out composing the text.
  const CVUString text = Lines(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    f.view->SetText(text);
  }
  // Counted once after the loop, outside the timing, so it describes the last SetText.
  int views = 0;
  for (VU_UINT32 i = 0; i < f.view->GetListItemCount(); ++i) {
    views += f.view->GetListItem(static_cast<VU_INT32>(i))->GetView() != nullptr;
  }
  // Counts lines, not calls: 3 iterations of 10,000 lines report 30,000 items, which makes the
  // rates of both sizes comparable per line.
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.counters["views"] = views;
  state.counters["lines"] = static_cast<double>(f.view->GetListItemCount());
}
BENCHMARK(BM_ScrollingTextSetText)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
