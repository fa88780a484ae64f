// List items: their windows, cells placement, animated moves, lazily built
// views and the pack layout.

#include <gtest/gtest.h>

#include <cmath>

#include "../animation/TimelineTestSupport.h"
#include "ListViewTestSupport.h"
#include "animation/VuTimeline.h"
#include "animation/VuTimelineBackingStore.h"
#include "streamer/VuStreamer.h"
#include "support/VuTestLogCapture.h"
#include "view/VuListLayoutPack.h"

using namespace listtest;

namespace {

// Adds nothing to ListFixture; it gives these tests a suite name of their own.
class ListItem : public ListFixture {};

// One position handed to IsInRange and the three answers expected for it.
struct WindowRow {
  float p;
  bool visible;
  bool streamed;
  bool loaded;
};

TEST_F(ListItem, WindowsOfAHundredUnitItemInASixHundredUnitList) {
  std::unique_ptr<CVUListView> list = MakeList(100, 600);
  ASSERT_TRUE(list->Init());
  CVUListItem* item = Item(ItemTemplate(100, 100));
  list->Add(item, false);
  ASSERT_FLOAT_EQ(600, list->GetStreamer()->GetRangeWidth());
  // The item covers p to p + 100 and the list 0 to 600. Visible needs a real overlap, so -100 and
  // 600 are out. Streaming reaches 300 further on both sides (-400 to 900) and loading 900 further
  // (-1000 to 1500), and both include their end points.
  const WindowRow rows[] = {
      {-1000.5f, false, false, false}, {-1000, false, false, true}, {-400.5f, false, false, true},
      {-400, false, true, true},       {-100, false, true, true},   {-99.5f, true, true, true},
      {599.5f, true, true, true},      {600, false, true, true},    {900, false, true, true},
      {900.5f, false, false, true},    {1500, false, false, true},  {1500.5f, false, false, false},
  };
  for (const WindowRow& row : rows) {
    SCOPED_TRACE(row.p);
    // The flags start true here, so a false answer has to be written by the call; the check
    // further down starts them false for the opposite reason.
    bool visible = true, streamed = true, loaded = true;
    item->IsInRange(row.p, 600, visible, streamed, loaded);
    EXPECT_EQ(row.visible, visible);
    EXPECT_EQ(row.streamed, streamed);
    EXPECT_EQ(row.loaded, loaded);
  }
  // Without the visible range every streamed item is visible.
  list->SetVisibleRangeDisabled();
  bool visible = false, streamed = false, loaded = false;
  // At -300 the item ends at -200, outside the list but inside the streamed window, so it would
  // normally be hidden.
  item->IsInRange(-300, 600, visible, streamed, loaded);
  EXPECT_TRUE(visible);
}

TEST_F(ListItem, AnItemLongerThanHalfTheListStreamsWithinOneItemExtent) {
  std::unique_ptr<CVUListView> list = MakeList(100, 600);
  ASSERT_TRUE(list->Init());
  // The margin for streaming is half the list, 300, or the item's own length when that is greater.
  // Here it is 400, so the window runs from -400 - 400 = -800 to 600 + 400 = 1000, end points
  // included.
  CVUListItem* item = Item(ItemTemplate(100, 400));
  list->Add(item, false);
  bool visible = false, streamed = false, loaded = false;
  item->IsInRange(-800, 600, visible, streamed, loaded);
  EXPECT_TRUE(streamed);
  item->IsInRange(1000, 600, visible, streamed, loaded);
  EXPECT_TRUE(streamed);
  item->IsInRange(1000.5f, 600, visible, streamed, loaded);
  EXPECT_FALSE(streamed);
}

TEST_F(ListItem, AViewIsScaledAndCentredInItsCells) {
  std::unique_ptr<CVUListView> list = MakeList(100, 600);
  ASSERT_TRUE(list->Init());
  list->SetListLayout(new CellLayout(list.get(), 100, 50));
  CVUListItem* item = Item(ItemTemplate(180, 40));
  // Set before Add, which streams the item in and places its view. Padding of 5 on each side
  // leaves 90 x 40 of the 100 x 50 cell.
  item->SetCellsRectPadding(5, 5);
  list->Add(item, false);
  ASSERT_NE(nullptr, item->GetView());
  CVUSceneView* view = item->GetView();
  // The smaller of 90 / 180 and 40 / 40 is used for both axes, so the view keeps its proportions
  // and becomes 90 x 20. Its anchor is its unscaled centre, placed at the centre of the cell.
  EXPECT_FLOAT_EQ(0.5f, view->GetScale().x);
  EXPECT_FLOAT_EQ(0.5f, view->GetScale().y);
  EXPECT_EQ(glm::vec3(90, 20, 0), view->GetAnchorPoint());
  EXPECT_EQ(glm::vec3(50, 25, 0), view->GetPosition());
  // Pushed to the bottom: the 20 spare units of height go above it.
  item->SetCellsRectHAlign(CVUListItem::CELLS_HALIGN_RIGHT);
  item->SetCellsRectVAlign(CVUListItem::CELLS_VALIGN_BOTTOM);
  // The test applies new alignments through this call. At the bottom the centre is 50 - 5 - 10 =
  // 35, at the top 5 + 10 = 15. Aligning right leaves x at 50, as the scaled view fills the padded
  // width.
  item->SetViewPosition();
  EXPECT_EQ(glm::vec3(50, 35, 0), view->GetPosition());
  item->SetCellsRectVAlign(CVUListItem::CELLS_VALIGN_TOP);
  item->SetViewPosition();
  EXPECT_EQ(glm::vec3(50, 15, 0), view->GetPosition());
  // The item reports the size of its cells, not the 180 x 40 of its template.
  EXPECT_FLOAT_EQ(100, item->GetWidth());
  EXPECT_FLOAT_EQ(50, item->GetHeight());
}

TEST_F(ListItem, WithThePackLayoutTheViewSitsAtTheItemPositionUnscaled) {
  std::unique_ptr<CVUListView> list = MakeList(100, 600);
  ASSERT_TRUE(list->Init());
  list->Add(Item(ItemTemplate(80, 100)), false);
  CVUListItem* second = Item(ItemTemplate(80, 100));
  list->Add(second, false);
  ASSERT_NE(nullptr, second->GetView());
  // The first item is 100 long, so the second starts at y = 100. In x it stays at 0, although 20
  // units of the list's width are spare.
  EXPECT_EQ(glm::vec3(0, 100, 0), second->GetView()->GetPosition());
  EXPECT_EQ(glm::vec3(1, 1, 1), second->GetView()->GetScale());
}

TEST_F(ListItem, AnimatedMovesEaseOverHalfASecondAndRestartFromWhereTheyAre) {
  std::unique_ptr<CVUListView> list = MakeList(100, 600);
  ASSERT_TRUE(list->Init());
  CVUListItem* item = Item(ItemTemplate(80, 100));
  list->Add(item, false);
  // From 0 to 200 in 500 ms. After 125 ms t is 0.25, and 2 * 0.25^2 = 0.125 of 200 is 25; at half
  // time it is 100.
  item->SetPosition(0, 200, true);
  Frame(125);
  // Quadratic ease-in-ease-out: 2 t^2 in the first half.
  EXPECT_FLOAT_EQ(25, item->GetPositionY());
  Frame(125);
  EXPECT_FLOAT_EQ(100, item->GetPositionY());
  EXPECT_FLOAT_EQ(100, item->GetView()->GetPosition().y);
  // Interrupts the first move at 100. The new one starts there and takes the full half second
  // again, so 250 ms later it is halfway, at 50.
  item->SetPosition(0, 0, true);
  Frame(250);
  EXPECT_FLOAT_EQ(50, item->GetPositionY());
  Frame(250);
  EXPECT_FLOAT_EQ(0, item->GetPositionY());
}

TEST_F(ListItem, StreamingOutKeepsTheViewAndStreamingInAgainReusesIt) {
  std::unique_ptr<CVUListView> list = MakeList(100, 300);
  ASSERT_TRUE(list->Init());
  CVUListItem* item = Item(ItemTemplate(100, 100));
  list->Add(item, false);
  CVUSceneView* view = item->GetView();
  ASSERT_NE(nullptr, view);
  EXPECT_TRUE(view->IsVisible());
  // Far enough away to stream the item out. Its view is hidden but not destroyed, so a pointer
  // taken earlier stays valid.
  list->GetStreamer()->CenterAt(-2000);
  EXPECT_FALSE(item->IsStreamedIn());
  EXPECT_EQ(view, item->GetView());
  EXPECT_FALSE(view->IsVisible());
  list->GetStreamer()->CenterAt(0);
  EXPECT_EQ(view, item->GetView());
  EXPECT_TRUE(view->IsVisible());
  // A single child shows that streaming in again did not attach a second view.
  EXPECT_EQ(1u, root->GetChildCount());
}

TEST_F(ListItem, AMissingTemplateIsLoggedAndTheNextStreamInTriesAgain) {
  std::unique_ptr<CVUListView> list = MakeList(100, 300);
  ASSERT_TRUE(list->Init());
  CVUListItem* item = new CVUListItem();
  {
    CVUTestLogCapture log;
    list->Add(item, false);
    EXPECT_EQ(1, log.Count("List item asset view template missing, could not create view."));
  }
  // The item counts as streamed in even without a view. Giving it a template is therefore followed
  // by a trip out of range and back, which makes the streamer ask for the view again.
  EXPECT_TRUE(item->IsStreamedIn());
  EXPECT_EQ(nullptr, item->GetView());
  item->SetListItemTemplate(ItemTemplate(100, 100));
  list->GetStreamer()->CenterAt(-2000);
  list->GetStreamer()->CenterAt(0);
  EXPECT_NE(nullptr, item->GetView());
}

// An item whose view moves along a position track as the list scrolls: the
// track runs from (0, 0) to (0, travel) over one second.
class MovingItem : public CVUListItem {
 public:
  explicit MovingItem(float travel) : m_store(new CVUTimelineBackingStore()) {
    // The track is added before the store is finalised, and the timeline is created from the
    // finished store.
    m_track = timeline_test::AddTrack(*m_store, 0, CVUTimelineTrack::ATTRIBUTE_POSITION, "View",
                                      {{0, CVUVariant(0.0f, 0.0f, 0.0f)}, {1000, CVUVariant(0.0f, travel, 0.0f)}});
    m_store->Finalize();
    m_timeline.reset(new CVUTimeline(m_store));
  }
  CVUAbstractTimeline* GetMoveTimeline() const override { return m_timeline.get(); }
  CVUTimelineTrack* GetPositionTrack() const override { return m_track; }
  void OnStreamIn() override {
    // The view may be missing when no template was set. Binding happens at stream-in because the
    // constructor has no view to bind yet.
    if (m_pView != nullptr) m_timeline->SetTrackTargetNode(0, m_pView);
  }

 private:
  CVUSharedPtr<CVUTimelineBackingStore> m_store;
  CVUTimelineTrack* m_track = nullptr;
  // Declared last, so it is destroyed before the item lets go of the backing store it was made
  // from.
  std::unique_ptr<CVUTimeline> m_timeline;
};

TEST_F(ListItem, AMoveTimelineFollowsTheScrollOffset) {
  std::unique_ptr<CVUListView> list = MakeList(100, 300);
  ASSERT_TRUE(list->Init());
  list->Add(Item(ItemTemplate(100, 100)), false);
  MovingItem* item = new MovingItem(300);
  item->SetListItemTemplate(ItemTemplate(100, 100));
  list->Add(item, false);
  // With these two the content is 400 long in a list of 300, which leaves room to scroll by 50.
  list->Add(Item(ItemTemplate(100, 100)), false);
  list->Add(Item(ItemTemplate(100, 100)), false);
  ASSERT_NE(nullptr, item->GetView());
  // Offset 100 - 50 = 50 of the 300-unit move: the track gives 50 (to the
  // millisecond the seek lands on), and the item's own position (100) is added.
  list->GetScrollController()->MoveBy(-50, 0, false);
  // 50 / 300 of a second is 166.67 ms. One millisecond of the track is 0.3 units, so the tolerance
  // covers landing on a neighbouring millisecond.
  EXPECT_NEAR(150, item->GetView()->GetPosition().y, 0.5);
}

// A range ending at 0 gives no fraction; the seek is still a valid one.
TEST_F(ListItem, AMoveRangeEndingAtZeroSeeksTheStart) {
  std::unique_ptr<CVUListView> list = MakeList(100, 300);
  ASSERT_TRUE(list->Init());
  // Both keys of the track are at 0, so the move range has no length to divide an offset by.
  MovingItem* item = new MovingItem(0);
  item->SetListItemTemplate(ItemTemplate(100, 100));
  list->Add(item, false);
  for (int i = 0; i < 3; ++i) list->Add(Item(ItemTemplate(100, 100)), false);
  list->GetScrollController()->MoveBy(-50, 0, false);
  EXPECT_FLOAT_EQ(0, item->GetView()->GetPosition().y);
  // Offset and range are both zero here, a case that the scroll by -50 does not reach. A result
  // that is not a number would fail the comparison below.
  item->ApplyMoveTimeline(0.0f);
  EXPECT_FLOAT_EQ(0, item->GetView()->GetPosition().y);
}

using ListItemDeathTest = ListItem;

TEST_F(ListItemDeathTest, JoiningASecondListIsFatal) {
  // In this style the child process starts the test program afresh and runs this test up to the
  // fatal call, so the set-up above is executed there too.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  std::unique_ptr<CVUListView> list = MakeList(100, 300);
  ASSERT_TRUE(list->Init());
  CVUListItem* item = Item(ItemTemplate(100, 100));
  list->Add(item, false);
  // The list passed is the one the item is already in, so belonging to any list at all is enough
  // to be refused.
  EXPECT_DEATH(item->SetListView(list.get()), "This list item has already been added to a list.");
}

TEST_F(ListItem, PackLayoutPlacesItemsEndToEndBetweenTheOffsets) {
  std::unique_ptr<CVUListView> list = MakeList(100, 600);
  ASSERT_TRUE(list->Init());
  CVUListLayoutPack* pack = new CVUListLayoutPack(list.get());
  pack->SetStartOffset(10);
  pack->SetEndOffset(20);
  list->SetListLayout(pack);
  // No item has been added that could cause a layout, so it is requested here. The content is then
  // 10 + 20 = 30.
  list->Layout(false);
  // An empty list is its two offsets.
  EXPECT_FLOAT_EQ(30, list->GetContentSize());
  CVUListItem* a = Item(ItemTemplate(100, 100));
  CVUListItem* b = Item(ItemTemplate(100, 50));
  CVUListItem* c = Item(ItemTemplate(100, 100));
  list->Add(a, false);
  list->Add(b, false);
  list->Add(c, false);
  // Each item starts where the one before ends: 10, 10 + 100 = 110, 110 + 50 = 160. The content is
  // 160 + 100 plus the end offset of 20, so 280.
  EXPECT_FLOAT_EQ(10, a->GetPositionY());
  EXPECT_FLOAT_EQ(110, b->GetPositionY());
  EXPECT_FLOAT_EQ(160, c->GetPositionY());
  EXPECT_FLOAT_EQ(280, list->GetContentSize());
  // The pack layout gives no page for an item, even for a valid index, and -1 stands for that.
  EXPECT_EQ(-1, list->GetItemPage(1));
}

}  // namespace
