// The toggle button: the off look at Init, a user click's whole signal
// sequence, programmatic changes without signals, the fallbacks without
// timelines, SetState for the radio group and the on-state focus timelines.

#include <gtest/gtest.h>

#include "ButtonTestSupport.h"
#include "animation/VuAbstractTimeline.h"
#include "event/VuFocusEvent.h"
#include "view/VuToggleButtonView.h"

namespace {

using Names = std::vector<std::string>;
using Markers = std::vector<std::pair<std::string, int> >;

// Has no focus markers, which the focus case relies on when it expects a button built from this
// set not to be focusable.
const Markers kToggle = {{"Press", 18}, {"Press-Checked", 23}, {"Toggle-On", 20}, {"Toggle-Off", 26}, {"Disable", 17}};

// Builds toggle buttons and records their signals as text in emission order. rec belongs to the
// fixture, so it outlives the buttons, which are locals of the cases. Take() returns what was
// recorded since the previous Take(), which lets a case check one step at a time.
class ToggleButton : public buttontest::ButtonFixture {
 protected:
  // The ID is set before any signal is recorded, which is why each expected name ends in 4.
  std::unique_ptr<CVUToggleButtonView> Toggle(const std::string& name, const Markers& markers) {
    std::unique_ptr<CVUToggleButtonView> t = Button<CVUToggleButtonView>(name, markers);
    t->SetButtonID(4);
    rec.WatchToggle(*t);
    return t;
  }
  // Settles between down and up so that the press finishes before the release; a case that needs
  // the release to interrupt the press sends the two actions itself.
  void Click(CVUToggleButtonView* t) {
    Send(t, VU_ACTION_DOWN);
    Settle();
    Send(t, VU_ACTION_UP);
    Settle();
  }
  CVUAbstractTimeline* Line(CVUToggleButtonView* t, CVUMarkerData::MARKER_ID id) { return t->GetTimeline(id); }
  buttontest::SignalRecorder rec;
};

// With Toggle-Off present, the off look is the end of that timeline (1.0). With just Toggle-On, it
// is that timeline's start (0.0).
TEST_F(ToggleButton, InitShowsTheOffLook) {
  std::unique_ptr<CVUToggleButtonView> both = Toggle("Both", kToggle);
  EXPECT_FLOAT_EQ(1.0f, Line(both.get(), CVUMarkerData::MARKER_TOGGLE_OFF)->GetTimeAsPercentage());
  EXPECT_FALSE(both->IsToggledOn());
  std::unique_ptr<CVUToggleButtonView> onOnly = Toggle("OnOnly", {{"Toggle-On", 20}});
  EXPECT_FLOAT_EQ(0.0f, Line(onOnly.get(), CVUMarkerData::MARKER_TOGGLE_ON)->GetTimeAsPercentage());
}

// Signals come in pairs, a general one carrying the state and one specific to it. The state flips
// on the release, before the released pair: a click from off reports false in the pressed signals
// and true from ButtonToggled onwards.
TEST_F(ToggleButton, UserClickEmitsTheWholeSequence) {
  std::unique_ptr<CVUToggleButtonView> t = Toggle("Both", kToggle);
  Send(t.get(), VU_ACTION_DOWN);
  EXPECT_EQ((Names{"ButtonPressed(false,4)", "ButtonPressedOff(4)"}), rec.Take());
  Settle();
  EXPECT_EQ((Names{"ButtonPressCompleted(false,4)", "ButtonPressOffCompleted(4)"}), rec.Take());
  Send(t.get(), VU_ACTION_UP);
  EXPECT_TRUE(t->IsToggledOn());
  EXPECT_EQ((Names{"ButtonToggled(true,4)", "ButtonToggledOn(4)", "ButtonReleased(true,4)", "ButtonReleasedOn(4)"}),
            rec.Take());
  Settle();
  EXPECT_EQ((Names{"ButtonReleaseCompleted(true,4)", "ButtonReleaseOnCompleted(4)"}), rec.Take());

  // On to off, the release cutting Press-Checked short.
  Send(t.get(), VU_ACTION_DOWN);
  Send(t.get(), VU_ACTION_UP);
  Settle();
  EXPECT_FALSE(t->IsToggledOn());
  EXPECT_EQ((Names{"ButtonPressed(true,4)", "ButtonPressedOn(4)", "ButtonPressCompleted(true,4)",
                   "ButtonPressOnCompleted(4)", "ButtonToggled(false,4)", "ButtonToggledOff(4)",
                   "ButtonReleased(false,4)", "ButtonReleasedOff(4)", "ButtonReleaseCompleted(false,4)",
                   "ButtonReleaseOffCompleted(4)"}),
            rec.Take());
}

TEST_F(ToggleButton, ProgrammaticChangesEmitNothingButEarlierConnectionsStay) {
  std::unique_ptr<CVUToggleButtonView> t = Toggle("Both", kToggle);
  t->SetToggled(true);
  EXPECT_TRUE(t->IsToggledOn());
  EXPECT_TRUE(CVUAbstractButtonView::IsPlaying(Line(t.get(), CVUMarkerData::MARKER_TOGGLE_ON)));
  Settle();
  t->SetToggled(false);
  Settle();
  // No click has happened yet, so no completion is connected and even the settled animations stay
  // silent.
  EXPECT_TRUE(rec.Take().empty());

  // A user toggle-on connects Toggle-On's forward end; a later SetToggled(true)
  // completes through it.
  Click(t.get());
  Click(t.get());
  rec.Take();
  t->SetToggled(true);
  EXPECT_TRUE(rec.Take().empty());
  Settle();
  EXPECT_EQ((Names{"ButtonReleaseCompleted(true,4)", "ButtonReleaseOnCompleted(4)"}), rec.Take());
}

// EMIT does not override the disabled state: the toggle is stored, but no signal goes out and
// Toggle-On does not start. Toggle-Off stays at its end, so the look does not follow the state.
TEST_F(ToggleButton, EmittingToggleWhileDisabledOnlySetsTheState) {
  std::unique_ptr<CVUToggleButtonView> t = Toggle("Both", kToggle);
  t->Disable();
  Settle();
  t->ToggleOn(CVUToggleButtonView::EMIT);
  EXPECT_TRUE(t->IsToggledOn());
  EXPECT_TRUE(rec.Take().empty());
  EXPECT_FALSE(CVUAbstractButtonView::IsPlaying(Line(t.get(), CVUMarkerData::MARKER_TOGGLE_ON)));
  EXPECT_FLOAT_EQ(1.0f, Line(t.get(), CVUMarkerData::MARKER_TOGGLE_OFF)->GetTimeAsPercentage());
}

TEST_F(ToggleButton, FallbacksWithoutToggleTimelines) {
  // onClick holds the signals of a click that turns the button on, offClick those of the next
  // click, which turns it off.
  struct Case {
    const char* name;
    Markers markers;
    Names onClick, offClick;
  };
  // A press-completed pair needs a timeline for that press: with Press alone it appears when
  // pressing from off (10 signals) but not from on (8), and with no timelines in neither. The
  // toggled, released and release-completed pairs arrive in all four clicks, so listeners can rely
  // on them without toggle timelines.
  const Case cases[] = {
      {"OnlyPress",
       {{"Press", 18}},
       {"ButtonPressed(false,4)", "ButtonPressedOff(4)", "ButtonPressCompleted(false,4)",
        "ButtonPressOffCompleted(4)", "ButtonToggled(true,4)", "ButtonToggledOn(4)", "ButtonReleased(true,4)",
        "ButtonReleasedOn(4)", "ButtonReleaseCompleted(true,4)", "ButtonReleaseOnCompleted(4)"},
       {"ButtonPressed(true,4)", "ButtonPressedOn(4)", "ButtonToggled(false,4)", "ButtonToggledOff(4)",
        "ButtonReleased(false,4)", "ButtonReleasedOff(4)", "ButtonReleaseCompleted(false,4)",
        "ButtonReleaseOffCompleted(4)"}},
      {"None",
       {},
       {"ButtonPressed(false,4)", "ButtonPressedOff(4)", "ButtonToggled(true,4)", "ButtonToggledOn(4)",
        "ButtonReleased(true,4)", "ButtonReleasedOn(4)", "ButtonReleaseCompleted(true,4)",
        "ButtonReleaseOnCompleted(4)"},
       {"ButtonPressed(true,4)", "ButtonPressedOn(4)", "ButtonToggled(false,4)", "ButtonToggledOff(4)",
        "ButtonReleased(false,4)", "ButtonReleasedOff(4)", "ButtonReleaseCompleted(false,4)",
        "ButtonReleaseOffCompleted(4)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<CVUToggleButtonView> t = Toggle(c.name, c.markers);
    // A press while on finds no Press-Checked: no press-completed pair.
    Send(t.get(), VU_ACTION_DOWN);
    Settle();
    Send(t.get(), VU_ACTION_UP);
    Settle();
    EXPECT_EQ(c.onClick, rec.Take());
    Send(t.get(), VU_ACTION_DOWN);
    Settle();
    Send(t.get(), VU_ACTION_UP);
    Settle();
    EXPECT_EQ(c.offClick, rec.Take());
  }
}

// SetState differs from toggling an already disabled button: Toggle-On does play here although the
// button ends up disabled. The order matters, because starting Toggle-On is what pushes Disable to
// its end; the other way round, Disable would be the later start. No signals are emitted.
TEST_F(ToggleButton, SetStateRunsTheEnablePartFirstAndAnimatesWhileDisabled) {
  std::unique_ptr<CVUToggleButtonView> t = Toggle("Both", kToggle);
  CVUAbstractTimeline* disable = Line(t.get(), CVUMarkerData::MARKER_DISABLE);
  CVUAbstractTimeline* toggleOn = Line(t.get(), CVUMarkerData::MARKER_TOGGLE_ON);
  t->SetState(CVUAbstractButtonView::DISABLED, CVUToggleButtonView::TOGGLED_ON);
  EXPECT_FALSE(t->IsEnabled());
  EXPECT_TRUE(t->IsToggledOn());
  // Disable was started, then finished by Toggle-On's start.
  EXPECT_FLOAT_EQ(1.0f, disable->GetTimeAsPercentage());
  EXPECT_FALSE(CVUAbstractButtonView::IsPlaying(disable));
  EXPECT_TRUE(CVUAbstractButtonView::IsPlaying(toggleOn));
  EXPECT_FALSE(t->IsFocusable());
  Settle();
  EXPECT_TRUE(rec.Take().empty());
}

// While on, focus-in picks FocusIn-Checked over FocusIn. The set has no checked counterpart for
// focus-out, so FocusOut plays instead, and the checked focus-in timeline must no longer be
// playing then.
TEST_F(ToggleButton, FocusWhileOnPlaysTheCheckedFocusTimelines) {
  // Copies the shared constant set, so the added focus markers affect this case alone.
  Markers markers = kToggle;
  markers.push_back({"FocusIn", 21});
  markers.push_back({"FocusOut", 22});
  markers.push_back({"FocusIn-Checked", 33});
  std::unique_ptr<CVUToggleButtonView> t = Toggle("Focus", markers);
  EXPECT_TRUE(t->IsFocusable());
  t->SetToggled(true);
  CVUFocusEvent in(VU_FOCUS_IN);
  EXPECT_TRUE(t->HandleEvent(CVUSharedPtr<CVUEventDispatcher>(), &in));
  EXPECT_TRUE(CVUAbstractButtonView::IsPlaying(Line(t.get(), CVUMarkerData::MARKER_FOCUS_IN_CHECKED)));
  EXPECT_FALSE(CVUAbstractButtonView::IsPlaying(t->GetFocusInTimeline()));
  CVUFocusEvent out(VU_FOCUS_OUT);
  EXPECT_TRUE(t->HandleEvent(CVUSharedPtr<CVUEventDispatcher>(), &out));
  EXPECT_TRUE(CVUAbstractButtonView::IsPlaying(t->GetFocusOutTimeline()));
  EXPECT_FALSE(CVUAbstractButtonView::IsPlaying(Line(t.get(), CVUMarkerData::MARKER_FOCUS_IN_CHECKED)));

  // Without focus timelines the event goes on to the base and the view.
  std::unique_ptr<CVUToggleButtonView> plain = Toggle("Both", kToggle);
  plain->SetToggled(true);
  EXPECT_FALSE(plain->IsFocusable());
  CVUFocusEvent in2(VU_FOCUS_IN);
  // Returns false because nothing in this button handles the focus event, even though the button
  // is on.
  EXPECT_FALSE(plain->HandleEvent(CVUSharedPtr<CVUEventDispatcher>(), &in2));
}

}  // namespace
