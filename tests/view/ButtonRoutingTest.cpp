// Buttons reached through the scene manager's input routing on a staged
// scene: pointer clicks, a press dragged off the button, and confirm keys on
// a focused button.

#include <gtest/gtest.h>

#include "ButtonTestSupport.h"
#include "event/VuEventDispatcher.h"
#include "renderer/VuMesh.h"
#include "renderer/VuRenderTarget.h"
#include "renderer/VuScreenRenderTarget.h"
#include "renderer/VuViewport.h"
#include "view/VuPushButtonView.h"
#include "view/VuRadioGroupView.h"
#include "view/VuToggleButtonView.h"

namespace {

using Names = std::vector<std::string>;

// Fixture for buttons that get their input from the manager. Place remembers the centre of the
// latest button only, so a pointer test places one button and then aims at cx, cy.
class ButtonRouting : public buttontest::StagedButtonFixture {
 protected:
  // A push button placed at (x, y) in the scene, its centre remembered.
  CVUPushButtonView* Place(const std::string& name, const std::vector<std::pair<std::string, int> >& markers,
                           float x, float y) {
    CVUPushButtonView* b = Button<CVUPushButtonView>(name, markers).release();
    b->SetPosition(x, y, 0.0f);
    scene->AddChild(b);
    // The box is in the mesh's own coordinates, so the position is added to it; this holds as long
    // as the button is neither scaled nor rotated.
    glm::vec3 c = b->GetMesh()->GetAxisAlignedBoundingBox().GetCentroid();
    cx = static_cast<VU_INT32>(x + c.x);
    // Scene y grows upwards while pointer y is counted from the top, hence the flip: a centre at
    // scene y 150 becomes SURFACE_HEIGHT - 150.
    cy = SURFACE_HEIGHT - static_cast<VU_INT32>(y + c.y);
    rec.WatchPush(*b);
    return b;
  }
  // Returns whether the manager reports the key as consumed.
  bool KeyToManager(VU_EVENT_TYPE kind, VU_KEY_CODE code) {
    CVUKeyEvent event(kind);
    event.SetKeyCode(code);
    return manager.HandleEvent(dispatcher, &event);
  }
  // One frame: the clock moves on and queued events are delivered.
  void Pump(VU_UINT64 ms = 600) {
    Frame(ms);
    dispatcher->ProcessAllEvents();
  }

  VU_INT32 cx = 0, cy = 0;
  buttontest::SignalRecorder rec;
};

// The -1 is the ID of a button on which SetButtonID was not called. The count must be exactly one,
// so a doubled click fails as well.
bool Clicked(const Names& log) {
  return std::count(log.begin(), log.end(), "ButtonClicked(-1)") == 1;
}

TEST_F(ButtonRouting, PointerClickAtTheCentreClicksOnce) {
  Place("Push", {{"Press", 18}, {"Release", 19}}, 100, 100);
  Pointer(VU_ACTION_DOWN, cx, cy);
  Pump();
  Pointer(VU_ACTION_UP, cx, cy);
  Pump();
  EXPECT_EQ((Names{"ButtonPressed(-1)", "ButtonPressCompleted(-1)", "ButtonClicked(-1)", "ButtonReleased(-1)",
                   "ButtonReleaseCompleted(-1)"}),
            rec.Take());
}

TEST_F(ButtonRouting, PressDraggedOffTheButtonDoesNotClick) {
  Place("Push", {{"Press", 18}}, 100, 100);
  Pointer(VU_ACTION_DOWN, cx, cy);
  Pump();
  // The move has to be delivered before the up, since it is what takes the pointer off the button
  // and cancels the press.
  Pointer(VU_ACTION_MOVE, 700, 50);
  Pump();
  Pointer(VU_ACTION_UP, 700, 50);
  Pump();
  Names log = rec.Take();
  EXPECT_FALSE(Clicked(log));
  // Press had already run to its end before the drag, so its completion is logged; the cancel
  // itself adds no signal.
  EXPECT_EQ((Names{"ButtonPressed(-1)", "ButtonPressCompleted(-1)"}), log);
}

TEST_F(ButtonRouting, FocusedButtonClicksWithEnter) {
  CVUPushButtonView* b = Place("Focus", {{"Press", 18}, {"FocusIn", 21}, {"FocusOut", 22}}, 100, 100);
  // The FocusIn marker is what makes the button focusable.
  ASSERT_TRUE(b->IsFocusable());
  ASSERT_TRUE(b->RequestFocus(CVUSceneView::FOCUS_FORWARD, CVUAABB()));
  Pump();
  EXPECT_TRUE(b->HasFocus());
  EXPECT_TRUE(KeyToManager(VU_KEY_DOWN, VU_KEY_ENTER));
  Pump();
  EXPECT_TRUE(KeyToManager(VU_KEY_UP, VU_KEY_ENTER));
  Pump();
  EXPECT_TRUE(Clicked(rec.Take()));
  // Another key is passed on.
  EXPECT_FALSE(KeyToManager(VU_KEY_DOWN, static_cast<VU_KEY_CODE>(41)));
}

TEST_F(ButtonRouting, TabMovesTheFocusToTheNextButtonWithItsFocusTimelines) {
  const std::vector<std::pair<std::string, int> > focus = {{"FocusIn", 21}, {"FocusOut", 22}};
  CVUPushButtonView* first = Place("First", focus, 50, 300);
  CVUPushButtonView* second = Place("Second", focus, 400, 300);
  ASSERT_TRUE(first->RequestFocus(CVUSceneView::FOCUS_FORWARD, CVUAABB()));
  Pump(10);
  EXPECT_TRUE(CVUAbstractButtonView::IsPlaying(first->GetFocusInTimeline()));
  // Lets the first button's FocusIn end, so that only the timelines started by the focus change
  // play later.
  Pump();
  // Tab counts as not consumed although it moves the focus; the result shows after the next Pump.
  EXPECT_FALSE(KeyToManager(VU_KEY_DOWN, VU_KEY_TAB));
  Pump(10);
  EXPECT_TRUE(second->HasFocus());
  EXPECT_TRUE(CVUAbstractButtonView::IsPlaying(first->GetFocusOutTimeline()));
  EXPECT_TRUE(CVUAbstractButtonView::IsPlaying(second->GetFocusInTimeline()));
}

// A group of two toggles side by side in the staged scene; the second is
// focusable only when asked.
class RadioFocus : public ButtonRouting {
 protected:
  // The toggles are built without Init, then named and added, and only then is the group
  // initialised, so it finds both under their names. Without focus markers B cannot take the
  // focus.
  void MakeGroup(bool secondFocusable) {
    group = Build<CVURadioGroupView>(Template("Group", viewtest::Composition("Group", 600, 100))).release();
    group->SetSceneManager(&manager);
    const std::vector<std::pair<std::string, int> > focus = {{"Toggle-On", 20}, {"FocusIn", 21}, {"FocusOut", 22}};
    a = Button<CVUToggleButtonView>("A", focus, false).release();
    b = Button<CVUToggleButtonView>("B", secondFocusable ? focus : std::vector<std::pair<std::string, int> >{},
                                    false)
            .release();
    a->SetName("A");
    b->SetName("B");
    b->SetPosition(300, 0, 0);
    group->AddChild(a);
    group->AddChild(b);
    group->SetPosition(100, 200, 0);
    ASSERT_TRUE(group->Init());
    scene->AddChild(group);
  }
  CVURadioGroupView* group = nullptr;
  CVUToggleButtonView* a = nullptr;
  CVUToggleButtonView* b = nullptr;
};

TEST_F(RadioFocus, SelectionMovesTheFocusForwardOffTheSelectedButton) {
  MakeGroup(true);
  ASSERT_TRUE(a->RequestFocus(CVUSceneView::FOCUS_FORWARD, CVUAABB()));
  Pump();
  // Selecting A also disables it, so the focus has to look for another place and finds B ahead.
  group->SelectButton("A");
  Pump();
  EXPECT_TRUE(b->HasFocus());
  EXPECT_TRUE(a->IsToggledOn());
  EXPECT_FALSE(a->IsEnabled());
}

// B has no focus markers here, so there is no candidate ahead, and A keeps the focus even though
// the selection disables it.
TEST_F(RadioFocus, WithNothingForwardTheFocusStaysOnTheSelectedButton) {
  MakeGroup(false);
  ASSERT_TRUE(a->RequestFocus(CVUSceneView::FOCUS_FORWARD, CVUAABB()));
  Pump();
  group->SelectButton("A");
  Pump();
  EXPECT_TRUE(a->HasFocus());
  EXPECT_FALSE(a->IsEnabled());
}

}  // namespace
