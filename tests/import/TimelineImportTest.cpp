// The timeline store built from exported tracks and markers, and its binding
// to the draw children of a node by layer id.

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "ViewTemplateTestSupport.h"
#include "support/VuTestLogCapture.h"
#include "support/VuTestStderrCapture.h"
#include "animation/VuTimeline.h"
#include "animation/VuTimelineBackingStore.h"
#include "import/AETrackWrapper.h"
#include "import/VuAEFilterUtilities.h"
#include "import/VuAESceneFilter.h"
#include "scenetree/VuSceneNode.h"

namespace {

using viewtest::AddFloatTrack;
using viewtest::AddMarker;

// Goes straight from the message to the store, so the tests that use it need no file on disk.
CVUSharedPtr<CVUTimelineBackingStore> Build(const aefilter::AETimeline& timeline) {
  return CVUAEFilterUtilities::CreateTimelineBackingStore(timeline);
}

TEST(TimelineImport, BindingMapsEachExportedBindingToTheNextAttribute) {
  // The loop relies on the exported bindings being consecutive from POSITION to CUSTOM. Each maps
  // to the attribute one higher, which leaves no attribute for BINDING_MAX: it gives
  // ATTRIBUTE_INVALID.
  for (int b = aefilter::POSITION; b <= aefilter::CUSTOM; ++b) {
    EXPECT_EQ(b + 1, AETrackWrapper::GetBinding(static_cast<aefilter::AEBinding>(b))) << b;
  }
  EXPECT_EQ(CVUTimelineTrack::ATTRIBUTE_INVALID, AETrackWrapper::GetBinding(aefilter::BINDING_MAX));
}

TEST(TimelineImport, TrackIdsSkipUnnamedAndEmptyCustomTracks) {
  aefilter::AETimeline timeline;
  // Of these four tracks two are dropped: the first for its empty name, although it has a key, and
  // the custom one for having no keys. A position track without keys is kept. The kept tracks are
  // numbered without gaps, so "Second" gets index 0 and "EmptyPosition" index 1.
  AddFloatTrack(&timeline, aefilter::OPACITY, 1, "", {{0, 1}});
  AddFloatTrack(&timeline, aefilter::OPACITY, 2, "Second", {{0, 1}});
  AddFloatTrack(&timeline, aefilter::CUSTOM, 3, "Custom", {});
  AddFloatTrack(&timeline, aefilter::POSITION, 4, "EmptyPosition", {});
  CVUSharedPtr<CVUTimelineBackingStore> store = Build(timeline);

  ASSERT_EQ(2u, store->GetTrackCount());
  ASSERT_NE(nullptr, store->GetTrack(0u));
  EXPECT_STREQ("Second", store->GetTrack(0u)->GetTargetName().GetData());
  EXPECT_EQ(2, store->GetTrack(0u)->GetTargetID());
  ASSERT_NE(nullptr, store->GetTrack(1u));
  EXPECT_STREQ("EmptyPosition", store->GetTrack(1u)->GetTargetName().GetData());
  EXPECT_EQ(0u, store->GetTrack(1u)->GetKeytimeCount());
}

TEST(TimelineImport, TimesTruncateToMillisecondsAndNegativeOrHugeTimesStayInRange) {
  aefilter::AETimeline timeline;
  // One thirtieth of a second is 33.3 ms and gives 33; two thirtieths are 66.7 ms and give 66,
  // where rounding would give 67.
  AddFloatTrack(&timeline, aefilter::OPACITY, 1, "Frames", {{1.0f / 30, 0}, {2.0f / 30, 1}, {1.001f, 2}});
  AddFloatTrack(&timeline, aefilter::OPACITY, 2, "Negative", {{-0.5f, 0}, {0.25f, 1}});
  // A key time that is not a number becomes 0, as a negative one does, and the key after it keeps
  // its own time of 100 ms.
  AddFloatTrack(&timeline, aefilter::OPACITY, 3, "NotANumber",
                {{std::numeric_limits<float>::quiet_NaN(), 0}, {0.1f, 1}});
  AddMarker(&timeline, "Half", 0.25f, 0.5f);
  // Start and duration are each raised to 0 on their own. The next marker, at 1e30 seconds, stops
  // at the largest 64-bit value instead of wrapping, and it does not lengthen the store, whose
  // total stays at the last key of "Frames", 1001 ms.
  AddMarker(&timeline, "Backwards", -1.0f, -2.0f);
  AddMarker(&timeline, "Huge", 1e30f, 0.0f);
  CVUSharedPtr<CVUTimelineBackingStore> store = Build(timeline);

  const CVUTimelineTrack* frames = store->GetTrack(0u);
  ASSERT_EQ(3u, frames->GetKeytimeCount());
  EXPECT_EQ(33u, frames->GetKeytime(0)->GetAbsoluteTime());
  EXPECT_EQ(66u, frames->GetKeytime(1)->GetAbsoluteTime());
  EXPECT_EQ(1001u, frames->GetKeytime(2)->GetAbsoluteTime());
  EXPECT_EQ(0u, store->GetTrack(1u)->GetKeytime(0)->GetAbsoluteTime());
  EXPECT_EQ(250u, store->GetTrack(1u)->GetKeytime(1)->GetAbsoluteTime());
  EXPECT_EQ(0u, store->GetTrack(2u)->GetKeytime(0)->GetAbsoluteTime());
  EXPECT_EQ(100u, store->GetTrack(2u)->GetKeytime(1)->GetAbsoluteTime());

  EXPECT_EQ(250u, store->GetMarkerData("Half")->GetStartTime());
  EXPECT_EQ(500u, store->GetMarkerData("Half")->GetDuration());
  EXPECT_EQ(0u, store->GetMarkerData("Backwards")->GetStartTime());
  EXPECT_EQ(0u, store->GetMarkerData("Backwards")->GetDuration());
  EXPECT_EQ(std::numeric_limits<VU_UINT64>::max(), store->GetMarkerData("Huge")->GetStartTime());
  // Finalized to the longest track.
  EXPECT_EQ(1001u, store->GetTotalTime());
}

TEST(TimelineImport, BezierKeysTakeTheObsoleteEaseOrOneEasePerEntry) {
  aefilter::AETimeline timeline;
  aefilter::AETrack* track = AddFloatTrack(&timeline, aefilter::OPACITY, 1, "Eased", {{0, 0}, {1, 1}});
  for (int k = 0; k < 2; ++k) {
    aefilter::AEKeytime* key = track->mutable_keytimes(k);
    key->set_inttype(aefilter::AE_INTERP_BEZIER);
    // Each value grows with the entry, so a mixed-up index would show: entry 2 has speed in 1 + 2
    // = 3 and influence out 20 + 2 = 22, the numbers checked on the second key.
    for (int e = 0; e < 3; ++e) {
      aefilter::AEKeytimeEase* ease = key->add_easevalues();
      ease->set_speedin(1 + e);
      ease->set_influencein(10 + e);
      ease->set_speedout(2 + e);
      ease->set_influenceout(20 + e);
    }
  }
  // Only the first key also carries the obsolete fields. They take precedence over its three
  // entries and leave it with a single ease, while the second key keeps all three.
  aefilter::AEKeytime* obsolete = track->mutable_keytimes(0);
  obsolete->set_obsoletespeedin(5);
  obsolete->set_obsoleteinfluencein(50);
  obsolete->set_obsoletespeedout(6);
  obsolete->set_obsoleteinfluenceout(60);
  CVUSharedPtr<CVUTimelineBackingStore> store = Build(timeline);

  const CVUTimelineKeyTime* first = store->GetTrack(0u)->GetKeytime(0);
  EXPECT_EQ(CVUTimelineKeyTime::INTERPOLATION_BEZIER, first->GetInterpolationType());
  ASSERT_EQ(1u, first->GetEaseDimensionCount());
  EXPECT_FLOAT_EQ(5, first->GetEase(0)->speedIn);
  EXPECT_FLOAT_EQ(50, first->GetEase(0)->influenceIn);
  EXPECT_FLOAT_EQ(6, first->GetEase(0)->speedOut);
  EXPECT_FLOAT_EQ(60, first->GetEase(0)->influenceOut);
  const CVUTimelineKeyTime* second = store->GetTrack(0u)->GetKeytime(1);
  ASSERT_EQ(3u, second->GetEaseDimensionCount());
  EXPECT_FLOAT_EQ(3, second->GetEase(2)->speedIn);
  EXPECT_FLOAT_EQ(22, second->GetEase(2)->influenceOut);
}

TEST(TimelineImport, KeyValuesFollowTheirDataType) {
  aefilter::AETimeline timeline;
  aefilter::AETrack* track = AddFloatTrack(&timeline, aefilter::ORIENTATION, 1, "Turn", {{0, 0}});
  aefilter::AEKeytime* key = track->mutable_keytimes(0);
  // With this data type the three floats are read as angles in degrees: 90 about z gives a
  // quaternion whose w and z are cos 45 = sin 45 = 0.7071.
  key->set_datatype(aefilter::AE_QUATERNION_DATA);
  key->set_fvalue1(0);
  key->set_fvalue2(0);
  key->set_fvalue3(90);
  // This track has the same layer id and name as the one above and differs only in its binding,
  // yet it is not merged with it: it is stored as track 1.
  aefilter::AETrack* hold = AddFloatTrack(&timeline, aefilter::IS_VISIBLE, 1, "Turn", {{0, 0}});
  hold->mutable_keytimes(0)->set_datatype(aefilter::AE_INT_DATA);
  hold->mutable_keytimes(0)->set_ivalue1(1);
  hold->mutable_keytimes(0)->set_inttype(aefilter::AE_INTERP_HOLD);
  CVUSharedPtr<CVUTimelineBackingStore> store = Build(timeline);

  const glm::quat q = store->GetTrack(0u)->GetKeytime(0)->GetKeyValue().GetAsQuaternion();
  EXPECT_NEAR(0.7071f, q.w, 1e-4f);
  EXPECT_NEAR(0.7071f, q.z, 1e-4f);
  EXPECT_NEAR(0.0f, q.x, 1e-6f);
  EXPECT_NEAR(0.0f, q.y, 1e-6f);
  const CVUTimelineKeyTime* visible = store->GetTrack(1u)->GetKeytime(0);
  EXPECT_EQ(CVUTimelineKeyTime::INTERPOLATION_HOLD, visible->GetInterpolationType());
  EXPECT_EQ(1, visible->GetKeyValue().GetAsInt());
}

TEST(TimelineImport, MarkersWithAnIdTakeTheTableName) {
  aefilter::AETimeline timeline;
  AddFloatTrack(&timeline, aefilter::OPACITY, 1, "Layer", {{0, 0}, {1, 1}});
  // Id 21 is looked up in the marker table, whose name "FocusIn" replaces the written one, so the
  // store no longer knows "Whatever". The marker added without an id keeps its own name.
  AddMarker(&timeline, "Whatever", 0, 0.5f, 21);
  aefilter::AEMarker* named = AddMarker(&timeline, "Custom", 0.5f, 0.5f);
  // A selection names a track by layer id and exported binding; the import turns the binding into
  // the timeline's attribute, so it compares equal to a TRACK_IDENTIFIER.
  aefilter::AETrackIdentifier* selection = named->add_tracksselection();
  selection->set_targetid(1);
  selection->set_binding(aefilter::OPACITY);
  CVUSharedPtr<CVUTimelineBackingStore> store = Build(timeline);

  EXPECT_EQ(nullptr, store->GetMarkerData("Whatever"));
  ASSERT_NE(nullptr, store->GetMarkerData("FocusIn"));
  EXPECT_EQ(CVUMarkerData::MARKER_FOCUS_IN, store->GetMarkerData("FocusIn")->GetID());
  const CVUMarkerData* custom = store->GetMarkerData("Custom");
  ASSERT_NE(nullptr, custom);
  ASSERT_EQ(1u, custom->GetTrackSelections().size());
  EXPECT_TRUE(CVUTimelineTrack::TRACK_IDENTIFIER(1, CVUTimelineTrack::ATTRIBUTE_OPACITY) ==
              custom->GetTrackSelections()[0]);
}

TEST(TimelineImport, SetupBindsOnlyDirectDrawChildrenWithTheTracksLayerId) {
  CVUTestEngine engine(true);
  aefilter::AETimeline timeline;
  AddFloatTrack(&timeline, aefilter::OPACITY, 1, "Present", {{0, 0.25f}, {1, 1}});
  AddFloatTrack(&timeline, aefilter::OPACITY, 2, "Missing", {{0, 0.25f}, {1, 1}});
  AddFloatTrack(&timeline, aefilter::OPACITY, 3, "Grandchild", {{0, 0.25f}, {1, 1}});
  CVUSharedPtr<CVUTimelineBackingStore> store = Build(timeline);

  // The root has the nodes 1 and 9 as direct children, and node 3 hangs below 9. The tracks name
  // 1, 2 and 3, so one finds a direct child, one finds nothing and one matches only a deeper node.
  CVUSceneNode root;
  CVUSceneNode* present = new CVUSceneNode();
  present->SetID(1);
  CVUSceneNode* holder = new CVUSceneNode();
  holder->SetID(9);
  CVUSceneNode* grandchild = new CVUSceneNode();
  grandchild->SetID(3);
  root.AddChild(present);
  root.AddChild(holder);
  holder->AddChild(grandchild);

  std::unique_ptr<CVUTimeline> bound(store->CreateTimeline());
  CVUAEFilterUtilities::SetupTimeline(bound.get(), store, &root);
  // Seeking to the start applies the first key of the bound tracks, 0.25. An opacity still at 1
  // therefore shows that no track was bound to that node.
  bound->SeekToPercentage(0.0f);
  EXPECT_FLOAT_EQ(0.25f, present->GetLocalOpacity());
  EXPECT_FLOAT_EQ(1.0f, grandchild->GetLocalOpacity());
  EXPECT_FLOAT_EQ(1.0f, holder->GetLocalOpacity());
}

TEST(TimelineImport, EmptyFileGivesAnEmptyStoreAndAMissingFileOnlyTheReadersOutput) {
  layouttest::ScratchDir dir;
  const std::string empty = (dir / "Empty.timeline").string();
  // The file holds an empty message, which is valid input: the import gives a store with no tracks
  // or markers, not null.
  layouttest::WriteFile(empty, viewtest::TimelineFile(""));
  CVUSharedPtr<CVUTimelineBackingStore> store =
      CVUAESceneFilter::ImportTimelineBackingStoreFromPath(CVUString(empty.c_str()));
  ASSERT_TRUE(store);
  EXPECT_EQ(0u, store->GetTrackCount());
  EXPECT_EQ(0u, store->GetMarkerCount());

  // Both captures begin after the import of the empty file, so they cover the missing file alone.
  // That import returns null and leaves the log and the error stream empty.
  CVUTestLogCapture log;
  CVUTestStderrCapture err;
  CVUSceneNode node;
  const std::string missing = (dir / "Missing.timeline").string();
  EXPECT_EQ(nullptr, CVUAESceneFilter::ImportTimelineFromPath(&node, CVUString(missing.c_str())));
  EXPECT_TRUE(log.Lines().empty());
  EXPECT_EQ("", err.Finish());
}

}  // namespace
