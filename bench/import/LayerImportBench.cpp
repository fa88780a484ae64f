// Layer import: building a view from a 200-layer composition over 50 sources
// the first time (assets made and registered) against a second time (assets
// found by name), and parenting 200 nodes listed child first.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "../../tests/import/ViewTemplateTestSupport.h"
#include "asset/VuAssetDecoderPNG.h"
#include "asset/VuAssetLoader.h"
#include "asset/VuAssetViewTemplate.h"
#include "framework/VuFramework.h"
#include "graphics/VuBitmap.h"
#include "graphics/VuBitmapUtilities.h"
#include "import/VuAEFilterUtilities.h"
#include "import/VuViewTemplateFactory.h"
#include "logging/VuLogPolicy.h"
#include "logging/VuLogger.h"
#include "scenetree/VuSceneManager.h"
#include "view/VuSceneView.h"

namespace {

// Generates one composition, stores it through a test engine and times turning its loaded template
// into a scene tree. The two build benchmarks use the same Fixture but differ in how long it
// lives: BM_BuildTreeFirst makes a new one per iteration with the clock stopped, while
// BM_BuildTreeAgain keeps one and builds a throwaway view before its loop. BM_AddNodesChildFirst
// needs no template or engine fixture and hands a prepared node list straight to AddNodes. LAYERS
// sizes both the composition and that list.
const int LAYERS = 200;
const int SOURCES = 50;

// Sources: solids of 5 colours, images and nulls; every fifth layer is text.
aefilter::AELayout LargeComposition() {
  aefilter::AELayout layout = viewtest::Composition("Large");
  for (int i = 0; i < SOURCES; ++i) {
    aefilter::AESource* source = layout.add_sources();
    source->set_uid(i + 1);
    source->set_width(32);
    source->set_height(32);
    // Kinds rotate with i % 3, which gives 17 solids, 17 images and 16 nulls out of 50.
    if (i % 3 == 0) {
      source->set_srctype(aefilter::AE_SOLID_SRC);
      source->set_name("");
      aefilter::AEColor* color = source->mutable_color();
      // Red takes 0, 0.25, 0.5, 0.75 or 1. The first five solids (i = 0, 3, 6, 9, 12) have i % 5 =
      // 0, 3, 1, 4, 2, so all five colours occur.
      color->set_red((i % 5) / 4.0);
      color->set_green(0.5);
      color->set_blue(0.25);
      color->set_alpha(1);
    } else if (i % 3 == 1) {
      source->set_srctype(aefilter::AE_IMAGE_SRC);
      // These names must match the pic0 to pic3 files that Fixture saves, so a change to the 4
      // here has to be made there too.
      source->set_name("pic" + std::to_string(i % 4) + ".png");
    } else {
      source->set_srctype(aefilter::AE_NULL_SRC);
    }
  }
  for (int i = 0; i < LAYERS; ++i) {
    aefilter::AELayer* layer =
        layouttest::AddLayer(layout.mutable_activecomp(), "Layer" + std::to_string(i), i + 1, i % SOURCES + 1);
    // Groups of ten hang flat under their first layer: i = 23 gets parent id 23 - 3 + 1 = 21, the
    // id of the layer at i = 20, which has no parent itself.
    if (i % 10 != 0) layer->set_parentid(i - i % 10 + 1);
    if (i % 5 == 4) {
      aefilter::AETextInfo* text = layer->mutable_textinfo();
      text->set_fontname("None");
      text->set_fontsize(12);
      text->set_ispointtext(true);
      text->set_justification(aefilter::AE_TEXT_LEFT);
      text->mutable_fontcolor()->set_red(1);
      text->mutable_fontcolor()->set_green(1);
      text->mutable_fontcolor()->set_blue(1);
      text->mutable_fontcolor()->set_alpha(1);
      text->set_islabel(true);
      text->set_text("Label " + std::to_string(i));
    }
  }
  return layout;
}

// Holds the engine, the manager and the loaded template for one set of builds. Everything here
// runs outside the timed part, so writing the PNGs and decoding the layout do not count towards
// the build times.
struct Fixture {
  Fixture() {
    CVULogger::GetLogPolicy()->SetGeneralThreshold(VU_LOG_SEVERITY_NONE);
    CVUFramework::GetInstance()->GetAssetLoader()->AddDecoder(new CVUAssetDecoderPNG());
    const std::filesystem::path drawables = env.LayoutDir().parent_path().parent_path() / "drawable" / "default";
    std::filesystem::create_directories(drawables);
    CVUBitmap bitmap;
    bitmap.Create(32, 32);
    bitmap.Fill(CVUColor(glm::vec4(1, 0, 0, 1)));
    for (int i = 0; i < 4; ++i) {
      CVUBitmapUtilities::SavePNG(&bitmap, CVUString((drawables / ("pic" + std::to_string(i) + ".png")).string().c_str()));
    }
    env.WriteLayout("Large", LargeComposition());
    env.WriteTimeline("Large", aefilter::AETimeline());
    env.Publish();
    asset = CVUViewTemplateFactory::CreateAssetFromPath(CVUString(env.LayoutPath("Large").c_str()));
    asset->Load();
  }
  // Declaration order matters: members are destroyed in reverse, so the asset and the manager go
  // before the engine they were made under.
  viewtest::ViewEngine env;
  CVUSceneManager manager;
  CVUSharedPtr<CVUAssetViewTemplate> asset;
};

// Each run has its own engine, so the first build always makes the assets.
void BM_BuildTreeFirst(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    std::unique_ptr<Fixture> f(new Fixture());
    std::unique_ptr<CVUSceneView> view(new CVUSceneView());
    state.ResumeTiming();
    view->BuildFromTemplate(&f->manager, f->asset);
    state.PauseTiming();
    benchmark::DoNotOptimize(view->GetChildCount());
    // The view goes before the fixture because it was built with the fixture's manager and asset.
    // Both are released with the clock stopped.
    view.reset();
    f.reset();
    state.ResumeTiming();
  }
}
// The count is fixed because the library would otherwise choose it from the short timed part alone
// and repeat the costly untimed set-up as often.
BENCHMARK(BM_BuildTreeFirst)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_BuildTreeAgain(benchmark::State& state) {
  Fixture f;
  {
    CVUSceneView first;
    first.BuildFromTemplate(&f.manager, f.asset);
  }
  for (auto _ : state) {
    // This view is local to the loop body, so its destruction is timed along with the build.
    CVUSceneView view;
    view.BuildFromTemplate(&f.manager, f.asset);
    benchmark::DoNotOptimize(view.GetChildCount());
  }
}
BENCHMARK(BM_BuildTreeAgain)->Unit(benchmark::kMillisecond);

// 200 nodes in chains of 10, every child listed before its parent.
void BM_AddNodesChildFirst(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    CVUSceneNode root;
    VU_NODE_LIST nodes;
    // Counting down puts children first: i = 199 adds ID 200 with parent 199, which comes next in
    // the list. At i = 190 the node with ID 191 gets no parent and ends that chain.
    for (int i = LAYERS - 1; i >= 0; --i) {
      VU_NODE_LIST_ITEM item;
      item.m_pNode = new CVUSceneNode();
      item.m_pNode->SetID(i + 1);
      if (i % 10 != 0) {
        item.m_bHasParent = true;
        item.m_nParentID = i;  // the previous node of the chain
      }
      nodes.push_back(item);
    }
    state.ResumeTiming();
    CVUAEFilterUtilities::AddNodes(&root, &nodes);
  }
}
BENCHMARK(BM_AddNodesChildFirst)->Unit(benchmark::kMicrosecond);

}  // namespace
