// A vertical list drawn on llvmpipe (the shared 64 x 64 context): rows of
// distinct solid colours inside a list that covers the middle half of the
// screen, driven by pointer events posted through the scene manager. A drag
// of 16 pixels moves the rows by 16 pixels, and nothing of the items shows
// outside the list's clipping rectangle; a tap during a fling stops it
// before the item under the pointer sees the press, and a tap once a list
// reconfigured under a drag, a fling or a snap-back is still reaches it.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ListViewTestSupport.h"
#include "event/VuActionEvent.h"
#include "event/VuEventDispatcher.h"
#include "renderer/VuGL.h"
#include "scenetree/VuSceneNodeUtility.h"
#include "support/VuTestGLContext.h"
#include "thread/VuThread.h"
#include "utility/VuColor.h"

namespace {

typedef CVUSceneManager M;

const int WIDTH = 64;
const int HEIGHT = 64;

// An item whose view is a view of the template with one solid of its
// colour filling it.
class SolidItem : public CVUListItem {
 public:
  explicit SolidItem(const CVUColor& color) : m_color(color) {}
  CVUSceneView* CreateView(CVUSceneManager* manager) override {
    CVUSceneView* view = CVUListItem::CreateView(manager);
    if (view != nullptr) {
      view->AddChild(CVUSceneNodeUtility::CreateSolid(manager, m_color, view->GetSize().x, view->GetSize().y));
    }
    return view;
  }

 private:
  CVUColor m_color;
};

// Counts the presses that reach an item's view.
class PressCounter : public CVUEventHandler {
 public:
  bool HandleEvent(const CVUSharedPtr<CVUEventDispatcher>&, CVUEvent*) override {
    ++presses;
    return false;
  }
  int presses = 0;
};

class ListViewGL : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(nullptr, CVUTestGLContext::Shared()) << "no llvmpipe context";
    env.reset(new viewtest::ViewEngine(WIDTH, HEIGHT, CVUTestEngine::VU_BACK_END_GL));
    aefilter::AELayout screen = viewtest::Composition("Screen", WIDTH, HEIGHT, 200);
    viewtest::SetBackground(&screen, 0.5, 0.5, 0.5, 1);
    env->WriteLayout("Screen", screen);
    env->WriteTimeline("Screen", aefilter::AETimeline());
    env->WriteLayout("List", viewtest::Composition("List", WIDTH, 32, 200));
    env->WriteLayout("Row", viewtest::Composition("Row", WIDTH, 8, 200));
    env->Publish();

    dispatcher = CVUSharedPtr<CVUEventDispatcher>(new CVUEventDispatcher());
    CVUEventDispatcher::SetDispatcher(CVUThread::GetCurrentThreadId(), dispatcher);
    CVUEventDispatcher::SetDefaultDispatcher(dispatcher);
    manager.reset(new CVUSceneManager());
    dispatcher->RegisterEventHandler(manager.get());
    view = manager->LoadScene("Screen.layout", M::VU_SCALE_FILL, M::VU_V_ALIGN_CENTER, M::VU_H_ALIGN_CENTER,
                              M::VU_MISSING_CLASS_FAIL);
    ASSERT_NE(nullptr, view);
    ASSERT_TRUE(manager->AddScene("Screen", view, 0, M::VU_LAYER_OPAQUE, nullptr));

    // The list covers rows 16 to 47 of the screen. Its root lies in an
    // anchor that lets a responsive reflow set the list's extent.
    list = new CVUListView();
    ASSERT_TRUE(list->BuildFromTemplate(
        manager.get(), CVUViewTemplateFactory::CreateAssetFromPath(CVUString(env->LayoutPath("List").c_str()))));
    list->SetPosition(0.0f, 16.0f, 0.0f);
    CVUSceneNode* anchor = new CVUSceneNode();
    anchor->SetName(CVUString("ScaleWidthTopAnchor"));
    anchor->SetSceneManager(manager.get());
    list->AddChild(anchor);
    root = new CVUSceneNode();
    root->SetName(CVUString("ListRoot"));
    root->SetSceneManager(manager.get());
    anchor->AddChild(root);
    view->AddChild(list);
    ASSERT_TRUE(list->Init());

    CVUSharedPtr<CVUAssetViewTemplate> row =
        CVUViewTemplateFactory::CreateAssetFromPath(CVUString(env->LayoutPath("Row").c_str()));
    ASSERT_TRUE(row->Load());
    const CVUColor colors[] = {
        CVUColor(1.0f, 0.0f, 0.0f, 1.0f), CVUColor(0.0f, 1.0f, 0.0f, 1.0f), CVUColor(0.0f, 0.0f, 1.0f, 1.0f),
        CVUColor(1.0f, 1.0f, 0.0f, 1.0f), CVUColor(0.0f, 1.0f, 1.0f, 1.0f), CVUColor(1.0f, 0.0f, 1.0f, 1.0f),
        CVUColor(1.0f, 1.0f, 1.0f, 1.0f), CVUColor(0.0f, 0.0f, 0.0f, 1.0f)};
    // Three rounds of the eight colours.
    for (int i = 0; i < 24; ++i) {
      SolidItem* item = new SolidItem(colors[i % 8]);
      item->SetListItemTemplate(row);
      list->Add(item, false);
    }
    ASSERT_FLOAT_EQ(192, list->GetContentSize());
  }

  void TearDown() override {
    if (manager) {
      dispatcher->UnregisterEventHandler(manager.get());
      if (view != nullptr) {
        manager->RemoveScene(view);
        delete view;
      }
      dispatcher->ProcessAllEvents();
      manager.reset();
    }
    CVUEventDispatcher::RemoveDefaultDispatcher();
    CVUEventDispatcher::RemoveDispatcher(CVUThread::GetCurrentThreadId());
    env.reset();
  }

  // One frame: queued events, the clock, GPU events, update and draw.
  void Frame() {
    dispatcher->ProcessAllEvents();
    CVUFramework::GetInstance()->GetTime()->UpdateTime(16);
    env->Engine().RunFrame();
    manager->Update(true);
    manager->Draw();
  }
  // A press at screen row y at t=1000, then `moves` moves of `step` rows,
  // `interval` ms apart, a frame after each event.
  void Drag(int y, int step, int moves, VU_UINT64 interval) {
    Post(VU_ACTION_DOWN, y, 1000);
    Frame();
    for (int i = 1; i <= moves; ++i) {
      Post(VU_ACTION_MOVE, y + step * i, 1000 + interval * i);
      Frame();
    }
  }
  // A quick upward drag released at speed flings the rows.
  void Fling() {
    Drag(44, -8, 3, 10);
    Post(VU_ACTION_UP, 12, 1040);
    Frame();
  }
  void Post(VU_EVENT_TYPE type, int y, VU_UINT64 time) {
    CVUActionEvent* e = new CVUActionEvent(type);
    e->SetX(32);
    e->SetY(y);
    e->SetYFromBottom(HEIGHT - y);
    e->SetTimestamp(time);
    dispatcher->PostEvent(e);
  }
  // The counter hears the presses that reach the views of the items now
  // streamed.
  void WatchPresses(PressCounter* counter) {
    for (VU_UINT32 i = 0; i < list->GetListItemCount(); ++i) {
      CVUSceneView* itemView = list->GetListItem(static_cast<VU_INT32>(i))->GetView();
      if (itemView != nullptr) itemView->AddEventListener(VU_ACTION_DOWN, counter, CVUEventTarget::EVENT_PHASE_CAPTURE);
    }
  }
  // A tap at screen row y, at rest.
  void Tap(int y, VU_UINT64 time) {
    Post(VU_ACTION_DOWN, y, time);
    Post(VU_ACTION_UP, y, time + 20);
    Frame();
  }
  // Read-back rows count from the bottom: surface row y is read at HEIGHT - 1 - y.
  static std::string Pixel(int x, int y) {
    unsigned char rgba[4] = {0, 0, 0, 0};
    VuGLReadPixels(x, HEIGHT - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return std::to_string(rgba[0] / 32) + "," + std::to_string(rgba[1] / 32) + "," + std::to_string(rgba[2] / 32);
  }
  // The colour seen at screen rows 4, 12, 18, 26, 34, 44 and 52.
  void ExpectRows(const std::vector<std::string>& expected) {
    const int rows[] = {4, 12, 18, 26, 34, 44, 52};
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(expected[i], Pixel(32, rows[i])) << "row " << rows[i];
  }

  std::unique_ptr<viewtest::ViewEngine> env;
  CVUSharedPtr<CVUEventDispatcher> dispatcher;
  std::unique_ptr<CVUSceneManager> manager;
  CVUSceneView* view = nullptr;
  CVUListView* list = nullptr;
  CVUSceneNode* root = nullptr;
};

const std::string red = "7,0,0", green = "0,7,0", blue = "0,0,7", yellow = "7,7,0", cyan = "0,7,7",
                  magenta = "7,0,7", grey = "4,4,4";

TEST_F(ListViewGL, ADragMovesTheRowsAndTheListClipsThem) {
  Frame();
  Frame();
  // Rows of 8 from screen row 16: red, green, blue, yellow, then the list ends.
  ExpectRows({grey, grey, red, green, blue, yellow, grey});

  // Drag up by 16 pixels: the first moves stay within the threshold, the
  // last one starts the scroll.
  Drag(44, -4, 4, 20);
  // Resting before the release: no fling.
  Post(VU_ACTION_UP, 28, 1300);
  Frame();
  Frame();
  EXPECT_FLOAT_EQ(-16, root->GetPosition().y);
  // Red and green now lie above the list: clipped away.
  ExpectRows({grey, grey, blue, yellow, cyan, magenta, grey});
}

TEST_F(ListViewGL, ATapDuringAFlingStopsItBeforeTheItemSeesThePress) {
  PressCounter counter;
  WatchPresses(&counter);
  Frame();
  // A tap while nothing moves reaches the item.
  Tap(20, 500);
  EXPECT_EQ(1, counter.presses);

  Fling();
  ASSERT_TRUE(list->GetScrollController()->IsScrolling());
  const int pressesBefore = counter.presses;
  Post(VU_ACTION_DOWN, 20, 1100);
  Frame();
  EXPECT_FALSE(list->GetScrollController()->IsScrolling());
  EXPECT_EQ(pressesBefore, counter.presses);
  const float stopped = root->GetPosition().y;
  Post(VU_ACTION_UP, 20, 1120);
  Frame();
  Frame();
  EXPECT_FLOAT_EQ(stopped, root->GetPosition().y);
}

enum Motion { DRAG, FLING, SNAP_BACK };
enum Change { RESIZED, REFLOWED, OVERPULL_SET };

struct ReconfiguredRow {
  const char* name;
  Motion motion;
  Change change;
};

class ListViewGLReconfigured : public ListViewGL, public testing::WithParamInterface<ReconfiguredRow> {};

// A list given a new extent (resized, or reflowed by its anchor) or new
// overpull limits while a drag, a fling or a snap-back moves it: once nothing
// moves any more, a tap reaches the item under it, as at rest.
TEST_P(ListViewGLReconfigured, ATapOnceStillReachesTheItem) {
  const ReconfiguredRow& row = GetParam();
  list->SetMaxOutOfRange(8, 8);
  Frame();
  if (row.motion == FLING) {
    Fling();
  } else {
    // Pulled down past the start by 8, held there; the snap-back is
    // released at rest.
    Drag(20, 8, 3, 20);
    ASSERT_FLOAT_EQ(8, root->GetPosition().y);
    if (row.motion == SNAP_BACK) {
      Post(VU_ACTION_UP, 44, 1300);
      Frame();
    }
  }
  Frame();
  ASSERT_TRUE(list->GetScrollController()->IsScrolling());

  if (row.change == RESIZED) {
    list->SetSize(glm::vec3(WIDTH, 40, 0), true);
  } else if (row.change == REFLOWED) {
    list->ViewReflowed(glm::vec3(1.0f, 1.25f, 1.0f));
    ASSERT_FLOAT_EQ(40, list->GetStreamer()->GetRangeWidth());
  } else {
    list->SetMaxOutOfRange(4, 4);
  }
  if (row.motion == DRAG) {
    Post(VU_ACTION_MOVE, 40, 1080);
    Frame();
    Post(VU_ACTION_UP, 40, 1300);
    Frame();
  }
  // Still: the longest fling lasts 1000 ms, a snap-back 300.
  float last = root->GetPosition().y;
  int still = 0;
  for (int frame = 0; frame < 1300 / 16 && still < 2; ++frame) {
    Frame();
    still = root->GetPosition().y == last ? still + 1 : 0;
    last = root->GetPosition().y;
  }
  ASSERT_EQ(2, still) << "the list still moves";

  PressCounter counter;
  WatchPresses(&counter);
  Tap(20, 3000);
  EXPECT_EQ(1, counter.presses) << "the tap was taken for one that stops a fling";
  EXPECT_FLOAT_EQ(last, root->GetPosition().y);
  // At rest within the range: 192 units of rows.
  EXPECT_LE(last, 1e-3f);
  EXPECT_GE(last, list->GetStreamer()->GetRangeWidth() - 192.0f - 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ListViewGLReconfigured,
    testing::Values(ReconfiguredRow{"DragResized", DRAG, RESIZED}, ReconfiguredRow{"DragReflowed", DRAG, REFLOWED},
                    ReconfiguredRow{"DragOverpullSet", DRAG, OVERPULL_SET},
                    ReconfiguredRow{"FlingResized", FLING, RESIZED}, ReconfiguredRow{"FlingReflowed", FLING, REFLOWED},
                    ReconfiguredRow{"FlingOverpullSet", FLING, OVERPULL_SET},
                    ReconfiguredRow{"SnapBackResized", SNAP_BACK, RESIZED},
                    ReconfiguredRow{"SnapBackReflowed", SNAP_BACK, REFLOWED},
                    ReconfiguredRow{"SnapBackOverpullSet", SNAP_BACK, OVERPULL_SET}),
    [](const testing::TestParamInfo<ReconfiguredRow>& info) { return std::string(info.param.name); });

}  // namespace
