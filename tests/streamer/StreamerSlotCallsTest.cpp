// Calls made on the streamer from an item's own transitions: each row makes one
// call from one transition, in a process of its own, and checks that nothing of
// a deleted streamer or item is touched afterwards and that every item left is
// in the windows of the last centre asked for.

#include <gtest/gtest.h>

#include <string>

#include "streamer/VuStreamedItem.h"
#include "streamer/VuStreamer.h"
#include "support/VuTestOwnProcess.h"
#include "support/VuTestSlotCalls.h"

namespace streamerslots
{

// What the test does once the items are in place: moves the window from 0 to 100, empties the
// streamer, or deletes index 0, which is item a.
enum Scenario { CENTRE_AWAY, EMPTY, DELETE_FIRST };
enum Call { DELETE_STREAMER, DELETE_OWN_ITEM, REMOVE_OWN_ITEM, EMPTY_STREAMER, CENTRE_BACK, ADD_ITEM };

struct Row {
  const char* name;
  Scenario scenario;
  const char* transition;  // "<item>:<transition>" that makes the call, once
  Call call;
};

struct World;

// An item occupying [position, position + 1) on a line, visible in the
// centre's window and streamed and loaded two and four further on each side.
class HookItem : public CVUStreamedItem {
 public:
  HookItem(World& world, const std::string& name, float position) : world(world), name(name), position(position) {}
  void StreamIn() override { Told("StreamIn"); }
  void StreamOut() override { Told("StreamOut"); }
  void VisibleIn() override { Told("VisibleIn"); }
  void VisibleOut() override { Told("VisibleOut"); }
  void LoadIn() override { Told("LoadIn"); }
  void LoadOut() override { Told("LoadOut"); }
  // With width 2 and centre 0, a at 0 and b at 1 are visible, while c at 100 lies outside even the
  // loaded window [-4, 6). The results are written before Told runs, because the call made there
  // may delete this item and nothing of it may be used afterwards.
  void IsInRange(float centre, float width, bool& visible, bool& streamed, bool& loaded) const override {
    auto inside = [&](float margin) { return position >= centre - margin && position < centre + width + margin; };
    visible = inside(0);
    streamed = inside(2);
    loaded = inside(4);
    // An item that measures itself as it is tested calls out from here.
    const_cast<HookItem*>(this)->Told("IsInRange");
  }

  World& world;
  std::string name;
  float position;

 private:
  void Told(const char* what);
};

struct World {
  // Null once a row has deleted the streamer; the test's checks and its final delete depend on
  // that.
  CVUStreamer* streamer = new CVUStreamer;
  // The "<item>:<transition>" still waited for. It is empty during set-up and again once the call
  // has been made, and an empty hook matches no transition.
  std::string hook;
  Call call = DELETE_STREAMER;
  float centre = 0;
  // An item handed back by RemoveItem, which the streamer will no longer delete; the test deletes
  // it at the end.
  CVUStreamedItem* removed = nullptr;

  int IndexOf(const CVUStreamedItem* item) const {
    for (VU_UINT32 i = 0; i < streamer->Count(); ++i)
      if (streamer->GetItem(static_cast<VU_INT32>(i)) == item) return static_cast<int>(i);
    return -1;
  }

  void Centre(float at) {
    // Stored before CenterAt because a callback may centre again from inside it. With CENTRE_BACK
    // the nested call leaves 0 here; storing afterwards would overwrite that with 100 and the
    // checks would use the wrong window.
    centre = at;
    streamer->CenterAt(at);
  }

  void Make(HookItem* item) {
    // Looked up at the moment of the call, while the streamer still exists, since earlier changes
    // may have shifted the item's index.
    const int index = IndexOf(item);
    switch (call) {
      case DELETE_STREAMER:
        delete streamer;
        streamer = nullptr;
        break;
      case DELETE_OWN_ITEM:
        ASSERT_GE(index, 0);
        streamer->DeleteItem(index);
        break;
      case REMOVE_OWN_ITEM:
        ASSERT_GE(index, 0);
        streamer->RemoveItem(index);
        removed = item;
        break;
      case EMPTY_STREAMER:
        streamer->Empty(false);
        break;
      case CENTRE_BACK:
        Centre(0);
        break;
      case ADD_ITEM:
        // Half a unit inside the visible window: after a move to 100 the item sits at 100.5 in
        // [100, 102), so the checks expect it visible, streamed in and loaded.
        streamer->AddItem(new HookItem(*this, "d", centre + 0.5f));
        break;
    }
  }
};

void HookItem::Told(const char* what) {
  if (world.hook != name + ":" + what) return;
  // Cleared first so the call is made once: transitions caused by the call itself find no hook and
  // return. Make comes last because it may delete this item.
  world.hook.clear();
  world.Make(this);
}

class StreamerSlotCalls : public testing::TestWithParam<Row> {};

TEST_P(StreamerSlotCalls, TheCallStandsAndNothingOfWhatItEndedIsTouched) {
  const Row row = GetParam();
  VuRunInOwnProcess([&] {
    World world;
    world.streamer->SetRangeWidth(2);
    world.streamer->AddItem(new HookItem(world, "a", 0));
    world.streamer->AddItem(new HookItem(world, "b", 1));
    world.streamer->AddItem(new HookItem(world, "c", 100));
    // Centred before the hook is set, so the first transitions make no call and a and b have
    // windows to leave later.
    world.Centre(0);
    world.hook = row.transition;
    world.call = row.call;
    switch (row.scenario) {
      case CENTRE_AWAY:
        world.Centre(100);
        break;
      case EMPTY:
        world.streamer->Empty(false);
        break;
      case DELETE_FIRST:
        world.streamer->DeleteItem(0);
        break;
    }
    // Without this check a row whose transition never came would pass without having made its
    // call.
    EXPECT_TRUE(world.hook.empty()) << "the transition " << row.transition << " came";
    if (world.streamer != nullptr && row.scenario == CENTRE_AWAY) {
      for (VU_UINT32 i = 0; i < world.streamer->Count(); ++i) {
        const CVUStreamedItem* item = world.streamer->GetItem(static_cast<VU_INT32>(i));
        bool visible = false, streamed = false, loaded = false;
        // The width must match SetRangeWidth above. The hook is empty by now, so measuring the
        // item makes no further call.
        item->IsInRange(world.centre, 2, visible, streamed, loaded);
        const std::string name = static_cast<const HookItem*>(item)->name;
        EXPECT_EQ(visible, item->IsVisible()) << name << " at centre " << world.centre;
        EXPECT_EQ(streamed, item->IsStreamedIn()) << name << " at centre " << world.centre;
        EXPECT_EQ(loaded, item->IsLoaded()) << name << " at centre " << world.centre;
      }
    }
    if (world.streamer != nullptr && row.call == ADD_ITEM) {
      // Emptying ends a, b and c and leaves only the new item, hence 1; after a move all three
      // remain beside it, hence 4.
      EXPECT_EQ(row.scenario == EMPTY ? 1u : 4u, world.streamer->Count());
    }
    // The streamer goes while world is still alive, because its items call back into world on
    // their way out.
    delete world.removed;
    delete world.streamer;
  });
}

// Rows naming a act on an item leaving at centre 100, rows naming c on one entering.
const Row kRows[] = {
    {"DeleteStreamerFromVisibleOut", CENTRE_AWAY, "a:VisibleOut", DELETE_STREAMER},
    {"DeleteStreamerFromLoadIn", CENTRE_AWAY, "c:LoadIn", DELETE_STREAMER},
    {"DeleteOwnItemFromVisibleOut", CENTRE_AWAY, "a:VisibleOut", DELETE_OWN_ITEM},
    {"DeleteOwnItemFromStreamIn", CENTRE_AWAY, "c:StreamIn", DELETE_OWN_ITEM},
    {"RemoveOwnItemFromVisibleOut", CENTRE_AWAY, "a:VisibleOut", REMOVE_OWN_ITEM},
    {"EmptyFromVisibleOut", CENTRE_AWAY, "a:VisibleOut", EMPTY_STREAMER},
    {"EmptyFromLoadIn", CENTRE_AWAY, "c:LoadIn", EMPTY_STREAMER},
    {"CentreBackFromVisibleOut", CENTRE_AWAY, "a:VisibleOut", CENTRE_BACK},
    {"CentreBackFromLoadIn", CENTRE_AWAY, "c:LoadIn", CENTRE_BACK},
    {"AddItemFromVisibleOut", CENTRE_AWAY, "a:VisibleOut", ADD_ITEM},
    {"AddItemFromLoadIn", CENTRE_AWAY, "c:LoadIn", ADD_ITEM},
    {"DeleteStreamerFromRangeTest", CENTRE_AWAY, "c:IsInRange", DELETE_STREAMER},
    {"EmptyFromRangeTest", CENTRE_AWAY, "b:IsInRange", EMPTY_STREAMER},
    {"CentreBackFromRangeTest", CENTRE_AWAY, "b:IsInRange", CENTRE_BACK},
    {"DeleteStreamerWhileEmptying", EMPTY, "a:VisibleOut", DELETE_STREAMER},
    {"EmptyWhileEmptying", EMPTY, "a:VisibleOut", EMPTY_STREAMER},
    {"AddItemWhileEmptying", EMPTY, "a:VisibleOut", ADD_ITEM},
    {"DeleteStreamerFromDeletedItemsStreamOut", DELETE_FIRST, "a:StreamOut", DELETE_STREAMER},
    {"EmptyFromDeletedItemsStreamOut", DELETE_FIRST, "a:StreamOut", EMPTY_STREAMER},
};

INSTANTIATE_TEST_SUITE_P(Calls, StreamerSlotCalls, testing::ValuesIn(kRows), VuSlotRowName());

}  // namespace streamerslots
