// The list view: its template, contents, drag and fling input, pages,
// highlight, carousel wrap, item scrolling and the scroll bar.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "ListViewTestSupport.h"
#include "event/VuActionEvent.h"
#include "scenetree/VuSceneManager.h"
#include "smartptr/VuRtti.h"
#include "streamer/VuStreamer.h"
#include "support/VuTestLogCapture.h"

using namespace listtest;

namespace {

// Drives a list built in code, mostly without a scene: a test makes the list, calls Init, adds
// items and then calls the list, its scroll controller or HandleEvent directly. The position of
// the root node is the main measure, and a list scrolled by 100 units has its root at -100.
// Animations move on when a test calls Frame with a number of milliseconds. The lists are mostly
// 300 units long with items of 100, so three items fill the window and the lowest root position is
// 300 minus the content size. Signals are collected in the fixture's vectors.
class ListView : public ListFixture, public CVUSignalHandler {
 public:
  void OnContentSize(float size) { contentSizes.push_back(size); }
  void OnHighlighted(CVUListItem* item) { highlighted.push_back(item); }
  void OnPage(VU_INT32 page, VU_INT32 previous) { pages.push_back(std::make_pair(page, previous)); }

 protected:

  // A vertical list 100 x 300 of `count` items 100 high.
  std::unique_ptr<CVUListView> FilledList(int count, const std::vector<std::pair<std::string, std::string> >& p = {}) {
    std::unique_ptr<CVUListView> list = MakeList(100, 300, p);
    // EXPECT and not ASSERT, because a fatal assertion returns without a value and does not
    // compile in a function that returns the list.
    EXPECT_TRUE(list->Init());
    CVUSharedPtr<CVUAssetViewTemplate> asset = ItemTemplate(100, 100);
    for (int i = 0; i < count; ++i) list->Add(Item(asset), false);
    return list;
  }

  // A vertical list 100 x 300 of six items 100 high, with a "scrollbar"
  // whose centre travels 300 units along the right edge; SetType runs before
  // or after Init.
  std::unique_ptr<CVUListView> ListWithBar(const glm::vec3& rootPosition,
                                           const aefilter::AETimeline* timeline = nullptr,
                                           bool typeBeforeInit = true) {
    std::unique_ptr<CVUListView> list = MakeList(100, 300, {}, true, rootPosition, timeline);
    bar = AddNode(list.get(), "scrollbar");
    // With the anchor point at half of 300, the position is that of the bar's centre. At 150 and
    // full scale the bar covers the right edge from 0 to 300.
    bar->SetPosition(95, 150, 0);
    bar->SetAnchorPoint(0, 150, 0);
    if (typeBeforeInit) list->SetType(CVUListView::TYPE_VERTICAL, false);
    EXPECT_TRUE(list->Init());
    if (!typeBeforeInit) list->SetType(CVUListView::TYPE_VERTICAL, false);
    CVUSharedPtr<CVUAssetViewTemplate> asset = ItemTemplate(100, 100);
    for (int i = 0; i < 6; ++i) list->Add(Item(asset), false);
    return list;
  }

  // The fixture keeps the event, so the returned pointer stays valid through the test, even when
  // the vector grows. The phase is bubble unless a test asks for capture; the list treats a press
  // during a fling differently in the two.
  CVUActionEvent* Pointer(VU_EVENT_TYPE type, int x, int y, VU_UINT64 time, int phase = VU_EVENT_PHASE_BUBBLE) {
    events.emplace_back(new CVUActionEvent(type));
    CVUActionEvent* e = events.back().get();
    e->SetX(x);
    e->SetY(y);
    e->SetTimestamp(time);
    e->SetPhase(phase);
    return e;
  }

  std::vector<std::unique_ptr<CVUActionEvent> > events;
  CVUSceneNode* bar = nullptr;
  // A null dispatcher, for calls of HandleEvent that pass through no dispatcher.
  CVUSharedPtr<CVUEventDispatcher> none;
  std::vector<float> contentSizes;
  std::vector<CVUListItem*> highlighted;
  std::vector<std::pair<VU_INT32, VU_INT32> > pages;
};

TEST_F(ListView, IsRegisteredAndCreatedByName) {
  CVUSceneView* view = VuRTTINew<CVUSceneView>(CVUString("CVUListView"));
  ASSERT_NE(nullptr, view);
  EXPECT_NE(nullptr, VuDynamicCast<CVUListView>(view));
  delete view;
}

TEST_F(ListView, InitFailsWithoutListRoot) {
  // The false leaves out the ListRoot node that MakeList otherwise adds. The log capture has to
  // exist before Init, which writes the message.
  std::unique_ptr<CVUListView> list = MakeList(100, 300, {}, false);
  CVUTestLogCapture log;
  EXPECT_FALSE(list->Init());
  EXPECT_EQ(1, log.Count("Missing \"ListRoot\" node"));
}

// One pair of property texts with what Init must make of them. A null warning means that Init must
// log no warning.
struct PropertyRow {
  const char* type;
  const char* overpull;
  CVUListView::TYPE expectedType;
  float expectedOverpull;
  const char* warning;
};

// Type names are matched with their case, so "Horizontal" falls back to vertical. An overpull that
// is no number becomes 0, and the one value sets the limits at both ends. The capture starts after
// MakeList, and the complete list of warnings is compared, so a second warning would fail the row
// too.
TEST_F(ListView, TypeAndOverpullProperties) {
  const PropertyRow rows[] = {
      {"horizontal", "40", CVUListView::TYPE_HORIZONTAL, 40, nullptr},
      {"vertical", "12.5", CVUListView::TYPE_VERTICAL, 12.5f, nullptr},
      {"Horizontal", "0", CVUListView::TYPE_VERTICAL, 0,
       "non-recognized list type specified [Horizontal], defaulting to vertical"},
      {"vertical", "abc", CVUListView::TYPE_VERTICAL, 0,
       "[abc] is not a valid value for the overpull property, defaulting to 0"},
  };
  for (const PropertyRow& row : rows) {
    SCOPED_TRACE(std::string(row.type) + " " + row.overpull);
    std::unique_ptr<CVUListView> list = MakeList(100, 300, {{"type", row.type}, {"overpull", row.overpull}});
    CVUTestLogCapture log;
    ASSERT_TRUE(list->Init());
    EXPECT_EQ(row.expectedType, list->GetType());
    EXPECT_FLOAT_EQ(row.expectedOverpull, list->GetMaxOutOfRangeStart());
    EXPECT_FLOAT_EQ(row.expectedOverpull, list->GetMaxOutOfRangeEnd());
    const std::vector<std::string> warnings = log.Texts(VU_LOG_SEVERITY_WARNING);
    if (row.warning != nullptr) {
      EXPECT_EQ(std::vector<std::string>{row.warning}, warnings);
    } else {
      EXPECT_TRUE(warnings.empty());
    }
  }
}

TEST_F(ListView, SampleItemsAreRemovedAndTheFirstViewTemplateKept) {
  std::unique_ptr<CVUListView> list = MakeList(100, 300);
  // This child has no view template and comes before the sample, so Init must pass over it to find
  // the template to keep, and must still remove it with the sample.
  AddNode(root, "Plain");
  CVUSharedPtr<CVUAssetViewTemplate> asset = ItemTemplate(100, 100);
  CVUSceneView* sample = Build(asset).release();
  root->AddChild(sample);
  CVUSceneNode* clipping = AddNode(list.get(), "clipping");
  ASSERT_TRUE(list->Init());
  EXPECT_EQ(0u, root->GetChildCount());
  EXPECT_EQ(asset.Get(), list->GetReferenceNodeViewTemplate().Get());
  EXPECT_EQ(root, list->GetRootNode());
  EXPECT_FALSE(clipping->IsVisible());
}

TEST_F(ListView, ItemsStreamAroundTheVisibleWindow) {
  std::unique_ptr<CVUListView> list = FilledList(20);
  EXPECT_FLOAT_EQ(2000, list->GetContentSize());
  // Visible: 0..2; streamed up to 150 past the end (item 4 at 400 is not).
  for (int i = 0; i < 20; ++i) {
    // The window ends at 300 and streaming reaches to 450. Items 3 and 4 start at 300 and 400, so
    // they have views though they are not visible; item 5 starts at 500 and has none.
    SCOPED_TRACE(i);
    CVUListItem* item = list->GetListItem(i);
    EXPECT_EQ(i < 3, item->IsVisible());
    EXPECT_EQ(i < 5, item->IsStreamedIn());
    EXPECT_EQ(i < 5, item->GetView() != nullptr);
  }
  EXPECT_EQ(list->GetListItem(0), list->GetFirstVisibleItem());
}

TEST_F(ListView, InsertOutsideTheListAppendsAndRenumbers) {
  std::unique_ptr<CVUListView> list = FilledList(3);
  CVUListItem* appended = Item(ItemTemplate(100, 100));
  // Index 99 lies past the three items, so the new one goes to the end and gets index 3.
  list->Insert(appended, 99, false);
  EXPECT_EQ(3, appended->GetIndexInList());
  EXPECT_EQ(appended, list->GetListItem(3));
  CVUListItem* first = Item(ItemTemplate(100, 100));
  list->Insert(first, 0, false);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(i, list->GetListItem(i)->GetIndexInList());
  EXPECT_FLOAT_EQ(100, list->GetListItem(1)->GetPositionY());
  // Taken before Remove, as the list no longer gives access to this view afterwards. It may be
  // read until the next frame, which deletes it, so no frame runs before the check.
  CVUSceneView* removedView = list->GetListItem(0)->GetView();
  ASSERT_NE(nullptr, removedView);
  list->Remove(0, false);
  // Hidden at once, deleted on the next frame.
  EXPECT_FALSE(removedView->IsVisible());
  EXPECT_EQ(0, list->GetListItem(0)->GetIndexInList());
  EXPECT_FLOAT_EQ(0, list->GetListItem(0)->GetPositionY());
  EXPECT_FLOAT_EQ(400, list->GetContentSize());
}

// Counts the layouts of the list.
class CountingLayout : public CellLayout {
 public:
  // The count lives in the test and is reached through a pointer, so it can be read without asking
  // the list for its layout.
  CountingLayout(CVUListView* list, int* layouts) : CellLayout(list, 100, 100), m_layouts(layouts) {}
  void Layout(bool animate, float& start, float& end) override {
    ++*m_layouts;
    CellLayout::Layout(animate, start, end);
  }

 private:
  int* m_layouts;
};

TEST_F(ListView, ManyItemsInsertedAtOnceAreLaidOutOnce) {
  std::unique_ptr<CVUListView> list = FilledList(2);
  int layouts = 0;
  list->SetListLayout(new CountingLayout(list.get(), &layouts));
  const CVUSharedPtr<CVUAssetViewTemplate> asset = ItemTemplate(100, 100);
  // The null entry is skipped without leaving a gap: entries 0, 2 and 3 land at indices 1, 2 and
  // 3, and the old item 1 moves to 4. With the two added at the end there are 2 + 3 + 2 = 7 items.
  // The count of 1 after the insertion also shows that setting the layout does not lay out the
  // list by itself.
  std::vector<CVUListItem*> middle{Item(asset), nullptr, Item(asset), Item(asset)};
  list->Insert(middle, 1, false);
  EXPECT_EQ(1, layouts);
  std::vector<CVUListItem*> end{Item(asset), Item(asset)};
  list->Add(end, false);
  EXPECT_EQ(2, layouts);
  list->Insert(std::vector<CVUListItem*>{nullptr}, 0, false);  // nothing to insert, nothing laid out
  EXPECT_EQ(2, layouts);
  ASSERT_EQ(7u, list->GetListItemCount());
  EXPECT_EQ(middle[0], list->GetListItem(1));
  EXPECT_EQ(middle[3], list->GetListItem(3));
  EXPECT_EQ(end[1], list->GetListItem(6));
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(i, list->GetListItem(i)->GetIndexInList());
    EXPECT_FLOAT_EQ(100.0f * i, list->GetListItem(i)->GetPositionY());
  }
  EXPECT_FLOAT_EQ(700, list->GetContentSize());
}

// The root starts at 20, not at 0, to tell its authored position from the origin: the scroll takes
// it to 20 - 200 = -180, and Clear must bring it back to 20. The signal is connected after the
// items were added, so the vector holds just what Clear reports.
TEST_F(ListView, ClearPutsTheRootBackAndReportsTheEmptyContentOnce) {
  std::unique_ptr<CVUListView> list = ListWithBar(glm::vec3(0, 20, 0));
  list->GetScrollController()->MoveBy(-200, 0, false);
  EXPECT_FLOAT_EQ(-180, root->GetPosition().y);
  list->ContentSizeChanged.Connect(*this, &ListView::OnContentSize);
  list->Clear(false);
  EXPECT_EQ(glm::vec3(0, 20, 0), root->GetPosition());
  EXPECT_EQ(std::vector<float>{0.0f}, contentSizes);
  EXPECT_EQ(0u, list->GetListItemCount());
  // An empty list has no window fraction: the bar vanishes, nothing is NaN.
  EXPECT_TRUE(std::isfinite(bar->GetPosition().y));
  EXPECT_EQ(0.0f, bar->GetScale().y);
}

// Records its own deletion.
class WatchedItem : public CVUListItem {
 public:
  explicit WatchedItem(bool* deleted) : m_deleted(deleted) {}
  ~WatchedItem() override { *m_deleted = true; }

 private:
  bool* m_deleted;
};

// Clear with true empties the list at once but puts off the deletion of the items until the queued
// work is pumped. By then the list is destroyed, and the item's view with it, so the item's
// destructor must not touch either.
TEST_F(ListView, ItemsClearedLaterOutliveTheirListSafely) {
  std::unique_ptr<CVUListView> list = FilledList(0);
  bool deleted = false;
  WatchedItem* item = new WatchedItem(&deleted);
  item->SetListItemTemplate(ItemTemplate(100, 100));
  list->Add(item, false);
  ASSERT_NE(nullptr, item->GetView());
  list->Clear(true);
  EXPECT_EQ(0u, list->GetListItemCount());
  EXPECT_FALSE(deleted);
  // The list and its nodes (the item's view among them) go first.
  list.reset();
  Pump();
  EXPECT_TRUE(deleted);
}

TEST_F(ListView, TheScrollBarFollowsTheWindow) {
  std::unique_ptr<CVUListView> list = ListWithBar(glm::vec3(0.0f));
  // Six items make 600 units, so -300 is the end of the range. The window then covers the
  // fractions 0.5 to 1 of the content, with its middle at 0.75, and 0.75 * 300 = 225.
  list->GetScrollController()->MoveBy(-300, 0, false);
  // Half the content is visible, from its end: the bar's centre sits 3/4 of
  // the way along its 300-unit travel, at half scale.
  EXPECT_FLOAT_EQ(0.5f, bar->GetScale().y);
  EXPECT_FLOAT_EQ(225, bar->GetPosition().y);
}

TEST_F(ListView, TheScrollBarShowsWhenTheInTimelineStopsAndHidesWhenOutStarts) {
  // Whether SetType runs before or after Init does not matter.
  for (bool typeBeforeInit : {true, false}) {
    SCOPED_TRACE(typeBeforeInit);
    // The fade takes 500 ms. After the first frame of 250 it is still running and the bar stays
    // hidden; the second one ends it. The out timeline hides the bar as soon as it is started,
    // before a frame passes.
    const aefilter::AETimeline timeline = viewtest::FadeTimeline();
    std::unique_ptr<CVUListView> list = ListWithBar(glm::vec3(0.0f), &timeline, typeBeforeInit);
    ASSERT_NE(nullptr, list->GetInTimeline());
    EXPECT_FALSE(bar->IsVisible());
    list->GetInTimeline()->StartForward();
    Frame(250);
    EXPECT_FALSE(bar->IsVisible());
    Frame(250);
    EXPECT_TRUE(bar->IsVisible());
    list->GetOutTimeline()->StartForward();
    EXPECT_FALSE(bar->IsVisible());
  }
}

// Records the list's own reports.
class ListRecorder : public CVUListView::ScrollListener, public CVUListView::OutOfRangeListener {
 public:
  // Scroll and out-of-range reports go into the same vector, so a test can check their order
  // against each other. The amounts have their own vectors.
  void OnScrolledToStart(CVUListView*) override { events.push_back("ToStart"); }
  void OnScrolledToEnd(CVUListView*) override { events.push_back("ToEnd"); }
  void OnScrollStarted(CVUListView*) override { events.push_back("Started"); }
  void OnScrollEnded(CVUListView*) override { events.push_back("Ended"); }
  void OnScrolled(CVUListView*, float delta) override { deltas.push_back(delta); }
  void OnOutOfRangeAtStartBegan(CVUListView*, float, float) override { events.push_back("StartBegan"); }
  void OnOutOfRangeAtStart(CVUListView*, float amount, float) override { amounts.push_back(amount); }
  void OnOutOfRangeAtStartSnapBack(CVUListView*, float) override { events.push_back("StartSnapBack"); }

  std::vector<std::string> events;
  std::vector<float> deltas;
  std::vector<float> amounts;
};

TEST_F(ListView, ReportsReachTheListsOwnListeners) {
  std::unique_ptr<CVUListView> list = FilledList(6, {{"overpull", "30"}});
  ListRecorder recorder;
  list->SetScrollListener(&recorder);
  list->SetOutOfRangeListener(&recorder);
  CVUScrollController* controller = list->GetScrollController();
  // The content is 600 units long, so these two moves go to the end of the range and back to its
  // start. Moves made by MoveBy report the distance and the end reached, but no start or end of a
  // scroll.
  controller->MoveBy(-300, 0, false);
  controller->MoveBy(300, 0, false);
  EXPECT_EQ((std::vector<std::string>{"ToEnd", "ToStart"}), recorder.events);
  EXPECT_EQ((std::vector<float>{-300, 300}), recorder.deltas);
  recorder.events.clear();
  // A pull of 50 with an overpull limit of 30: the root stops at 30, while the listener is told
  // the full 50. The release then starts the way back, which takes 300 ms, and "Ended" comes when
  // that is over, not at the release.
  controller->GestureStart(100, 1000);
  controller->GestureMove(150, 1010);
  controller->GestureEnd(150, 1200);
  EXPECT_FLOAT_EQ(30, root->GetPosition().y);
  EXPECT_EQ(std::vector<float>{50}, recorder.amounts);
  EXPECT_EQ((std::vector<std::string>{"Started", "StartBegan", "StartSnapBack"}), recorder.events);
  Frame(300);
  EXPECT_NEAR(0, root->GetPosition().y, 1e-3);
  EXPECT_EQ("Ended", recorder.events.back());
  // The recorder is declared after the list and so is destroyed before it. Taking it out here
  // keeps the list from holding pointers to a dead listener.
  list->SetScrollListener(nullptr);
  list->SetOutOfRangeListener(nullptr);
}

TEST_F(ListView, PercentagesAndResizing) {
  std::unique_ptr<CVUListView> list = FilledList(6);
  // The percentage is a share of the scrollable range, not of the content: 600 - 300 = 300 units,
  // of which half is 150. A duration of 0 moves the root at once; with 200 the two frames of 100
  // are needed.
  list->SetCurrentPercentage(0.5f, 0, nullptr);
  EXPECT_FLOAT_EQ(-150, root->GetPosition().y);
  EXPECT_FLOAT_EQ(0.5f, list->GetCurrentPercentage());
  list->SetCurrentPercentage(1.0f, 200, nullptr);
  Frame(100);
  Frame(100);
  EXPECT_FLOAT_EQ(-300, root->GetPosition().y);
  // Taller, the list shows more items and the content is pulled back into it.
  list->SetSize(glm::vec3(100, 500, 0.1f), false);
  EXPECT_FLOAT_EQ(500, list->GetStreamer()->GetRangeWidth());
  Frame(300);
  EXPECT_NEAR(-100, root->GetPosition().y, 1e-3);
  EXPECT_TRUE(list->GetListItem(5)->IsVisible());
  EXPECT_TRUE(list->GetListItem(1)->IsVisible());
}

// The content of 1000 units is far longer than the window of 300, so length is not what keeps the
// list from wrapping here. GetIsCarousel gives the setting, ShouldActAsCarousel whether the list
// really wraps with its present items.
TEST_F(ListView, TwoItemsAreNeverACarousel) {
  std::unique_ptr<CVUListView> list = MakeList(300, 100);
  ASSERT_TRUE(list->Init());
  list->SetType(CVUListView::TYPE_HORIZONTAL, true);
  list->Add(Item(ItemTemplate(500, 100)), false);
  list->Add(Item(ItemTemplate(500, 100)), false);
  list->Layout(false);
  EXPECT_TRUE(list->GetIsCarousel());
  EXPECT_FALSE(list->ShouldActAsCarousel());
}

TEST_F(ListView, HighlightAndPages) {
  std::unique_ptr<CVUListView> list = FilledList(4);
  list->ItemHighlighted.Connect(*this, &ListView::OnHighlighted);
  list->HighlightItem(2);
  EXPECT_TRUE(list->GetListItem(2)->IsHighlighted());
  EXPECT_EQ(list->GetListItem(2), list->GetHighlightedListItem());
  EXPECT_EQ(std::vector<CVUListItem*>{list->GetListItem(2)}, highlighted);
  // An index of -1 takes the highlight away and sends no signal, so the count stays at 1.
  list->HighlightItem(-1);
  EXPECT_EQ(nullptr, list->GetHighlightedListItem());
  EXPECT_EQ(1u, highlighted.size());
  const float before = root->GetPosition().y;
  // No page size was set, so the page calls leave the root where it is, and the queries answer -1,
  // even for an item that exists.
  list->ChangePage(2, false);
  list->ShowNextPage(false);
  EXPECT_FLOAT_EQ(before, root->GetPosition().y);
  EXPECT_EQ(-1, list->GetItemPage(0));
  EXPECT_EQ(-1, list->GetItemPage(99));
  EXPECT_EQ(-1, list->GetPageCount());
}

// One page per item.
class PagedLayout : public CellLayout {
 public:
  explicit PagedLayout(CVUListView* list) : CellLayout(list, 100, 100) {}
  // The item's index serves as its page, and -1 marks an index outside the list. The count is cast
  // to a signed type because comparing a negative index with an unsigned count would turn it into
  // a large number.
  VU_INT32 GetItemPage(VU_INT32 index) const override {
    return index >= 0 && index < static_cast<VU_INT32>(m_pListView->GetListItemCount()) ? index : -1;
  }
};

TEST_F(ListView, PagesAreShownAndSteppedThroughTheHighlight) {
  std::unique_ptr<CVUListView> list = FilledList(10);
  list->SetListLayout(new PagedLayout(list.get()));
  list->Layout(false);
  list->SetPageSize(100, false, false);
  EXPECT_EQ(10, list->GetPageCount());
  // Page 3 centred in the 300-unit window.
  list->ShowPage(3, false, CVUListView::SCROLL_DIRECTION_ANY, 0);
  EXPECT_FLOAT_EQ(-200, root->GetPosition().y);
  EXPECT_EQ(3, list->GetCurPage());
  list->ShowPage(0, false, CVUListView::SCROLL_DIRECTION_ANY, 0);
  EXPECT_FLOAT_EQ(0, root->GetPosition().y);
  // The next page from the highlighted item, over 500 ms.
  list->HighlightItem(4);
  // Stepping starts from the highlighted item and not from the page in view, which is still page
  // 0. The highlight moves to item 5 at once, while the root needs the 500 ms to reach -(550 -
  // 150) = -400.
  list->ShowNextPage(true);
  EXPECT_EQ(list->GetListItem(5), list->GetHighlightedListItem());
  Frame(250);
  Frame(250);
  EXPECT_FLOAT_EQ(-400, root->GetPosition().y);
  list->ShowPrevPage(false);
  EXPECT_EQ(list->GetListItem(4), list->GetHighlightedListItem());
  EXPECT_FLOAT_EQ(-300, root->GetPosition().y);
  // Past the last page there is nothing to step to.
  list->HighlightItem(9);
  list->ShowNextPage(false);
  EXPECT_EQ(list->GetListItem(9), list->GetHighlightedListItem());
}

TEST_F(ListView, AResponsiveAnchorAboveTheRootSetsTheListExtent) {
  std::unique_ptr<CVUListView> list = MakeList(100, 300, {}, false);
  CVUSceneNode* anchor = AddNode(list.get(), "ScaleWidthTopAnchor");
  // MakeList was told to add no root, so the fixture's pointer is set here to the node below the
  // anchor.
  root = AddNode(anchor, "ListRoot");
  ASSERT_TRUE(list->Init());
  list->ViewReflowed(glm::vec3(1.0f, 2.0f, 1.0f));
  EXPECT_FLOAT_EQ(600, list->GetStreamer()->GetRangeWidth());
  // The anchor's name is looked up at each reflow, so renaming it after Init has an effect. A
  // reflow with an unsupported name logs the message and leaves the extent at 600, where 300 * 1
  // would have made it 300.
  anchor->SetName(CVUString("SomethingElse"));
  CVUTestLogCapture log;
  list->ViewReflowed(glm::vec3(1.0f, 1.0f, 1.0f));
  EXPECT_EQ(1, log.Count("Unsupported Responsive layout Anchor for vertical list"));
  EXPECT_FLOAT_EQ(600, list->GetStreamer()->GetRangeWidth());
}

TEST_F(ListView, ScrollToItemPlacesTheItemByItsHint) {
  // Where the root must be for item 5, which covers 500 to 600. START puts its top at 0, which
  // gives -500. END puts its bottom at 300, which gives 300 - 600 = -300. CENTER puts its middle
  // at 150, which gives 150 - 550 = -400.
  struct Row {
    CVUListView::SCROLL_HINT hint;
    float root;
  } rows[] = {{CVUListView::SCROLL_HINT_START, -500},
              {CVUListView::SCROLL_HINT_END, -300},
              {CVUListView::SCROLL_HINT_CENTER, -400}};
  std::unique_ptr<CVUListView> list = FilledList(10);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.hint);
    list->ScrollToItem(list->GetListItem(5), row.hint, 0, CVUListView::SCROLL_DIRECTION_ANY, nullptr);
    EXPECT_FLOAT_EQ(row.root, root->GetPosition().y);
    EXPECT_FLOAT_EQ(row.root, list->GetScrollController()->GetDataStart());
  }
  // Animated: the same place after the duration.
  list->ScrollToItem(list->GetListItem(2), CVUListView::SCROLL_HINT_START, 200, CVUListView::SCROLL_DIRECTION_ANY,
                     nullptr);
  Frame(100);
  Frame(100);
  EXPECT_FLOAT_EQ(-200, root->GetPosition().y);
}

TEST_F(ListView, DragsBeyondTheThresholdScrollAndCaptureThePointer) {
  std::unique_ptr<CVUListView> list = FilledList(10);
  EXPECT_TRUE(list->HandleEvent(none, Pointer(VU_ACTION_DOWN, 50, 200, 1000)));
  // 15 units are within the threshold: the list does not take the event and nothing moves. The
  // next move makes it 16, which starts the scroll and moves the root by the full 16, so the
  // content catches up with the pointer.
  EXPECT_FALSE(list->HandleEvent(none, Pointer(VU_ACTION_MOVE, 50, 185, 1010)));
  EXPECT_EQ(CVUListView::STATE_IDLE, list->GetState());
  EXPECT_FLOAT_EQ(0, root->GetPosition().y);
  EXPECT_TRUE(list->HandleEvent(none, Pointer(VU_ACTION_MOVE, 50, 184, 1020)));
  EXPECT_EQ(CVUListView::STATE_SCROLLING, list->GetState());
  EXPECT_FLOAT_EQ(-16, root->GetPosition().y);
  EXPECT_EQ(list.get(), manager.GetPointerCaptureNode(0));
  EXPECT_TRUE(list->HandleEvent(none, Pointer(VU_ACTION_MOVE, 50, 100, 1030)));
  EXPECT_FLOAT_EQ(-100, root->GetPosition().y);
  // The pointer is still moving when it is let go, 20 units in the last 10 ms, so the release
  // flings. The capture ends with the release, not with the fling.
  EXPECT_TRUE(list->HandleEvent(none, Pointer(VU_ACTION_UP, 50, 80, 1040)));
  EXPECT_EQ(CVUListView::STATE_IDLE, list->GetState());
  EXPECT_EQ(nullptr, manager.GetPointerCaptureNode(0));
  // The release flings on.
  EXPECT_TRUE(list->GetScrollController()->IsScrolling());
  // Ten frames make 1000 ms, the longest a fling lasts.
  for (int i = 0; i < 10; ++i) Frame(100);
  EXPECT_LT(root->GetPosition().y, -100);
  EXPECT_FALSE(list->GetScrollController()->IsScrolling());
}

TEST_F(ListView, ATouchDuringAFlingStopsItAndGoesNoFurther) {
  // Thirty items leave 2700 units to scroll, so the fling is not cut short by the end of the range
  // before the press comes.
  std::unique_ptr<CVUListView> list = FilledList(30);
  list->HandleEvent(none, Pointer(VU_ACTION_DOWN, 50, 250, 1000));
  list->HandleEvent(none, Pointer(VU_ACTION_MOVE, 50, 200, 1010));
  list->HandleEvent(none, Pointer(VU_ACTION_MOVE, 50, 150, 1020));
  list->HandleEvent(none, Pointer(VU_ACTION_UP, 50, 100, 1030));
  Frame(50);
  ASSERT_TRUE(list->GetScrollController()->IsScrolling());
  const float during = root->GetPosition().y;
  // Bubbling up from an item, a press does not stop anything.
  CVUActionEvent* bubbling = Pointer(VU_ACTION_DOWN, 50, 150, 2000);
  EXPECT_TRUE(list->HandleEvent(none, bubbling));
  EXPECT_FALSE(bubbling->GetStopPropagation());
  EXPECT_TRUE(list->GetScrollController()->IsScrolling());
  // Caught on its way down, it stops the fling and the event.
  CVUActionEvent* capture = Pointer(VU_ACTION_DOWN, 50, 150, 2000, VU_EVENT_PHASE_CAPTURE);
  EXPECT_TRUE(list->HandleEvent(none, capture));
  EXPECT_TRUE(capture->GetStopPropagation());
  EXPECT_FALSE(list->GetScrollController()->IsScrolling());
  // Another 100 ms pass to show that the fling has really ended and was not just paused for the
  // press.
  Frame(100);
  EXPECT_FLOAT_EQ(during, root->GetPosition().y);
}

// An item removed under a drag leaves the content under the pointer and the
// drag going on, whether the list was pulled past its end or lay within its
// range; after a release at rest a list past its shorter end comes back by
// its animation.
TEST_F(ListView, AnItemRemovedUnderADragLeavesTheDragGoingOn) {
  // In the first row the root starts at -300 and the drag of 30 takes it to -330. Removing an item
  // shortens the content to 500 and moves the end to -200, so the root is now 130 past it, more
  // than the overpull of 60 would let a pull reach. In the second row the root stays within the
  // range from 0 to -200 throughout.
  const struct {
    const char* name;
    float fraction;
    float pulled;  // the root after the drag
    float settled;  // the root after the release
  } rows[] = {{"past its end", 1.0f, -330, -200}, {"within its range", 0.0f, -30, -20}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    std::unique_ptr<CVUListView> list = FilledList(6, {{"overpull", "60"}});
    list->SetCurrentPercentage(row.fraction, 0, nullptr);
    list->HandleEvent(none, Pointer(VU_ACTION_DOWN, 50, 250, 1000));
    // The first move is 20 units long, over the threshold of 16, so the drag has begun before the
    // item is removed.
    list->HandleEvent(none, Pointer(VU_ACTION_MOVE, 50, 230, 1016));
    list->HandleEvent(none, Pointer(VU_ACTION_MOVE, 50, 220, 1032));
    ASSERT_FLOAT_EQ(row.pulled, RootAxis(*list));

    list->Remove(5, false);
    ASSERT_FLOAT_EQ(500, list->GetContentSize());
    Frame(16);
    Frame(16);
    EXPECT_FLOAT_EQ(row.pulled, RootAxis(*list)) << "the content moved from under the pointer";
    list->HandleEvent(none, Pointer(VU_ACTION_MOVE, 50, 230, 1080));
    EXPECT_FLOAT_EQ(row.pulled + 10, RootAxis(*list)) << "the drag stopped";

    // 220 ms after the last move, so the pointer counts as resting and no fling hides the way
    // back.
    list->HandleEvent(none, Pointer(VU_ACTION_UP, 50, 230, 1300));
    EXPECT_EQ(nullptr, manager.GetPointerCaptureNode(0));
    Frame(16);
    const float moving = RootAxis(*list);
    // True for the first row alone, where -200 is above -320. In the second the root is already
    // where it settles, at -20. After one frame the root must have left its place without having
    // arrived, which tells an animation from a jump.
    if (row.settled > row.pulled + 10) {
      EXPECT_GT(moving, row.pulled + 10);
      EXPECT_LT(moving, row.settled - 1) << "back within the range in one step";
    }
    for (int i = 0; i < 40; ++i) Frame(16);
    EXPECT_FLOAT_EQ(row.settled, RootAxis(*list));
    EXPECT_FALSE(list->GetScrollController()->IsScrolling());
  }
}

// A carousel list whose content comes to wrap, or stops wrapping, under a
// drag keeps the drag going: 5 items of 100 in a 300-unit window wrap, 4 do
// not.
TEST_F(ListView, ACarouselThatStartsOrStopsWrappingUnderADragKeepsTheDrag) {
  // Both rows drag to -30 and then on to -50. That lies inside the range of four items without
  // wrapping, 0 to -100, so the root has no reason to come back after the release in either case.
  const struct {
    const char* name;
    int items;
    bool add;
  } rows[] = {{"starts wrapping", 4, true}, {"stops wrapping", 5, false}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    std::unique_ptr<CVUListView> list = FilledList(row.items, {{"overpull", "60"}});
    list->SetType(CVUListView::TYPE_VERTICAL, true);
    list->HandleEvent(none, Pointer(VU_ACTION_DOWN, 50, 250, 1000));
    list->HandleEvent(none, Pointer(VU_ACTION_MOVE, 50, 230, 1016));
    list->HandleEvent(none, Pointer(VU_ACTION_MOVE, 50, 220, 1032));
    ASSERT_FLOAT_EQ(-30, RootAxis(*list));

    if (row.add) {
      list->Add(Item(ItemTemplate(100, 100)), false);
    } else {
      list->Remove(static_cast<VU_UINT32>(row.items - 1), false);
    }
    list->HandleEvent(none, Pointer(VU_ACTION_MOVE, 50, 200, 1048));
    EXPECT_FLOAT_EQ(-50, RootAxis(*list)) << "the drag stopped";
    list->HandleEvent(none, Pointer(VU_ACTION_UP, 50, 200, 1300));
    for (int i = 0; i < 40; ++i) Frame(16);
    EXPECT_FLOAT_EQ(-50, RootAxis(*list));
    EXPECT_FALSE(list->GetScrollController()->IsScrolling());
  }
}

// A carousel flung past its start that stops wrapping as an item goes comes
// back within its new range by its animation, not in one step.
TEST_F(ListView, ACarouselThatStopsWrappingUnderAFlingComesBackByItsAnimation) {
  std::unique_ptr<CVUListView> list = FilledList(5, {{"overpull", "60"}});
  list->SetType(CVUListView::TYPE_VERTICAL, true);
  list->HandleEvent(none, Pointer(VU_ACTION_DOWN, 50, 50, 1000));
  // The drag pulls 200 units past the start, far more than the overpull of 60, which is possible
  // because a wrapping list has no ends. The release comes 16 ms after the last move and flings on
  // in the same direction.
  for (int i = 1; i <= 10; ++i) list->HandleEvent(none, Pointer(VU_ACTION_MOVE, 50, 50 + 20 * i, 1000 + 16 * i));
  list->HandleEvent(none, Pointer(VU_ACTION_UP, 50, 250, 1176));
  for (int i = 0; i < 3; ++i) Frame(16);
  const float before = RootAxis(*list);
  ASSERT_GT(before, 200);

  // Four items do not wrap, so the range is suddenly 0 to -100 and the root lies more than 200
  // outside it. It must keep its place at the removal and then return in steps of less than 40 a
  // frame.
  list->Remove(4, false);
  EXPECT_FLOAT_EQ(before, RootAxis(*list));
  for (int i = 0; i < 60 && list->GetScrollController()->IsScrolling(); ++i) {
    const float last = RootAxis(*list);
    Frame(16);
    EXPECT_LT(std::fabs(RootAxis(*list) - last), 40.0f) << "jumped back within the range";
  }
  EXPECT_FALSE(list->GetScrollController()->IsScrolling());
  EXPECT_NEAR(0, RootAxis(*list), 1e-3f);
}

TEST_F(ListView, APointerHeldByANodeInsideTheListIsLeftAlone) {
  std::unique_ptr<CVUListView> list = FilledList(10);
  CVUSceneView* inside = list->GetListItem(0)->GetView();
  ASSERT_NE(nullptr, inside);
  // Stands for a control inside an item that has taken pointer 0 for itself. The list must then
  // not take the press, or both would act on the same drag.
  inside->StartCapturePointerEvents(0);
  EXPECT_FALSE(list->HandleEvent(none, Pointer(VU_ACTION_DOWN, 50, 200, 1000)));
  inside->StopCapturePointerEvents(0);
}

TEST_F(ListView, TheWheelStepDependsOnThePointerAndIsLimited) {
  std::unique_ptr<CVUListView> list = FilledList(10);
  // Brings the clipping box up to date before its top is read; the wheel positions are measured
  // from there.
  list->UpdateClipping();
  const float top = list->GetClippingBox().GetTopLeft().y;
  // With the pointer 30 below the top, one notch scrolls by 30. At 250 below it the same notch
  // scrolls by just 50, so the root ends at -30 - 50 = -80. The frame after each event carries out
  // the move.
  CVUActionEvent* wheel = Pointer(VU_ACTION_WHEEL, 50, static_cast<int>(top) + 30, 1000, VU_EVENT_PHASE_CAPTURE);
  wheel->SetWheelDelta(-1);
  EXPECT_TRUE(list->HandleEvent(none, wheel));
  Frame(10);
  EXPECT_FLOAT_EQ(-30, root->GetPosition().y);
  CVUActionEvent* far = Pointer(VU_ACTION_WHEEL, 50, static_cast<int>(top) + 250, 1000, VU_EVENT_PHASE_CAPTURE);
  far->SetWheelDelta(-1);
  list->HandleEvent(none, far);
  Frame(10);
  EXPECT_FLOAT_EQ(-80, root->GetPosition().y);
}

TEST_F(ListView, RemappingAMissingTimelineWarns) {
  std::unique_ptr<CVUListView> list = FilledList(3);
  CVUTestLogCapture log;
  list->RemapTimeline(CVUString("Nope"));
  EXPECT_EQ(1, log.Count("Could not find a timeline named [Nope]."));
}

// A horizontal carousel of ten 100-wide items in a 300-wide list.
class ListCarousel : public ListView {
 protected:
  void SetUp() override {
    list = MakeList(300, 100);
    ASSERT_TRUE(list->Init());
    list->SetType(CVUListView::TYPE_HORIZONTAL, true);
    list->SetListLayout(new CellLayout(list.get(), 100, 100));
    CVUSharedPtr<CVUAssetViewTemplate> asset = ItemTemplate(100, 100);
    for (int i = 0; i < 10; ++i) list->Add(Item(asset), false);
    ASSERT_TRUE(list->ShouldActAsCarousel());
  }
  void TearDown() override { list.reset(); }

  // Every item overlapping the window is visible and has a view.
  void ExpectWindowCovered() {
    // The root's position plus the item's own gives its place in the window. The comparison is
    // strict, so an item that merely touches an edge, at -100 or 300, is not checked.
    const float r = root->GetPosition().x;
    for (int i = 0; i < 10; ++i) {
      CVUListItem* item = list->GetListItem(i);
      const float x = item->GetPositionX() + r;
      if (x > -100 && x < 300) {
        EXPECT_TRUE(item->IsVisible()) << i << " at " << x;
        EXPECT_NE(nullptr, item->GetView()) << i;
      }
    }
  }

  std::unique_ptr<CVUListView> list;
};

TEST_F(ListCarousel, WrapsForeverAndComesBackAfterOneContentLength) {
  EXPECT_FALSE(list->GetScrollController()->IsBounded());
  // The root may lie between -350 and 650, a span of 1000, which is one content length. A hundred
  // steps of 10 cover the same length, so the root has to be set back by 1000 on the way and ends
  // at 0 again, not at -1000.
  const float lower = (300.0f - 1000.0f) / 2.0f;
  const float upper = 300.0f + (1000.0f - 300.0f) / 2.0f;
  for (int step = 0; step < 100; ++step) {
    list->GetScrollController()->MoveBy(-10, 0, false);
    const float r = root->GetPosition().x;
    ASSERT_GE(r, lower) << step;
    ASSERT_LE(r, upper) << step;
    ExpectWindowCovered();
  }
  EXPECT_NEAR(0, root->GetPosition().x, 1e-3);
  // And backward again.
  for (int step = 0; step < 100; ++step) {
    list->GetScrollController()->MoveBy(10, 0, false);
    ExpectWindowCovered();
  }
  EXPECT_NEAR(0, root->GetPosition().x, 1e-3);
}

TEST_F(ListCarousel, PagesAreReportedModuloThePageCount) {
  list->SetPageSize(100, false, false);
  EXPECT_EQ(10, list->GetPageCount());
  list->PageChanged.Connect(*this, &ListView::OnPage);
  // Thirty steps of 50 go 1500 units backward, one and a half times round ten pages. Counting down
  // from page 0 without wrapping would report negative pages.
  for (int step = 0; step < 30; ++step) list->GetScrollController()->MoveBy(50, 0, false);
  ASSERT_FALSE(pages.empty());
  for (const auto& p : pages) {
    EXPECT_GE(p.first, 0);
    EXPECT_LT(p.first, 10);
    EXPECT_GE(p.second, 0);
    EXPECT_LT(p.second, 10);
  }
  EXPECT_GE(list->GetCurPage(), 0);
}

// The same carousel with the list's own pack layout, which has no cells.
class ListCarouselPacked : public ListCarousel {
 protected:
  // Repeats the setup without calling the one it overrides, which would install the cell layout.
  void SetUp() override {
    list = MakeList(300, 100);
    ASSERT_TRUE(list->Init());
    list->SetType(CVUListView::TYPE_HORIZONTAL, true);
    CVUSharedPtr<CVUAssetViewTemplate> asset = ItemTemplate(100, 100);
    for (int i = 0; i < 10; ++i) list->Add(Item(asset), false);
    ASSERT_TRUE(list->ShouldActAsCarousel());
  }

  // The items stand in one unbroken row, 100 apart, around the window.
  void ExpectOneRow(int step) {
    // Wrapped items change their order in the window, so the positions are sorted before the gaps
    // are measured. A first item at or before 0 and a last one at or after 200 mean that the row
    // covers the window from 0 to 300.
    const float r = root->GetPosition().x;
    std::vector<float> placed;
    for (int i = 0; i < 10; ++i) placed.push_back(list->GetListItem(i)->GetPositionX() + r);
    std::sort(placed.begin(), placed.end());
    for (int i = 1; i < 10; ++i) ASSERT_NEAR(100.0f, placed[i] - placed[i - 1], 1e-3) << "step " << step;
    ASSERT_LE(placed.front(), 0.0f + 1e-3f) << "step " << step;
    ASSERT_GE(placed.back(), 200.0f - 1e-3f) << "step " << step;
  }
};

TEST_F(ListCarouselPacked, WrappedItemsContinueTheRow) {
  // The list goes 1500 units one way and 3000 back, so it wraps in both directions and passes its
  // starting place while moving. Each step is checked, since a gap could show for a few steps
  // around a wrap and be gone later.
  for (int step = 0; step < 150; ++step) {
    list->GetScrollController()->MoveBy(-10, 0, false);
    ExpectOneRow(step);
    ExpectWindowCovered();
  }
  for (int step = 0; step < 300; ++step) {
    list->GetScrollController()->MoveBy(10, 0, false);
    ExpectOneRow(step);
    ExpectWindowCovered();
  }
}

}  // namespace
