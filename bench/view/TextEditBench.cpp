// Text fields on DejaVu Sans: one keystroke's refresh (the text laid out
// again and the caret placed) at 10 and at 200 code points, and placing the
// caret by a tap (hit test and caret update) at 200 code points.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "../../tests/import/ViewTemplateTestSupport.h"
#include "../../tests/view/TextEditTestSupport.h"
#include "graphics/VuTextEngine.h"
#include "import/VuViewTemplateFactory.h"
#include "logging/VuLogPolicy.h"
#include "logging/VuLogger.h"
#include "scenetree/VuSceneManager.h"
#include "view/VuTextEditView.h"

namespace {

// Opens the refresh and the tap placement to the benchmark.
class BenchTextEdit : public CVUTextEditView {
 public:
  void Refresh() { UpdateTextView(); }
  void Tap(float x) { SetCaretPosition(x, 20.0f, 0); }
};

struct Fixture {
  Fixture() {
    CVULogger::GetLogPolicy()->SetGeneralThreshold(VU_LOG_SEVERITY_NONE);
    CVUFramework::GetInstance()->GetTextEngine()->AddFont(
        (std::string(VU_TEST_FONT_DIR) + "/DejaVuSans.ttf").c_str(), "DejaVuSans");
    texteditest::FieldSpec spec;
    spec.authored = "";
    aefilter::AELayout layout = texteditest::Field(spec);
    env.WriteLayout("Field", layout);
    env.WriteTimeline("Field", aefilter::AETimeline());
    asset = CVUViewTemplateFactory::CreateAssetFromPath(CVUString(env.LayoutPath("Field").c_str()));
    asset->Load();
  }

  std::unique_ptr<BenchTextEdit> Field(int length) {
    std::unique_ptr<BenchTextEdit> view(new BenchTextEdit());
    view->BuildFromTemplate(&manager, asset);
    view->Init();
    std::string text;
    for (int i = 0; i < length; ++i) text += static_cast<char>('a' + i % 26);
    view->SetValue(CVUString(text.c_str()));
    view->Update(false);
    return view;
  }

  viewtest::ViewEngine env;
  CVUSceneManager manager;
  CVUSharedPtr<CVUAssetViewTemplate> asset;
};

Fixture& Shared() {
  static Fixture* fixture = new Fixture();
  return *fixture;
}

// A keystroke changes the text, so each refresh lays it out anew: one
// character typed at the end and deleted again, two refreshes per iteration.
void BM_KeystrokeRefresh(benchmark::State& state) {
  std::unique_ptr<BenchTextEdit> field = Shared().Field(static_cast<int>(state.range(0)) - 1);
  for (auto _ : state) {
    field->OnTextEntered("x", 1);
    field->OnTextDeleted(1, 0);
  }
  state.SetItemsProcessed(2 * state.iterations());
}
BENCHMARK(BM_KeystrokeRefresh)->Arg(10)->Arg(200);

void BM_SetCaretPosition(benchmark::State& state) {
  std::unique_ptr<BenchTextEdit> field = Shared().Field(200);
  float x = 10.0f;
  for (auto _ : state) {
    field->Tap(x);
    x = x > 190.0f ? 10.0f : x + 17.0f;
  }
}
BENCHMARK(BM_SetCaretPosition);

}  // namespace
