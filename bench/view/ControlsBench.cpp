// Small controls on the stepped frame clock: one drawer drag step (HandleEvent
// for one move with its position update), one popup message queued, shown
// and dismissed by its timer (per message, in queues of 1,000), and SetImage
// in each scale mode with and without overlay text.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "../../tests/import/ViewTemplateTestSupport.h"
#include "asset/VuAssetTexture.h"
#include "event/VuActionEvent.h"
#include "event/VuEventDispatcher.h"
#include "framework/VuFramework.h"
#include "import/VuViewTemplateFactory.h"
#include "logging/VuLogPolicy.h"
#include "logging/VuLogger.h"
#include "renderer/VuMeshFactory.h"
#include "renderer/VuRenderSystem.h"
#include "scenetree/VuSceneManager.h"
#include "thread/VuTime.h"
#include "view/VuDrawerView.h"
#include "view/VuImageView.h"
#include "view/VuPopupView.h"

namespace {

struct Fixture {
  // Members are initialised in declaration order, so the engine and the scene manager exist before
  // the dispatcher. Making it the default sends events posted to the default dispatcher to the one
  // that Frame empties.
  Fixture() : dispatcher(new CVUEventDispatcher()) {
    CVULogger::GetLogPolicy()->SetGeneralThreshold(VU_LOG_SEVERITY_NONE);
    CVUEventDispatcher::SetDefaultDispatcher(dispatcher);
  }

  // Init is left to the caller, because the drawer and the image view still need a parent, a
  // position or a child before it. A null timeline means that only the layout is written.
  template <class T>
  std::unique_ptr<T> View(const std::string& name, float width, float height, const aefilter::AETimeline* timeline) {
    env.WriteLayout(name, viewtest::Composition(name, width, height));
    if (timeline != nullptr) env.WriteTimeline(name, *timeline);
    CVUSharedPtr<CVUAssetViewTemplate> asset =
        CVUViewTemplateFactory::CreateAssetFromPath(CVUString(env.LayoutPath(name).c_str()));
    asset->Load();
    std::unique_ptr<T> view(new T());
    view->BuildFromTemplate(&manager, asset);
    view->SetSceneManager(&manager);
    return view;
  }

  // Advances the clock by one step of the given milliseconds. Events are handled first, so
  // whatever the time update queues waits for the next call.
  void Frame(VU_UINT64 ms) {
    dispatcher->ProcessAllEvents();
    CVUFramework::GetInstance()->GetTime()->UpdateTime(ms);
  }

  viewtest::ViewEngine env;
  CVUSceneManager manager;
  CVUSharedPtr<CVUEventDispatcher> dispatcher;
};

struct Counter : public CVUSignalHandler {
  // The signal's argument is ignored; only the number of calls matters.
  void On(int) { ++count; }
  long count = 0;
};

Fixture& Shared() {
  static Fixture* fixture = new Fixture();
  return *fixture;
}

void BM_DrawerDragStep(benchmark::State& state) {
  Fixture& f = Shared();
  std::unique_ptr<CVUSceneView> parent = f.View<CVUSceneView>("Parent", 800, 600, nullptr);
  // Released from its unique_ptr because the drawer joins the parent's tree; the raw pointer stays
  // in use while the parent lives.
  CVUDrawerView* drawer = f.View<CVUDrawerView>("Drawer", 300, 200, nullptr).release();
  // The anchor is the centre of the 300 x 200 drawer. At x = -150 it spans -300 to 0, just outside
  // the parent's left edge, and y = 300 is half of the parent's 600.
  drawer->SetAnchorPoint(150.0f, 100.0f, 0.0f);
  drawer->SetPosition(-150.0f, 300.0f, 0.0f);
  parent->AddChild(drawer);
  drawer->Init();
  // Open by code, then drag from the open position (no mesh test while moving).
  drawer->Open();
  const CVUSharedPtr<CVUEventDispatcher> none;
  CVUActionEvent down(VU_ACTION_DOWN);
  // The drag starts at x = 1000, the value the loop below also starts from.
  down.SetX(1000);
  down.SetPhase(VU_EVENT_PHASE_BUBBLE);
  drawer->HandleEvent(none, &down);
  CVUActionEvent move(VU_ACTION_MOVE);
  int x = 1000;
  for (auto _ : state) {
    // Positions run 900, 1000, 900 and so on, so every move shifts the pointer by 100 and none is
    // a standstill. No up event is sent, so the drag stays in progress throughout.
    x = x == 1000 ? 900 : 1000;
    move.SetX(x);
    benchmark::DoNotOptimize(drawer->HandleEvent(none, &move));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DrawerDragStep)->Unit(benchmark::kNanosecond);

void BM_PopupMessageByTimer(benchmark::State& state) {
  Fixture& f = Shared();
  aefilter::AETimeline timeline;
  // Opacity rises from 0 to 1 during the In marker and falls back to 0 during Out.
  viewtest::AddFloatTrack(&timeline, aefilter::OPACITY, 5, "Panel", {{0, 0}, {0.5f, 1}, {1, 0}});
  viewtest::AddMarker(&timeline, "In", 0, 0.5f);
  viewtest::AddMarker(&timeline, "Out", 0.5f, 0.5f);
  std::unique_ptr<CVUPopupView> popup = f.View<CVUPopupView>("Popup", 400, 200, &timeline);
  popup->Init();
  Counter dismissed;
  popup->MessageDismissedByTimer.Connect(dismissed, &Counter::On);
  CVUPopupMessage message(CVUString("Saved"));
  message.SetDismissTimerDelay(100);
  // Twelve frames are run per message where about eleven are needed. For 1,000 messages that is
  // 12,000 frames, some 1,000 to spare, so the queue can empty before the next iteration refills
  // it.
  const int kQueue = 1000;
  for (auto _ : state) {
    for (int i = 0; i < kQueue; ++i) {
      message.SetID(i);
      popup->QueueMessage(message);
    }
    // In (500), timer (100, within In), Out (500): about 11 frames of 100 ms each.
    for (int frame = 0; frame < kQueue * 12; ++frame) f.Frame(100);
  }
  state.SetItemsProcessed(state.iterations() * kQueue);
  // With three iterations of 1,000 messages this reads 3000 when the timer dismissed every one; a
  // lower figure means the frames ran out first.
  state.counters["dismissed"] = static_cast<double>(dismissed.count);
}
BENCHMARK(BM_PopupMessageByTimer)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SetImage(benchmark::State& state) {
  Fixture& f = Shared();
  std::unique_ptr<CVUImageView> view = f.View<CVUImageView>("Image", 200, 100, nullptr);
  CVUSceneNode* node = new CVUSceneNode();
  node->SetName(CVUString("ImageNode"));
  node->SetSceneManager(&f.manager);
  node->SetMesh(CVURenderSystem::GetInstance()->GetMeshFactory()->CreateQuadMesh(100, 100, true));
  // The named node and its quad are in the tree before Init runs.
  view->AddChild(node);
  view->Init();
  // The argument is cast unchecked, so the registration below has to stay within valid modes; it
  // passes 0 to 2.
  view->SetScaleMode(static_cast<CVUImageView::SCALE_MODE>(state.range(0)));
  if (state.range(1) != 0) view->SetOverlayText(CVUString("Preview"));
  CVUAssetTexture* texture = new CVUAssetTexture();
  // Only the size is set, with no pixels loaded. At 200 x 100 the image is twice as wide as it is
  // high while the quad is square, so the scale modes have a difference in shape to resolve.
  texture->SetWidth(200);
  texture->SetHeight(100);
  CVUSharedPtr<CVUAssetTextureBase> image(texture);
  for (auto _ : state) {
    view->SetImage(image);
    // Emptying the queue in every iteration keeps pending deletions from piling up, and puts their
    // cost into the measured time.
    f.dispatcher->ProcessAllEvents();  // the replaced overlay's deletion
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SetImage)
    ->ArgNames({"mode", "overlay"})
    ->Args({0, 0})->Args({1, 0})->Args({2, 0})
    ->Args({0, 1})->Args({1, 1})->Args({2, 1})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
