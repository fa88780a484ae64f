// Calls that an application makes from inside the controls' own slots: the
// toggle controller, the radio group, the toggle button, the text field and
// the activity indicator. Each call takes
// effect, whatever the interrupted call still had to do is dropped, nothing of
// a deleted control is touched, and the signals that follow agree with the
// state the slot left. Each row runs in a process of its own.

#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ButtonTestSupport.h"
#include "TextEditTestSupport.h"
#include "animation/VuTimeline.h"
#include "animation/VuTimelineBackingStore.h"
#include "support/VuTestOwnProcess.h"
#include "support/VuTestSlotCalls.h"
#include "view/VuActivityIndicatorView.h"
#include "view/VuAnimationToggleController.h"
#include "view/VuRadioGroupView.h"
#include "view/VuTextEditView.h"
#include "view/VuToggleButtonView.h"

namespace controlslots {

using Events = std::vector<std::string>;
typedef CVUAnimationToggleController Controller;

// A call made once, from the first emission of one signal.
struct SlotRow {
  // "controller", "controller with an ON timeline", "controller with timelines"
  // (ON and OFF), "radio group", "toggle",
  // "text edit", "indicator", "indicator with In"
  const char* control;
  const char* drive;    // what the test does to make the control emit
  const char* signal;
  const char* call;
  Events after;         // the events from the call on
  const char* state;    // "deleted" when the call deletes the control
};

std::ostream& operator<<(std::ostream& out, const SlotRow& row) {
  return VuPrintSlotRow(out, {row.control}, row.call, row.signal);
}

// One opacity track of 1000 ms for the controller's timelines.
CVUSharedPtr<CVUTimelineBackingStore> Store() {
  CVUSharedPtr<CVUTimelineBackingStore> store(new CVUTimelineBackingStore());
  CVUTimelineTrack* track = store->AddTrack(0, CVUTimelineTrack::ATTRIBUTE_OPACITY, CVUString("layer"));
  CVUTimelineKeyTime::KEYTIME_SETUP setup;
  setup.value = CVUVariant(0.0f);
  setup.duration = 0;
  track->AddKeytime(&setup);
  setup.value = CVUVariant(1.0f);
  setup.duration = 1000;
  track->AddKeytime(&setup);
  store->Finalize();
  return store;
}

const char* Name(Controller::STATE state) { return state == Controller::ON ? "ON" : "OFF"; }

class ControlSlotCalls : public buttontest::ButtonFixture, public testing::WithParamInterface<SlotRow> {
 protected:
  // Logs every signal by name and arguments, and makes the row's call on the
  // first emission of its signal.
  class Hook : public CVUSignalHandler {
   public:
    explicit Hook(ControlSlotCalls* test) : m_pTest(test) {}
    void State(Controller::STATE s) { m_pTest->Reached(std::string("StateChanged(") + Name(s) + ")"); }
    void Ended(Controller::STATE s) { m_pTest->Reached(std::string("AnimationEnded(") + Name(s) + ")"); }
    void Selected(const CVUString& name) { m_pTest->Reached("ButtonSelected(" + std::string(name.GetData()) + ")"); }
    void Pressed(bool on, int id) { m_pTest->Reached("ButtonPressed" + Args(on, id)); }
    void PressedOff(int id) { m_pTest->Reached("ButtonPressedOff(" + m_pTest->names[id] + ")"); }
    void Toggled(bool on, int id) { m_pTest->Reached("ButtonToggled" + Args(on, id)); }
    void ToggledOn(int id) { m_pTest->Reached("ButtonToggledOn(" + m_pTest->names[id] + ")"); }
    void ToggledOff(int id) { m_pTest->Reached("ButtonToggledOff(" + m_pTest->names[id] + ")"); }
    void Released(bool on, int id) { m_pTest->Reached("ButtonReleased" + Args(on, id)); }
    void ReleaseCompleted(bool on, int id) { m_pTest->Reached("ButtonReleaseCompleted" + Args(on, id)); }
    void Shown() { m_pTest->Reached("IndicatorShown"); }
    void Hidden() { m_pTest->Reached("IndicatorHidden"); }
    void Changed() { m_pTest->Reached("TextChanged"); }
    void Returned(CVUKeyboardInputMethod::Receiver*) { m_pTest->Reached("ReturnKeyPressed"); }

   private:
    std::string Args(bool on, int id) { return std::string("(") + (on ? "true," : "false,") + m_pTest->names[id] + ")"; }
    ControlSlotCalls* m_pTest;
  };

  // The indicator's loop restarts through the default dispatcher.
  ControlSlotCalls() : hook(this), dispatcher(new CVUEventDispatcher()) {
    CVUEventDispatcher::SetDefaultDispatcher(dispatcher);
  }
  ~ControlSlotCalls() override {
    dispatcher->ProcessAllEvents();
    CVUEventDispatcher::RemoveDefaultDispatcher();
  }

  void Reached(const std::string& signal) {
    events.push_back(signal);
    if (fired || signal != GetParam().signal) return;
    fired = true;
    events.push_back(std::string("=> ") + GetParam().call);
    call();
  }

  // Timelines: 0 none, 1 an ON timeline, 2 an ON and an OFF timeline.
  void MakeController(int timelines) {
    controller = new Controller();
    if (timelines > 0) {
      CVUSharedPtr<CVUTimelineBackingStore> store = Store();
      controller->SetTimelines(new CVUTimeline(store, 0, 1000),
                               timelines > 1 ? new CVUTimeline(store, 0, 1000) : nullptr,
                               Controller::CONTROLLER_OWNS);
    }
    controller->StateChanged.Connect(hook, &Hook::State);
    controller->AnimationEnded.Connect(hook, &Hook::Ended);
    const std::string what = GetParam().call;
    if (what == "delete")
      call = [this] {
        delete controller;
        controller = nullptr;
      };
    else if (what == "ToggleOff")
      call = [this] { controller->ToggleOff(); };
    else if (what == "ToggleOn")
      call = [this] { controller->ToggleOn(); };
  }

  void WatchToggle(CVUToggleButtonView* t) {
    names[t->GetButtonID()] = t->GetName().GetData();
    t->ButtonPressed.Connect(hook, &Hook::Pressed);
    t->ButtonPressedOff.Connect(hook, &Hook::PressedOff);
    t->ButtonToggled.Connect(hook, &Hook::Toggled);
    t->ButtonToggledOn.Connect(hook, &Hook::ToggledOn);
    t->ButtonToggledOff.Connect(hook, &Hook::ToggledOff);
    t->ButtonReleased.Connect(hook, &Hook::Released);
    t->ButtonReleaseCompleted.Connect(hook, &Hook::ReleaseCompleted);
  }

  // Toggles A, B and C in a group; the group listens to them first.
  void MakeGroup() {
    group = Build<CVURadioGroupView>(Template("Group", viewtest::Composition("Group", 600, 100))).release();
    group->SetSceneManager(&manager);
    aefilter::AETimeline timeline = buttontest::Markers({{"Toggle-On", 20}, {"Toggle-Off", 26}});
    CVUSharedPtr<CVUAssetViewTemplate> asset = Template("Radio", viewtest::Composition("Radio", 200, 100), &timeline);
    for (const char* name : {"A", "B", "C"}) {
      CVUToggleButtonView* t = Build<CVUToggleButtonView>(asset).release();
      t->SetName(name);
      t->SetSceneManager(&manager);
      group->AddChild(t);
      toggles.push_back(t);
    }
    ASSERT_TRUE(group->Init());
    group->ButtonSelected.Connect(hook, &Hook::Selected);
    for (CVUToggleButtonView* t : toggles) WatchToggle(t);
    const std::string what = GetParam().call;
    if (what == "delete")
      call = [this] {
        delete group;
        group = nullptr;
      };
    else if (what == "SelectButton(B)")
      call = [this] { group->SelectButton("B"); };
  }

  void MakeToggle() {
    toggle = Button<CVUToggleButtonView>("Toggle", {{"Press", 18}, {"Toggle-On", 20}, {"Toggle-Off", 26}}).release();
    toggle->SetName("T");
    toggle->SetButtonID(4);
    WatchToggle(toggle);
    const std::string what = GetParam().call;
    if (what == "delete")
      call = [this] {
        delete toggle;
        toggle = nullptr;
      };
    else if (what == "ToggleOff")
      call = [this] { toggle->ToggleOff(); };
    else if (what == "ToggleOn")
      call = [this] { toggle->ToggleOn(); };
  }

  // A field holding two lines, which takes a line break.
  void MakeEdit() {
    edit = Build<CVUTextEditView>(Template("Field", texteditest::Field(texteditest::FieldSpec()))).release();
    ASSERT_TRUE(edit->Init());
    edit->OnTextEntered("a\nb", 1);
    edit->TextChanged.Connect(hook, &Hook::Changed);
    edit->ReturnKeyPressed.Connect(hook, &Hook::Returned);
    const std::string what = GetParam().call;
    if (what == "SetValue(\"\")")
      call = [this] { edit->SetValue(""); };
  }

  // An indicator whose Loop fades layer 5 in over 500 ms; an In of 500 ms
  // when asked for.
  void MakeIndicator(bool in) {
    aefilter::AETimeline timeline;
    viewtest::AddFloatTrack(&timeline, aefilter::OPACITY, 5, "Layer5", {{0, 0}, {0.5f, 1}, {1, 0}, {1.5f, 1}});
    if (in) viewtest::AddMarker(&timeline, "In", 0, 0.5f);
    viewtest::AddMarker(&timeline, "Loop", 1.0f, 0.5f);
    indicator =
        Build<CVUActivityIndicatorView>(Template("Indicator", viewtest::Composition("Indicator"), &timeline)).release();
    indicator->SetSceneManager(&manager);
    spinner = viewtest::AddLayerNode(indicator, &manager, "Layer5", 5);
    ASSERT_TRUE(indicator->Init());
    indicator->IndicatorShown.Connect(hook, &Hook::Shown);
    indicator->IndicatorHidden.Connect(hook, &Hook::Hidden);
    const std::string what = GetParam().call;
    if (what == "delete")
      call = [this] {
        delete indicator;
        indicator = nullptr;
      };
    else if (what == "Stop")
      call = [this] { indicator->Stop(); };
  }

  static std::string Toggled(const CVUToggleButtonView* t) { return t->IsToggledOn() ? "on" : "off"; }

  // Runs the row; the events from the call on, and the state.
  void Run() {
    const SlotRow& row = GetParam();
    const std::string control = row.control;
    const std::string drive = row.drive;
    if (control.compare(0, 10, "controller") == 0) {
      MakeController(control == "controller" ? 0 : control == "controller with an ON timeline" ? 1 : 2);
      if (drive == "ToggleOff") controller->ResetToState(Controller::ON);
      if (drive == "ToggleOff") controller->ToggleOff();
      else controller->ToggleOn();
      // Long enough for a showing and a hiding animation in turn.
      for (int i = 0; i < 5; ++i) Frame(600);
      state = controller == nullptr ? "deleted" : Name(controller->GetState());
      delete controller;
    } else if (control == "radio group") {
      MakeGroup();
      CVUToggleButtonView* a = toggles[0];
      Send(a, VU_ACTION_DOWN);
      Send(a, VU_ACTION_UP);
      Settle();
      if (group == nullptr) {
        state = "deleted";
      } else {
        for (CVUToggleButtonView* t : toggles) state += std::string(t->GetName().GetData()) + ":" + Toggled(t) + " ";
        delete group;
      }
    } else if (control == "indicator" || control == "indicator with In") {
      MakeIndicator(control != "indicator");
      indicator->StartNow();
      // The loop's second half is under way unless the slot stopped it.
      for (int i = 0; i < 3; ++i) Frame(250);
      if (indicator == nullptr) {
        state = "deleted";
      } else {
        char opacity[16];
        std::snprintf(opacity, sizeof opacity, "%.2f", spinner->GetLocalOpacity());
        state = std::string(indicator->IsVisible() ? "shown" : "hidden") + ", opacity " + opacity;
        delete indicator;
      }
    } else if (control == "text edit") {
      MakeEdit();
      edit->OnTextEntered("\n", 1);
      state = "value \"" + std::string(edit->GetValue().GetData()) + "\"";
      delete edit;
    } else {
      MakeToggle();
      Send(toggle, VU_ACTION_DOWN);
      Settle();
      Send(toggle, VU_ACTION_UP);
      Settle();
      state = toggle == nullptr ? "deleted" : Toggled(toggle);
      delete toggle;
    }
  }

  Hook hook;
  CVUSharedPtr<CVUEventDispatcher> dispatcher;
  bool fired = false;
  Events events;
  std::function<void()> call;
  std::string state;
  std::map<int, std::string> names;
  Controller* controller = nullptr;
  CVURadioGroupView* group = nullptr;
  std::vector<CVUToggleButtonView*> toggles;
  CVUToggleButtonView* toggle = nullptr;
  CVUTextEditView* edit = nullptr;
  CVUActivityIndicatorView* indicator = nullptr;
  CVUSceneNode* spinner = nullptr;
};

TEST_P(ControlSlotCalls, TheCallStandsAndTheSignalsAfterItAgree) {
  VuRunInOwnProcess([this] {
    Run();
    const SlotRow& row = GetParam();
    EXPECT_EQ(row.after, VuEventsAfterCall(events));
    EXPECT_EQ(row.state, state);
    // The child's expectations print where the death test does not show them.
    if (HasFailure())
      std::fprintf(stderr, "events %s, state \"%s\"\n", testing::PrintToString(events).c_str(), state.c_str());
  });
}

const SlotRow kRows[] = {
    {"controller", "ToggleOn", "StateChanged(ON)", "delete", {"=> delete"}, "deleted"},
    {"controller", "ToggleOff", "StateChanged(OFF)", "delete", {"=> delete"}, "deleted"},
    {"controller with timelines", "ToggleOn", "StateChanged(ON)", "delete", {"=> delete"}, "deleted"},
    {"controller with timelines", "ToggleOff", "StateChanged(OFF)", "delete", {"=> delete"}, "deleted"},
    {"controller with timelines", "ToggleOn", "AnimationEnded(ON)", "delete", {"=> delete"}, "deleted"},
    {"controller", "ToggleOn", "StateChanged(ON)", "ToggleOff",
     {"=> ToggleOff", "StateChanged(OFF)", "AnimationEnded(OFF)"}, "OFF"},
    {"controller", "ToggleOn", "AnimationEnded(ON)", "ToggleOff",
     {"=> ToggleOff", "StateChanged(OFF)", "AnimationEnded(OFF)"}, "OFF"},
    {"controller with timelines", "ToggleOn", "StateChanged(ON)", "ToggleOff",
     {"=> ToggleOff", "StateChanged(OFF)", "AnimationEnded(OFF)"}, "OFF"},
    // The hiding animation runs to its end on the frame clock, on the OFF
    // timeline or on the ON timeline played back from its own end.
    {"controller with timelines", "ToggleOn", "AnimationEnded(ON)", "ToggleOff",
     {"=> ToggleOff", "StateChanged(OFF)", "AnimationEnded(OFF)"}, "OFF"},
    {"controller with an ON timeline", "ToggleOn", "AnimationEnded(ON)", "ToggleOff",
     {"=> ToggleOff", "StateChanged(OFF)", "AnimationEnded(OFF)"}, "OFF"},
    // The group's walk stops after the slot's own selection, and A's own
    // signals of the click it turned back end with the emission under way.
    {"radio group", "click A", "ButtonSelected(A)", "SelectButton(B)",
     {"=> SelectButton(B)", "ButtonSelected(B)", "ButtonToggled(true,A)"}, "A:off B:on C:off "},
    {"radio group", "click A", "ButtonSelected(A)", "delete", {"=> delete"}, "deleted"},
    {"toggle", "click", "ButtonToggled(true,T)", "ToggleOff", {"=> ToggleOff"}, "off"},
    {"toggle", "click", "ButtonPressed(false,T)", "ToggleOn", {"=> ToggleOn", "ButtonToggled(false,T)",
     "ButtonToggledOff(T)", "ButtonReleased(false,T)", "ButtonReleaseCompleted(false,T)"}, "off"},
    {"toggle", "click", "ButtonToggled(true,T)", "delete", {"=> delete"}, "deleted"},
    // Stopped as it shows: the loop never runs hidden.
    {"indicator", "StartNow", "IndicatorShown", "Stop", {"=> Stop", "IndicatorHidden"}, "hidden, opacity 0.00"},
    {"indicator", "StartNow", "IndicatorShown", "delete", {"=> delete"}, "deleted"},
    {"indicator with In", "StartNow", "IndicatorShown", "delete", {"=> delete"}, "deleted"},
    // A submit that empties the field: the line break stays out of it.
    {"text edit", "enter a line break", "ReturnKeyPressed", "SetValue(\"\")", {"=> SetValue(\"\")"}, "value \"\""},
};

INSTANTIATE_TEST_SUITE_P(Rows, ControlSlotCalls, testing::ValuesIn(kRows));

}  // namespace controlslots
