// The radio group: one selected toggle child, on and disabled, the others off
// and enabled; selection by click and by name; children of other kinds and
// duplicate names.

#include <gtest/gtest.h>

#include "ButtonTestSupport.h"
#include "animation/VuAbstractTimeline.h"
#include "view/VuPushButtonView.h"
#include "view/VuRadioGroupView.h"
#include "view/VuToggleButtonView.h"

namespace {

using Names = std::vector<std::string>;

class RadioGroup : public buttontest::ButtonFixture {
 protected:
  // A group of the named toggles with a push button between the first two.
  void MakeGroup(const std::vector<std::string>& names) {
    group = Build<CVURadioGroupView>(Template("Group", viewtest::Composition("Group", 600, 100)));
    group->SetSceneManager(&manager);
    aefilter::AETimeline timeline = buttontest::Markers(
        {{"Toggle-On", 20}, {"Toggle-Off", 26}, {"Disable", 17}, {"Disable-Checked", 16}});
    CVUSharedPtr<CVUAssetViewTemplate> asset =
        Template("Radio", viewtest::Composition("Radio", 200, 100), &timeline);
    for (size_t i = 0; i < names.size(); ++i) {
      CVUToggleButtonView* t = Build<CVUToggleButtonView>(asset).release();
      t->SetName(CVUString(names[i].c_str()));
      t->SetSceneManager(&manager);
      group->AddChild(t);
      toggles.push_back(t);
      if (i == 0) {
        other = Build<CVUPushButtonView>(asset).release();
        other->SetName("Radio");
        other->SetSceneManager(&manager);
        group->AddChild(other);
      }
    }
    ASSERT_TRUE(group->Init());
    group->ButtonSelected.Connect(rec, &buttontest::SignalRecorder::Selected);
    for (CVUToggleButtonView* t : toggles) {
      t->ButtonToggled.Connect(rec, &buttontest::SignalRecorder::Toggled);
      t->ButtonToggledOn.Connect(rec, &buttontest::SignalRecorder::ToggledOn);
    }
  }
  // Each toggle as "on/off,enabled/disabled".
  Names States() const {
    Names out;
    for (CVUToggleButtonView* t : toggles) {
      out.push_back(std::string(t->IsToggledOn() ? "on" : "off") + (t->IsEnabled() ? ",enabled" : ",disabled"));
    }
    return out;
  }
  void Click(CVUSceneView* v) {
    Send(v, VU_ACTION_DOWN);
    Send(v, VU_ACTION_UP);
  }

  std::unique_ptr<CVURadioGroupView> group;
  std::vector<CVUToggleButtonView*> toggles;
  CVUPushButtonView* other = nullptr;
  buttontest::SignalRecorder rec;
};

TEST_F(RadioGroup, ClickSelectsOneAndReleasesTheOthers) {
  MakeGroup({"A", "B", "C"});
  EXPECT_EQ(toggles[1]->GetID(), toggles[1]->GetButtonID());
  EXPECT_EQ(-1, other->GetButtonID());
  Click(toggles[1]);
  const std::string b = std::to_string(toggles[1]->GetID());
  // The group's walk runs inside the child's first toggle signal (the group
  // was connected first), before the child's remaining signals.
  EXPECT_EQ((Names{"ButtonSelected(B)", "ButtonToggled(true," + b + ")", "ButtonToggledOn(" + b + ")"}), rec.Take());
  EXPECT_EQ((Names{"off,enabled", "on,disabled", "off,enabled"}), States());
  // The child's own toggle animation plays last, after its Disable-Checked.
  EXPECT_TRUE(CVUAbstractButtonView::IsPlaying(toggles[1]->GetTimeline(CVUMarkerData::MARKER_TOGGLE_ON)));
  EXPECT_FALSE(CVUAbstractButtonView::IsPlaying(toggles[1]->GetTimeline(CVUMarkerData::MARKER_DISABLE_CHECKED)));
  Settle();

  // The selected button ignores clicks; another takes over silently for the old one.
  Click(toggles[1]);
  EXPECT_TRUE(rec.Take().empty());
  Click(toggles[2]);
  const std::string c = std::to_string(toggles[2]->GetID());
  EXPECT_EQ((Names{"ButtonSelected(C)", "ButtonToggled(true," + c + ")", "ButtonToggledOn(" + c + ")"}), rec.Take());
  EXPECT_EQ((Names{"off,enabled", "off,enabled", "on,disabled"}), States());
  EXPECT_TRUE(other->IsEnabled());
}

TEST_F(RadioGroup, SelectionByName) {
  MakeGroup({"A", "Twin", "Twin"});
  group->SelectButton("nope");
  group->SelectButton("Radio");  // the push button's name
  EXPECT_TRUE(rec.Take().empty());
  EXPECT_EQ((Names{"off,enabled", "off,enabled", "off,enabled"}), States());

  group->SelectButton("Twin");
  EXPECT_EQ((Names{"ButtonSelected(Twin)"}), rec.Take());
  EXPECT_EQ((Names{"off,enabled", "on,disabled", "off,enabled"}), States());
  // Selecting it again changes nothing but reports it again.
  group->SelectButton("Twin");
  EXPECT_EQ((Names{"ButtonSelected(Twin)"}), rec.Take());

  // Turning the selection off programmatically selects no other.
  toggles[1]->SetState(CVUAbstractButtonView::ENABLED, CVUToggleButtonView::TOGGLED_OFF);
  EXPECT_TRUE(rec.Take().empty());
  EXPECT_EQ((Names{"off,enabled", "off,enabled", "off,enabled"}), States());
}

TEST_F(RadioGroup, AnIdChangedToAnothersMakesBothMatch) {
  MakeGroup({"A", "B", "C"});
  toggles[2]->SetButtonID(toggles[0]->GetButtonID());
  group->SelectButton("A");
  EXPECT_EQ((Names{"ButtonSelected(A)", "ButtonSelected(C)"}), rec.Take());
  EXPECT_EQ((Names{"on,disabled", "off,enabled", "on,disabled"}), States());
}

TEST_F(RadioGroup, RegisteredAndCreatableByName) {
  CVUSceneView::RegisterAllViews();
  for (const char* name : {"CVURadioGroupView", "CVUToggleButtonView"}) {
    std::unique_ptr<CVUSceneView> v(VuRTTINew<CVUSceneView>(CVUString(name)));
    EXPECT_NE(nullptr, v) << name;
  }
}

}  // namespace
