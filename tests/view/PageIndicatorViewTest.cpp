// Page indicators built from templates authored as layout text and packed at
// build time: a 48 x 16 row whose "PageItem" sample dot (16 x 16) has a
// "Highlight" timeline raising its "Dot" from opacity 0.3 to 1 in 200 ms.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ListViewTestSupport.h"
#include "animation/VuAbstractTimeline.h"
#include "asset/VuAssetLocator.h"
#include "asset/VuAssetLoader.h"
#include "event/VuActionEvent.h"
#include "support/VuTestLogCapture.h"
#include "view/VuPageIndicatorListItem.h"
#include "view/VuPageIndicatorListItemView.h"
#include "view/VuPageIndicatorView.h"

namespace {

// Records how a timeline is started, and where it stands right after.
class TimelineRecorder : public CVUSignalHandler {
 public:
  // Keeps the raw timeline pointer, so a recorder is good only while its dot's view lives: connect
  // it after SetPageCount, which replaces the dots.
  explicit TimelineRecorder(CVUAbstractTimeline* timeline) : m_timeline(timeline) {
    timeline->PlayingForwardEvent.Connect(*this, &TimelineRecorder::OnForward);
    timeline->PlayingReverseEvent.Connect(*this, &TimelineRecorder::OnReverse);
  }
  // The position is read inside the signal, before another frame can move it. "reverse@200"
  // therefore means the timeline was sent back from its 200 ms end, "forward@0" that it began at
  // its start.
  void OnForward() { starts.push_back("forward@" + Position()); }
  void OnReverse() { starts.push_back("reverse@" + Position()); }
  std::vector<std::string> starts;

 private:
  std::string Position() const { return std::to_string(static_cast<int>(m_timeline->GetCurrentTime())); }
  CVUAbstractTimeline* m_timeline;
};

// Keeps items in signal order with repeats, so highlighting the same dot twice shows up as two
// entries.
class HighlightRecorder : public CVUSignalHandler {
 public:
  void OnHighlighted(CVUListItem* item) { items.push_back(item); }
  std::vector<CVUListItem*> items;
};

class PageIndicator : public listtest::ListFixture {
 protected:
  PageIndicator() {
    CVUAssetLocator locator;
    locator.SetBase(CVUString(VU_TEST_VIEW_ASSETS_DIR "/"));
    CVUAssetLoader::SetAssetLocator(locator);
  }
  // The indicator goes before the base destructor runs, so node deletions it defers still reach
  // the dispatcher that ListFixture pumps and then unregisters.
  ~PageIndicator() override { indicator.reset(); }

  // The packed indicator of that name, built but not initialised.
  CVUPageIndicatorView* Build(const char* name) {
    CVUSharedPtr<CVUAssetViewTemplate> asset = CVUViewTemplateFactory::CreateAssetFromPath(
        CVUString((std::string(VU_TEST_VIEW_ASSETS_DIR "/layout/default/") + name + ".layout").c_str()));
    // EXPECT rather than ASSERT, because gtest's ASSERT macros return void and cannot stand in a
    // function that returns a pointer.
    EXPECT_TRUE(asset->Load());
    // Destroys the indicator of an earlier call, so a pointer that call returned must no longer be
    // used.
    indicator.reset(new CVUPageIndicatorView());
    EXPECT_TRUE(indicator->BuildFromTemplate(&manager, asset));
    return indicator.get();
  }
  CVUPageIndicatorView* Ready(const char* name = "PageIndicator") {
    CVUPageIndicatorView* view = Build(name);
    EXPECT_TRUE(view->Init());
    return view;
  }

  // Gives null for a null item. DotOpacity doesn't check for that, so call it only for a dot whose
  // view has been made.
  CVUPageIndicatorListItemView* Dot(int index) const {
    CVUListItem* item = indicator->GetListItem(index);
    return item == nullptr ? nullptr : VuDynamicCast<CVUPageIndicatorListItemView>(item->GetView());
  }
  float DotOpacity(int index) const { return Dot(index)->GetNode(CVUString("Dot"))->GetLocalOpacity(); }
  // Reads the flags from the list items and not from their views, so it also works for rows whose
  // dots have no view.
  std::vector<bool> Flags() const {
    std::vector<bool> flags;
    for (VU_UINT32 i = 0; i < indicator->GetListItemCount(); ++i)
      flags.push_back(indicator->GetListItem(static_cast<VU_INT32>(i))->IsHighlighted());
    return flags;
  }
  // Steps of 16: 20 frames advance 320, enough for the 200 ms highlight to finish, while 5 frames
  // advance 80.
  void Frames(int count) {
    for (int i = 0; i < count; ++i) Frame(16);
  }

  CVUSharedPtr<CVUEventDispatcher> none;
  std::unique_ptr<CVUPageIndicatorView> indicator;
};

TEST_F(PageIndicator, InitKeepsTheSampleTemplateAndFixesTheRowShape) {
  // Captures from before Build and Init, so the check for no errors at the end covers both.
  CVUTestLogCapture log;
  CVUPageIndicatorView* view = Ready();
  // The properties asked for a vertical list with 5 units of overpull.
  EXPECT_EQ(CVUListView::TYPE_HORIZONTAL, view->GetType());
  EXPECT_FALSE(view->GetIsCarousel());
  EXPECT_FLOAT_EQ(10000, view->GetMaxOutOfRangeStart());
  EXPECT_FLOAT_EQ(10000, view->GetMaxOutOfRangeEnd());
  EXPECT_FALSE(view->AreEventsEnabled());
  ASSERT_TRUE(view->GetItemTemplate());
  EXPECT_STREQ("PageDot.layout", view->GetItemTemplate()->GetName().GetData());
  // The sample goes with the next deferred deletion.
  EXPECT_NE(nullptr, view->GetNode(CVUString("PageItem")));
  Pump();
  EXPECT_EQ(nullptr, view->GetNode(CVUString("PageItem")));
  EXPECT_TRUE(log.Texts(VU_LOG_SEVERITY_ERROR).empty());
}

TEST_F(PageIndicator, InitFailsWithoutASampleView) {
  // The second column is the number of failed-cast messages expected: 0 when there is no
  // "PageItem" node to cast, 1 when the node exists but is not a view.
  const struct {
    const char* name;
    int castFailures;
  } rows[] = {{"PageIndicatorNoItem", 0}, {"PageIndicatorSolidItem", 1}};
  for (const auto& row : rows) {
    const char* name = row.name;
    SCOPED_TRACE(name);
    CVUPageIndicatorView* view = Build(name);
    // Started after Build, so the lines and the cast count come from Init and what follows.
    CVUTestLogCapture log;
    EXPECT_FALSE(view->Init());
    bool reported = false;
    for (const CVUTestLogCapture::Line& line : log.Lines()) {
      reported |= line.tag == "CVUPageIndicatorView::Init" && line.severity == VU_LOG_SEVERITY_ERROR &&
                  line.text == "Missing placeholder - PageItem";
    }
    EXPECT_TRUE(reported);
    // A "PageItem" that is no view says so before it counts as missing.
    EXPECT_EQ(row.castFailures,
              log.Count("Node found by the name \"PageItem\" but failed to be dynamically cast to \"CVUSceneView\"."));
    EXPECT_FALSE(view->GetItemTemplate());
    // Without a template a row of dots is empty but harmless.
    view->SetPageCount(2);
    view->SetCurrentPage(1);
    // Two pages with page 1 current: the highlight flag is set on the item even though no dot
    // could be made from a template.
    EXPECT_EQ(std::vector<bool>({false, true}), Flags());
  }
}

TEST_F(PageIndicator, PageCountRebuildsTheRow) {
  CVUPageIndicatorView* view = Ready();
  // The content size is the count times the 16-unit dot width, as in 5 x 16 = 80. The counts
  // shrink, reach zero and grow again, so a rebuild from an empty row is covered too.
  const struct {
    unsigned int count;
    float contentSize;
  } rows[] = {{5, 80}, {3, 48}, {0, 0}, {1, 16}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.count);
    view->SetPageCount(row.count);
    EXPECT_EQ(row.count, view->GetListItemCount());
    EXPECT_FLOAT_EQ(row.contentSize, view->GetContentSize());
    for (unsigned int i = 0; i < row.count; ++i) {
      // Every dot view is a dot view built from the sample's template.
      ASSERT_NE(nullptr, Dot(static_cast<int>(i)));
      EXPECT_EQ(view->GetItemTemplate().Get(), Dot(static_cast<int>(i))->GetViewTemplate().Get());
      EXPECT_NE(nullptr, Dot(static_cast<int>(i))->GetHighlightTimeline());
    }
    // The replaced views are deleted through the dispatcher, so the root's child count matches the
    // new row only after this.
    Pump();
    EXPECT_EQ(row.count, view->GetRootNode()->GetChildCount()) << "the old dots' views went";
  }
}

TEST_F(PageIndicator, CurrentPagePlaysTheHighlightOfTheDotsThatChange) {
  CVUPageIndicatorView* view = Ready();
  view->SetPageCount(3);
  HighlightRecorder highlighted;
  view->ItemHighlighted.Connect(highlighted, &HighlightRecorder::OnHighlighted);
  TimelineRecorder dot0(Dot(0)->GetHighlightTimeline());
  TimelineRecorder dot1(Dot(1)->GetHighlightTimeline());
  TimelineRecorder dot2(Dot(2)->GetHighlightTimeline());

  view->SetCurrentPage(0);
  // Lets the highlight run to its end, so that the next page change finds dot 0 fully lit.
  Frames(20);
  EXPECT_EQ(std::vector<bool>({true, false, false}), Flags());
  EXPECT_FLOAT_EQ(1.0f, DotOpacity(0));
  EXPECT_FLOAT_EQ(0.3f, DotOpacity(1));

  // Dot 0 back from its end, dot 1 on from its start; dot 2 untouched.
  view->SetCurrentPage(1);
  EXPECT_EQ(std::vector<std::string>({"forward@0", "reverse@200"}), dot0.starts);
  EXPECT_EQ(std::vector<std::string>({"forward@0"}), dot1.starts);
  EXPECT_TRUE(dot2.starts.empty());
  Frames(20);
  EXPECT_EQ(std::vector<bool>({false, true, false}), Flags());
  EXPECT_NEAR(0.3f, DotOpacity(0), 1e-4);
  EXPECT_FLOAT_EQ(1.0f, DotOpacity(1));
  EXPECT_FLOAT_EQ(0.3f, DotOpacity(2));

  // The current page again: its dot goes back, then plays from its start.
  view->SetCurrentPage(1);
  // No frame runs between the two starts, so "forward@0" after "reverse@200" shows that a forward
  // start rewinds the timeline instead of going on from where it stands.
  EXPECT_EQ(std::vector<std::string>({"forward@0", "reverse@200", "forward@0"}), dot1.starts);
  // Dot 0 was already unhighlighted, so choosing page 1 again must not send it back a second time.
  EXPECT_EQ(2u, dot0.starts.size());
  // The signal fires for the dot that becomes current, also when it already was, and not for the
  // dot that loses the highlight.
  EXPECT_EQ(std::vector<CVUListItem*>({view->GetListItem(0), view->GetListItem(1), view->GetListItem(1)}),
            highlighted.items);

  // A page past the last dot: all go back and nothing is reported.
  view->SetCurrentPage(3);
  view->SetCurrentPage(0xFFFFFFFFu);
  EXPECT_EQ(std::vector<bool>({false, false, false}), Flags());
  // One more start from two calls: the first sends dot 1 back, the second finds nothing
  // highlighted. No frame has run since its "forward@0", so "reverse@200" shows that a reverse
  // start jumps to the end first.
  EXPECT_EQ(4u, dot1.starts.size());
  EXPECT_EQ("reverse@200", dot1.starts.back());
  EXPECT_EQ(3u, highlighted.items.size());
  Frames(20);
  EXPECT_NEAR(0.3f, DotOpacity(1), 1e-4);
}

TEST_F(PageIndicator, ADotWithoutHighlightOnlyChangesTheFlags) {
  CVUTestLogCapture log;
  CVUPageIndicatorView* view = Ready("PageIndicatorPlain");
  view->SetPageCount(3);
  ASSERT_NE(nullptr, Dot(2)) << "a dot view whatever class the template names";
  EXPECT_EQ(nullptr, Dot(2)->GetHighlightTimeline());
  view->SetCurrentPage(2);
  Frames(5);
  EXPECT_EQ(std::vector<bool>({false, false, true}), Flags());
  EXPECT_FLOAT_EQ(0.3f, DotOpacity(2));
  // A dot without a highlight timeline is a valid setup, so changing the page must not log an
  // error.
  EXPECT_TRUE(log.Texts(VU_LOG_SEVERITY_ERROR).empty());
}

TEST_F(PageIndicator, ADotMadeAfterItsHighlightShowsTheTemplateLook) {
  CVUPageIndicatorView* view = Ready();
  // Twelve dots of 16 make a row 192 long against a 48-wide view, so the last item exists before
  // its view does.
  view->SetPageCount(12);
  CVUListItem* far = view->GetListItem(11);
  ASSERT_EQ(nullptr, far->GetView()) << "beyond the streamed range";
  view->SetCurrentPage(11);
  // Time for a whole highlight passes while dot 11 has no view to play it on.
  Frames(20);
  view->ScrollToItem(far, CVUListView::SCROLL_HINT_END, 0, CVUListView::SCROLL_DIRECTION_ANY, nullptr);
  // The scroll brings the item into range, and after this frame its view must exist.
  Frames(1);
  ASSERT_NE(nullptr, Dot(11));
  EXPECT_TRUE(far->IsHighlighted());
  // The flag is set but the look is the template's 0.3: the highlight plays when the current page
  // changes, not when a view is made for an item already highlighted.
  EXPECT_FLOAT_EQ(0.3f, DotOpacity(11));
  // The next change plays as usual.
  view->SetCurrentPage(10);
  Frames(20);
  EXPECT_NEAR(0.3f, DotOpacity(11), 1e-4);
  EXPECT_FLOAT_EQ(1.0f, DotOpacity(10));
}

TEST_F(PageIndicator, PointerEventsDoNotScrollTheRow) {
  CVUPageIndicatorView* view = Ready();
  // Five dots make 80 units of content in a 48-wide view, so the row has somewhere to go if the
  // drag were to scroll it.
  view->SetPageCount(5);
  const glm::vec3 start = view->GetRootNode()->GetPosition();
  // Owns the events until the test ends, so each one outlives the calls and frames that follow it.
  std::vector<std::unique_ptr<CVUActionEvent> > events;
  const struct {
    VU_EVENT_TYPE type;
    int x;
  } drag[] = {{VU_ACTION_DOWN, 40}, {VU_ACTION_MOVE, 30}, {VU_ACTION_MOVE, 10}, {VU_ACTION_UP, 5}};
  VU_UINT64 time = 1000;
  for (const auto& step : drag) {
    // Each step is sent twice, capture phase first and then bubble, as separate events 20 apart in
    // time: the eight run from 1020 to 1160.
    for (int phase : {VU_EVENT_PHASE_CAPTURE, VU_EVENT_PHASE_BUBBLE}) {
      events.emplace_back(new CVUActionEvent(step.type));
      events.back()->SetX(step.x);
      events.back()->SetY(8);
      events.back()->SetTimestamp(time += 20);
      events.back()->SetPhase(phase);
      EXPECT_FALSE(view->ProcessEvent(none, events.back().get()));
    }
    Frames(1);
  }
  EXPECT_EQ(CVUListView::STATE_IDLE, view->GetState());
  EXPECT_FLOAT_EQ(start.x, view->GetRootNode()->GetPosition().x);
}

TEST_F(PageIndicator, ADotThatCannotBeBuiltHasNoView) {
  CVUPageIndicatorView* view = Ready();
  // A template whose layout file does not exist.
  CVUSharedPtr<CVUAssetViewTemplate> missing =
      CVUViewTemplateFactory::CreateAssetFromPath(CVUString(VU_TEST_VIEW_ASSETS_DIR "/layout/default/NoDot.layout"));
  // Two ways to fail: a template whose layout cannot be loaded, and no template at all.
  for (const CVUSharedPtr<CVUAssetViewTemplate>& asset : {missing, CVUSharedPtr<CVUAssetViewTemplate>()}) {
    CVUTestLogCapture log;
    // Empties the row so that the item added next is at index 0, the page made current below.
    view->Clear(false);
    CVUPageIndicatorListItem* item = new CVUPageIndicatorListItem(asset);
    view->Add(item, false);
    // Add tries to create the view at once, so the missing view and the logged error can be
    // checked without running a frame.
    EXPECT_EQ(nullptr, item->GetView());
    bool reported = false;
    for (const CVUTestLogCapture::Line& line : log.Lines()) {
      reported |= line.tag == "CVUPageIndicatorListItem::CreateView" && line.severity == VU_LOG_SEVERITY_ERROR &&
                  line.text == "ItemView Init failed.";
    }
    EXPECT_TRUE(reported);
    view->SetCurrentPage(0);
    EXPECT_TRUE(item->IsHighlighted());
    Pump();
  }
}

TEST_F(PageIndicator, TheClassesAreMadeByName) {
  // Must come before the lookups below, which create the views from their registered names.
  CVUSceneView::RegisterAllViews();
  for (const char* name : {"CVUPageIndicatorView", "CVUPageIndicatorListItemView"}) {
    SCOPED_TRACE(name);
    std::unique_ptr<CVUSceneView> view(VuRTTINew<CVUSceneView>(name));
    ASSERT_NE(nullptr, view);
    // Compares the runtime name, so an object of a base class made in its place would not pass.
    EXPECT_STREQ(name, view->GetRuntimeTypeInfo().GetName().GetData());
  }
}

}  // namespace
