// The item streamer: transition order, the streamed-items limit, insertion
// and deletion, deferred emptying and its caller-error assertions.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <algorithm>

#include "event/VuEventDispatcher.h"
#include "thread/VuThread.h"
#include "streamer/VuStreamedItem.h"
#include "streamer/VuStreamer.h"

namespace {

// The running fixture's log, or null when nothing should be recorded.
std::vector<std::string>* g_log = nullptr;

// An item occupying [position, position + 1) on a line; its windows are the
// centre's window [c, c + width) grown by 0 (visible), 2 (streamed) and 4
// (loaded) on each side. Logs every transition as "<name>:<what>".
class LineItem : public CVUStreamedItem {
 public:
  // The flag that deleted points to must outlive the item, since the destructor writes to it; it
  // lets a test see the deletion without touching the item.
  LineItem(const std::string& name, float position, bool* deleted = nullptr)
      : name(name), position(position), deleted(deleted) {}
  ~LineItem() override {
    if (deleted != nullptr) *deleted = true;
  }
  void StreamIn() override { Log("StreamIn"); }
  void StreamOut() override { Log("StreamOut"); }
  void VisibleIn() override { Log("VisibleIn"); }
  void VisibleOut() override { Log("VisibleOut"); }
  void LoadIn() override { Log("LoadIn"); }
  void LoadOut() override { Log("LoadOut"); }
  // With width 1 and centre 0 the windows are [0, 1) visible, [-2, 3) streamed and [-4, 5) loaded.
  // The upper end is exclusive, so an item at 1 is not visible.
  void IsInRange(float centre, float width, bool& visible, bool& streamed, bool& loaded) const override {
    auto inside = [&](float margin) { return position >= centre - margin && position < centre + width + margin; };
    visible = inside(0);
    streamed = inside(2);
    loaded = inside(4);
  }

  std::string name;
  float position;
  bool* deleted;

 private:
  void Log(const char* what) {
    if (g_log != nullptr) g_log->push_back(name + ":" + what);
  }
};

class Streamer : public testing::Test {
 protected:
  Streamer() {
    g_log = &log;
    streamer.SetRangeWidth(1);
  }
  // Runs before the members are destroyed, so transitions sent while the streamer deletes its
  // remaining items are dropped.
  ~Streamer() override { g_log = nullptr; }

  std::vector<std::string> log;
  CVUStreamer streamer;
};

TEST_F(Streamer, EveryItemLeavesBeforeAnyEntersAndInnerWindowsFirst) {
  streamer.AddItem(new LineItem("a", 0));
  streamer.AddItem(new LineItem("b", 100));
  streamer.CenterAt(0);
  EXPECT_EQ((std::vector<std::string>{"a:LoadIn", "a:StreamIn", "a:VisibleIn"}), log);
  log.clear();
  streamer.CenterAt(100);
  // The two items share no window, so a goes through all three out calls, innermost first, before
  // b goes through the in calls, outermost first.
  EXPECT_EQ((std::vector<std::string>{"a:VisibleOut", "a:StreamOut", "a:LoadOut", "b:LoadIn", "b:StreamIn",
                                      "b:VisibleIn"}),
            log);
  EXPECT_TRUE(streamer.GetItem(1)->IsVisible());
  EXPECT_FALSE(streamer.GetItem(0)->IsLoaded());
  // The flags change before the item is told, and nothing repeats.
  log.clear();
  // Centring on the same place again must send nothing, as every flag already matches its window.
  streamer.CenterAt(100);
  EXPECT_TRUE(log.empty());
}

TEST_F(Streamer, OnlyTheWindowsLeftOrEnteredAreTold) {
  streamer.AddItem(new LineItem("a", 0));
  streamer.CenterAt(0);
  log.clear();
  // Two units away: streamed but not visible.
  streamer.CenterAt(-2);
  // At centre -2 the visible window is [-2, -1) and the streamed one [-4, 1), so the item at 0
  // loses only its visibility.
  EXPECT_EQ((std::vector<std::string>{"a:VisibleOut"}), log);
  log.clear();
  streamer.CenterAt(-4);
  // At centre -4 the streamed window ends at -1, but the loaded one is [-8, 1) and still holds the
  // item.
  EXPECT_EQ((std::vector<std::string>{"a:StreamOut"}), log);
  EXPECT_TRUE(streamer.GetItem(0)->IsLoaded());
}

TEST_F(Streamer, TheStreamedItemsLimitKeepsItemsStreamedInUntilTheListGrows) {
  for (int i = 0; i < 5; ++i) streamer.AddItem(new LineItem(std::to_string(i), static_cast<float>(i)));
  // The limit equals the number of items, which is what keeps them streamed in; a sixth item takes
  // the list over it.
  streamer.SetMaxStreamedItems(5);
  streamer.CenterAt(0);
  log.clear();
  streamer.CenterAt(100);
  // Item 0 still gets VisibleOut and LoadOut but stays streamed in.
  EXPECT_EQ("0:VisibleOut", log.front());
  // At centre 0 items 0 to 2 were streamed in. Item 0 is far outside the streamed window at 100,
  // so only the limit holds its StreamOut back.
  EXPECT_EQ(0, std::count(log.begin(), log.end(), "0:StreamOut"));
  EXPECT_EQ(1, std::count(log.begin(), log.end(), "0:LoadOut"));
  EXPECT_TRUE(streamer.GetItem(0)->IsStreamedIn());
  // With a sixth item the next CenterAt streams it out.
  streamer.AddItem(new LineItem("5", 5));
  log.clear();
  // The centre is unchanged, so the StreamOut that now comes is due to the longer list alone.
  streamer.CenterAt(100);
  EXPECT_EQ(1, std::count(log.begin(), log.end(), "0:StreamOut"));
  EXPECT_FALSE(streamer.GetItem(0)->IsStreamedIn());
}

TEST_F(Streamer, WithoutALimitAnItemIsStreamedOutAtOnce) {
  streamer.AddItem(new LineItem("a", 0));
  // A limit of zero holds nothing back, unlike the limit of five in the test above.
  streamer.SetMaxStreamedItems(0);
  streamer.CenterAt(0);
  streamer.CenterAt(100);
  EXPECT_FALSE(streamer.GetItem(0)->IsStreamedIn());
}

// An item whose out call takes the items after it out of the streamer (a
// list emptied from a callback): the pass stops at the list's new end
// instead of reading past it, and the in pass covers what is left.
class ShrinkingItem : public LineItem {
 public:
  ShrinkingItem(CVUStreamer& streamer, float position) : LineItem("s", position), streamer(streamer) {}
  void VisibleOut() override {
    LineItem::VisibleOut();
    // Stops at one item so that this one survives its own callback; it must therefore be the first
    // in the list.
    while (streamer.Count() > 1) {
      CVUStreamedItem* last = streamer.GetItem(static_cast<VU_INT32>(streamer.Count()) - 1);
      // RemoveItem sends no transition and gives up the item, so the callback has to delete it
      // itself.
      streamer.RemoveItem(static_cast<VU_INT32>(streamer.Count()) - 1);
      delete last;
      ++removed;
    }
  }
  CVUStreamer& streamer;
  int removed = 0;
};

TEST_F(Streamer, ItemsTakenOutByAnOutCallEndThePassWithoutBeingRead) {
  // The pointer stays usable after the pass because this item, at index 0, is the one never
  // removed.
  auto* shrinking = new ShrinkingItem(streamer, 0);
  streamer.AddItem(shrinking);
  for (int i = 1; i < 64; ++i) streamer.AddItem(new LineItem(std::to_string(i), static_cast<float>(i)));
  streamer.CenterAt(0);
  log.clear();
  // The loaded window at 10 is [6, 15), so items 6 to 14 would have been told LoadIn had they
  // stayed in the list.
  streamer.CenterAt(10);
  EXPECT_EQ(1u, streamer.Count());
  EXPECT_EQ(63, shrinking->removed);
  // The removed items, deleted by the callback, are told nothing more.
  EXPECT_EQ((std::vector<std::string>{"s:VisibleOut", "s:StreamOut", "s:LoadOut"}), log);
}

TEST_F(Streamer, InsertionOutsideTheListAppends) {
  streamer.AddItem(new LineItem("a", 0));
  streamer.AddItem(new LineItem("b", 1));
  LineItem* first = new LineItem("first", 2);
  // Inserting at 0 pushes a and b to 1 and 2.
  EXPECT_EQ(0, streamer.InsertItem(first, 0));
  LineItem* last = new LineItem("last", 3);
  // A negative index appends, and the value returned is the place actually taken, here 3.
  EXPECT_EQ(3, streamer.InsertItem(last, -1));
  LineItem* count = new LineItem("count", 4);
  EXPECT_EQ(4, streamer.InsertItem(count, 4));
  LineItem* far = new LineItem("far", 5);
  // An index past the end also appends: 99 becomes 5, leaving no gap.
  EXPECT_EQ(5, streamer.InsertItem(far, 99));
  EXPECT_EQ(first, streamer.GetFirst());
  EXPECT_EQ(far, streamer.GetLast());
  EXPECT_EQ(count, streamer.GetItem(4));
  EXPECT_EQ(6u, streamer.Count());
}

TEST_F(Streamer, RemoveHandsTheItemBackAndDeleteStreamsOutEvenANeverStreamedItem) {
  bool deleted = false;
  LineItem* kept = new LineItem("kept", 0);
  streamer.AddItem(kept);
  streamer.AddItem(new LineItem("gone", 500, &deleted));
  // The item leaves without any transition, and the other one moves down to index 0.
  streamer.RemoveItem(0);
  EXPECT_TRUE(log.empty());
  streamer.DeleteItem(0);
  EXPECT_TRUE(deleted);
  // This item was never centred on, so it gets StreamOut alone, without VisibleOut or LoadOut.
  EXPECT_EQ((std::vector<std::string>{"gone:StreamOut"}), log);
  EXPECT_EQ(0u, streamer.Count());
  // The caller owns an item after RemoveItem.
  delete kept;
}

TEST_F(Streamer, AnEmptyStreamerHasNothingToCentre) {
  streamer.CenterAt(10);
  EXPECT_EQ(nullptr, streamer.GetFirst());
  EXPECT_EQ(nullptr, streamer.GetLast());
  EXPECT_EQ(0u, streamer.Count());
}

TEST_F(Streamer, EmptyLaterKeepsTheItemsAliveUntilTheDispatcherRuns) {
  CVUSharedPtr<CVUEventDispatcher> dispatcher(new CVUEventDispatcher());
  // Registered for this thread before Empty(true), whose deletion waits for this dispatcher's
  // events. It is taken out again at the end so that later tests don't find it.
  CVUEventDispatcher::SetDispatcher(CVUThread::GetCurrentThreadId(), dispatcher);
  bool deleted = false;
  streamer.AddItem(new LineItem("a", 0, &deleted));
  streamer.CenterAt(0);
  log.clear();
  streamer.Empty(true);
  // The out calls and the empty list come at once; only the deletion is deferred.
  EXPECT_EQ((std::vector<std::string>{"a:VisibleOut", "a:StreamOut", "a:LoadOut"}), log);
  EXPECT_EQ(0u, streamer.Count());
  EXPECT_FALSE(deleted);
  dispatcher->ProcessAllEvents();
  EXPECT_TRUE(deleted);
  CVUEventDispatcher::RemoveDispatcher(CVUThread::GetCurrentThreadId());
}

TEST_F(Streamer, DestructionDeletesTheItemsAtOnce) {
  bool deleted = false;
  {
    // The inner scope ends the streamer before the flag is read. No dispatcher is run here, so the
    // deletion must happen within the destructor.
    CVUStreamer local;
    local.AddItem(new LineItem("a", 0, &deleted));
    local.CenterAt(0);
  }
  EXPECT_TRUE(deleted);
}

using StreamerDeathTest = Streamer;

TEST_F(StreamerDeathTest, CallerErrorsAreFatal) {
  // In this style GoogleTest starts the test program afresh for each death check instead of only
  // forking, which matters when other threads may exist.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(streamer.AddItem(nullptr), "The streamer item being added cannot be null");
  EXPECT_DEATH(streamer.InsertItem(nullptr, 0), "The streamer item being inserted cannot be null");
  // The fixture's streamer is empty, so even index 0 is out of range.
  EXPECT_DEATH(streamer.RemoveItem(0), "Index out of range when trying to remove an item");
  EXPECT_DEATH(streamer.DeleteItem(-1), "Index out of range when trying to delete an item");
  EXPECT_DEATH(streamer.GetItem(0), "Index out of range when trying to get an item");
}

}  // namespace
