// The button base and the push button: states and hooks from pointer and key
// events, labels, and the push button's whole signal sequences with and
// without its timelines.

#include <gtest/gtest.h>

#include "ButtonTestSupport.h"
#include "animation/VuAbstractTimeline.h"
#include "scenetree/VuBitmapTextSceneNode.h"
#include "scenetree/VuImageSceneNode.h"
#include "support/VuTestLogCapture.h"
#include "view/VuPushButtonView.h"

namespace {

using Names = std::vector<std::string>;

// Records the base's hooks.
class HookButton : public CVUAbstractButtonView {
 public:
  void OnEnable() override { hooks.push_back("OnEnable"); }
  void OnDisable() override { hooks.push_back("OnDisable"); }
  void OnPress() override { hooks.push_back("OnPress"); }
  void OnRelease() override { hooks.push_back("OnRelease"); }
  void OnEnter() override { hooks.push_back("OnEnter"); }
  void OnLeave() override { hooks.push_back("OnLeave"); }
  void OnCancel() override { hooks.push_back("OnCancel"); }
  // Only records the call and finishes nothing, so a test can see when the base asks for running
  // timelines to be finished.
  void FinishAllPlayingTimelines() override { hooks.push_back("Finish"); }
  // Lets a test start a chosen timeline, null included, through the base's own helper.
  void Forward(CVUAbstractTimeline* t) { StartTimelineForward(t, "test", "t"); }
  Names hooks;
};

// Has both Press and Release, so neither has to stand in for the other.
const std::vector<std::pair<std::string, int> > kAllPush = {
    {"Press", 18}, {"Release", 19}, {"Disable", 17}, {"Up-Over", 1}, {"Over-Up", 2}, {"Down-Up", 3}};

class ButtonBase : public buttontest::ButtonFixture {};

// Send returns whether the button consumed the event. An event that changes no state is passed on,
// such as the second enter below.
TEST_F(ButtonBase, PointerEventsDriveStatesAndHooks) {
  std::unique_ptr<HookButton> b = Button<HookButton>("Plain", {});
  EXPECT_TRUE(Send(b.get(), VU_ACTION_ENTER));
  EXPECT_FALSE(Send(b.get(), VU_ACTION_ENTER));
  EXPECT_TRUE(Send(b.get(), VU_ACTION_DOWN));
  EXPECT_TRUE(b->IsPressed());
  // A second down while pressed is passed on and calls no second OnPress.
  EXPECT_FALSE(Send(b.get(), VU_ACTION_DOWN));
  // A leave while pressed does two things in order: OnLeave, then OnCancel. OnRelease is not
  // called, so a subclass can tell a cancel from a click.
  EXPECT_TRUE(Send(b.get(), VU_ACTION_LEAVE));
  EXPECT_FALSE(b->IsPressed());
  EXPECT_FALSE(b->IsOver());
  // The up after a leave-cancel finds the button up and is passed on.
  EXPECT_FALSE(Send(b.get(), VU_ACTION_UP));
  EXPECT_EQ((Names{"OnEnter", "OnPress", "OnLeave", "OnCancel"}), b->hooks);
  // A leave while not over keeps a press.
  EXPECT_TRUE(Send(b.get(), VU_ACTION_DOWN));
  EXPECT_FALSE(Send(b.get(), VU_ACTION_LEAVE));
  EXPECT_TRUE(b->IsPressed());
}

// Pointer and confirm keys share one pressed state, so either can finish what the other began. Key
// 41 serves as a key that is not a confirm key.
TEST_F(ButtonBase, ConfirmKeysPressAndCompleteWithThePointer) {
  std::unique_ptr<HookButton> b = Button<HookButton>("Plain", {});
  EXPECT_FALSE(Key(b.get(), VU_KEY_DOWN, static_cast<VU_KEY_CODE>(41)));
  EXPECT_TRUE(Key(b.get(), VU_KEY_DOWN, VU_KEY_CONFIRM));
  EXPECT_TRUE(b->IsPressed());
  // A key press and a pointer release complete each other, and the reverse.
  EXPECT_TRUE(Send(b.get(), VU_ACTION_UP));
  EXPECT_TRUE(Send(b.get(), VU_ACTION_DOWN));
  // Releasing an unrelated key must not release the button, which is still held by the pointer
  // here.
  EXPECT_FALSE(Key(b.get(), VU_KEY_UP, static_cast<VU_KEY_CODE>(41)));
  EXPECT_TRUE(Key(b.get(), VU_KEY_UP, VU_KEY_ENTER));
  EXPECT_TRUE(Key(b.get(), VU_KEY_DOWN, VU_KEY_ENTER));
  // The last press is left open, hence three OnPress but two OnRelease.
  EXPECT_EQ((Names{"OnPress", "OnRelease", "OnPress", "OnRelease", "OnPress"}), b->hooks);
}

TEST_F(ButtonBase, DisabledButtonConsumesNothingAndKeepsItsStates) {
  std::unique_ptr<HookButton> b = Button<HookButton>("Plain", {});
  EXPECT_TRUE(Send(b.get(), VU_ACTION_DOWN));
  b->Disable();
  // The second call changes nothing, so OnDisable appears once in the hooks below.
  b->Disable();
  EXPECT_FALSE(b->IsEnabled());
  for (VU_EVENT_TYPE type : {VU_ACTION_UP, VU_ACTION_DOWN, VU_ACTION_ENTER, VU_ACTION_LEAVE}) {
    EXPECT_FALSE(Send(b.get(), type)) << type;
  }
  EXPECT_FALSE(Key(b.get(), VU_KEY_UP, VU_KEY_ENTER));
  // The up was refused while disabled, and the base does not clear the press on its own. The push
  // button differs: it drops both states when disabled.
  EXPECT_TRUE(b->IsPressed());
  EXPECT_FALSE(b->IsOver());
  // Without a FocusIn marker enabling touches neither focus nor keys.
  b->Enable();
  EXPECT_FALSE(b->IsFocusable());
  EXPECT_EQ((Names{"OnPress", "OnDisable", "OnEnable"}), b->hooks);
}

TEST_F(ButtonBase, FocusInMarkerMakesEnableAndDisableMoveFocusability) {
  std::unique_ptr<CVUPushButtonView> b = Button<CVUPushButtonView>("Focus", {{"FocusIn", 21}, {"FocusOut", 22}});
  EXPECT_TRUE(b->IsFocusable());
  b->Disable();
  EXPECT_FALSE(b->IsFocusable());
  b->Enable();
  EXPECT_TRUE(b->IsFocusable());
}

TEST_F(ButtonBase, NullTimelineFinishesNothing) {
  std::unique_ptr<HookButton> b = Button<HookButton>("Plain", {{"Press", 18}});
  // A null timeline returns before anything is finished, so a missing animation does not cut short
  // one that is playing.
  b->Forward(nullptr);
  EXPECT_TRUE(b->hooks.empty());
  CVUAbstractTimeline* press = b->GetTimeline(CVUMarkerData::MARKER_PRESS);
  b->Forward(press);
  // With a real timeline the running ones are finished first, then the new one starts.
  EXPECT_EQ((Names{"Finish"}), b->hooks);
  EXPECT_TRUE(CVUAbstractButtonView::IsPlaying(press));
  EXPECT_FALSE(CVUAbstractButtonView::IsPlaying(nullptr));
}

TEST_F(ButtonBase, LabelsFoundByNameAndTheNodesOwnTextProperty) {
  // The false postpones Init, because the labels and the "text" property must be in place when
  // Init looks for them.
  std::unique_ptr<CVUPushButtonView> b = Button<CVUPushButtonView>("Labelled", {}, false);
  CVUTextSceneNode* label = new CVUBitmapTextSceneNode();
  // The normal label is found although its name is more than "Text", and "TextPressed" is not
  // mistaken for it.
  label->SetName("placeholder-Text");
  CVUTextSceneNode* pressed = new CVUBitmapTextSceneNode();
  pressed->SetName("TextPressed");
  label->SetSceneManager(&manager);
  pressed->SetSceneManager(&manager);
  b->AddChild(label);
  b->AddChild(pressed);
  b->SetProperty("text", "Pushed 0 Times");
  ASSERT_TRUE(b->Init());
  EXPECT_EQ(label, b->GetTextNode());
  EXPECT_EQ(pressed, b->GetTextPressedNode());
  EXPECT_STREQ("Pushed 0 Times", label->GetText().GetData());
  EXPECT_STREQ("Pushed 0 Times", pressed->GetText().GetData());
  // One call updates both labels, the normal and the pressed one.
  b->SetText("Pushed 1 Times");
  EXPECT_STREQ("Pushed 1 Times", pressed->GetText().GetData());
}

TEST_F(ButtonBase, TextWithoutLabelWarnsEachCallAndLeavesThePressedLabel) {
  std::unique_ptr<CVUPushButtonView> b = Button<CVUPushButtonView>("NoLabel", {}, false);
  // An image node carries the label's name, so the lookup by name succeeds but the cast to a text
  // node fails.
  CVUSceneNode* wrongKind = new CVUImageSceneNode();
  wrongKind->SetName("Text");
  CVUTextSceneNode* pressed = new CVUBitmapTextSceneNode();
  pressed->SetName("TextPressed");
  wrongKind->SetSceneManager(&manager);
  pressed->SetSceneManager(&manager);
  b->AddChild(wrongKind);
  b->AddChild(pressed);
  {
    // The image node named "Text" is passed over with the cast error logged.
    CVUTestLogCapture initLog;
    ASSERT_TRUE(b->Init());
    EXPECT_EQ(1, initLog.Count("Node found by the name \"Text\" but failed to be dynamically cast to "
                               "\"CVUTextSceneNode\"."));
  }
  EXPECT_EQ(nullptr, b->GetTextNode());
  CVUTestLogCapture capture;
  b->SetText("Hello");
  b->SetText("Hello");
  // The message names the view's template, not the node, so the expected text is built from the
  // template's name.
  const std::string expected = "Cannot set the button text to 'Hello' : No text node were found in " +
                               std::string(b->GetViewTemplate()->GetName().GetData()) + " during the init.";
  // The warning is repeated for each call, not given once per button.
  EXPECT_EQ(2, capture.Count(expected)) << expected;
  // Makes sure the expected text really holds the template's name; with an empty name the count
  // above would prove less.
  EXPECT_NE(std::string::npos, expected.find("NoLabel"));
  // Without a normal label SetText gives up before it reaches the pressed label, so that one stays
  // empty.
  EXPECT_STREQ("", pressed->GetText().GetData());
}

class PushButton : public buttontest::ButtonFixture {
 protected:
  // Builds a button with ID 7 and starts recording its signals, so each expected entry below ends
  // in (7) unless the test changes the ID.
  std::unique_ptr<CVUPushButtonView> Push(const std::string& name,
                                          const std::vector<std::pair<std::string, int> >& markers) {
    std::unique_ptr<CVUPushButtonView> b = Button<CVUPushButtonView>(name, markers);
    b->SetButtonID(7);
    rec.WatchPush(*b);
    return b;
  }
  buttontest::SignalRecorder rec;
};

// The started signals come with the event itself, the completed ones only when the timeline ends,
// which Settle brings about. Take empties the log, so each check covers just the signals since the
// previous one.
TEST_F(PushButton, ClickEmitsFiveSignalsInOrder) {
  std::unique_ptr<CVUPushButtonView> b = Push("All", kAllPush);
  Send(b.get(), VU_ACTION_DOWN);
  EXPECT_EQ((Names{"ButtonPressed(7)"}), rec.Take());
  Settle();
  EXPECT_EQ((Names{"ButtonPressCompleted(7)"}), rec.Take());
  Send(b.get(), VU_ACTION_UP);
  EXPECT_EQ((Names{"ButtonClicked(7)", "ButtonReleased(7)"}), rec.Take());
  Settle();
  EXPECT_EQ((Names{"ButtonReleaseCompleted(7)"}), rec.Take());

  // A release during the press animation completes the press first.
  Send(b.get(), VU_ACTION_DOWN);
  // Moves only 100 ms on, which leaves Press part of the way through when the up arrives.
  Frame(100);
  Send(b.get(), VU_ACTION_UP);
  EXPECT_EQ((Names{"ButtonPressed(7)", "ButtonPressCompleted(7)", "ButtonClicked(7)", "ButtonReleased(7)"}),
            rec.Take());
  Settle();
  EXPECT_EQ((Names{"ButtonReleaseCompleted(7)"}), rec.Take());
}

// Without timelines each completion follows at once within the same event. With only Press or only
// Release, both completions still wait for Settle, as the one timeline serves both directions.
TEST_F(PushButton, MissingTimelinesFallBack) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, int> > markers;
    // The signals expected at each of the four steps: on the down, after settling, on the up, and
    // after settling again.
    Names atDown, afterDown, atUp, afterUp;
  };
  const Case cases[] = {
      {"None", {}, {"ButtonPressed(7)", "ButtonPressCompleted(7)"}, {},
       {"ButtonClicked(7)", "ButtonReleased(7)", "ButtonReleaseCompleted(7)"}, {}},
      {"OnlyPress", {{"Press", 18}}, {"ButtonPressed(7)"}, {"ButtonPressCompleted(7)"},
       {"ButtonClicked(7)", "ButtonReleased(7)"}, {"ButtonReleaseCompleted(7)"}},
      {"OnlyRelease", {{"Release", 19}}, {"ButtonPressed(7)"}, {"ButtonPressCompleted(7)"},
       {"ButtonClicked(7)", "ButtonReleased(7)"}, {"ButtonReleaseCompleted(7)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<CVUPushButtonView> b = Push(c.name, c.markers);
    Send(b.get(), VU_ACTION_DOWN);
    EXPECT_EQ(c.atDown, rec.Take());
    Settle();
    EXPECT_EQ(c.afterDown, rec.Take());
    Send(b.get(), VU_ACTION_UP);
    EXPECT_EQ(c.atUp, rec.Take());
    Settle();
    EXPECT_EQ(c.afterUp, rec.Take());
  }
}

TEST_F(PushButton, CancelEmitsOnlyThePressPair) {
  // Runs once with the full set and once with Press alone, where the same timeline must serve
  // press, release and cancel.
  for (const auto& markers : {kAllPush, std::vector<std::pair<std::string, int> >{{"Press", 18}}}) {
    // The two marker sets get different names, so each has a template of its own.
    std::unique_ptr<CVUPushButtonView> b = Push(markers.size() == 1 ? "CancelPress" : "CancelAll", markers);
    // With only Press, a click first connects Press's reverse end to the release.
    Send(b.get(), VU_ACTION_DOWN);
    Send(b.get(), VU_ACTION_UP);
    Settle();
    // Drops the signals of the first click, which is there only to set up the connection.
    rec.Take();
    Send(b.get(), VU_ACTION_ENTER);
    Send(b.get(), VU_ACTION_DOWN);
    Settle();
    Send(b.get(), VU_ACTION_LEAVE);
    Settle();
    EXPECT_FALSE(Send(b.get(), VU_ACTION_UP));
    Settle();
    // If the connection from the first click were still active, the cancel could emit
    // ButtonReleaseCompleted here without any release.
    EXPECT_EQ((Names{"ButtonPressed(7)", "ButtonPressCompleted(7)"}), rec.Take());
  }
}

TEST_F(PushButton, DisableWhilePressedAndOverEndsOnTheDisableLook) {
  std::unique_ptr<CVUPushButtonView> b = Push("All", kAllPush);
  Send(b.get(), VU_ACTION_ENTER);
  Send(b.get(), VU_ACTION_DOWN);
  // Disabling in the middle of the press completes it, so the press pair stays whole, but no click
  // or release follows.
  b->Disable();
  Settle();
  EXPECT_FALSE(b->IsPressed());
  EXPECT_FALSE(b->IsOver());
  EXPECT_EQ((Names{"ButtonPressed(7)", "ButtonPressCompleted(7)"}), rec.Take());
  CVUAbstractTimeline* disable = b->GetTimeline(CVUMarkerData::MARKER_DISABLE);
  // Disable has run forwards to its end and stands there; that end is the disabled look.
  EXPECT_FALSE(CVUAbstractButtonView::IsPlaying(disable));
  EXPECT_EQ(CVUAbstractTimeline::DIRECTION_FORWARD, disable->GetDirection());
  b->Enable();
  EXPECT_TRUE(CVUAbstractButtonView::IsPlaying(disable));
  // Enabling plays the same timeline backwards, so no separate marker is needed for it.
  EXPECT_EQ(CVUAbstractTimeline::DIRECTION_REVERSE, disable->GetDirection());
}

// The ID changes between down and up: the press signals carry 7 and the later ones 9. Without
// timelines all signals come within the events, so no Settle is needed.
TEST_F(PushButton, IdIsReadAtEmission) {
  std::unique_ptr<CVUPushButtonView> b = Push("None", {});
  Send(b.get(), VU_ACTION_DOWN);
  b->SetButtonID(9);
  Send(b.get(), VU_ACTION_UP);
  EXPECT_EQ((Names{"ButtonPressed(7)", "ButtonPressCompleted(7)", "ButtonClicked(9)", "ButtonReleased(9)",
                   "ButtonReleaseCompleted(9)"}),
            rec.Take());
}

TEST_F(PushButton, RegisteredAndCreatableByName) {
  // Creation by name works from the registered classes, so registration comes first. The base can
  // be created as well, despite its name.
  CVUSceneView::RegisterAllViews();
  for (const char* name : {"CVUPushButtonView", "CVUAbstractButtonView"}) {
    std::unique_ptr<CVUSceneView> v(VuRTTINew<CVUSceneView>(CVUString(name)));
    EXPECT_NE(nullptr, v) << name;
  }
}

}  // namespace
