/*
 * Builds a timeline over a backing store and passes its track calls on to a CVUTimelinePriv. Each
 * constructor works out a start and an end time, hands them to the base inside a new
 * CVUTimelinePriv, and then calls Init on it with the store and the marker, if there is one. After
 * that the object adds no state or checks of its own here: track numbers, nodes and values go
 * through Priv() as they came.
 */
#include "animation/VuTimeline.h"

#include <limits>

#include "animation/VuTimelinePriv.h"
#include "animation/VuTimelineBackingStore.h"

namespace
{
VU_UINT64 TotalTimeOf(const CVUSharedPtr<CVUTimelineBackingStore>& store)
{
    // A null store counts as length 0, so the timeline gets the empty range 0 to 0.
    return store ? store->GetTotalTime() : 0;
}

// start + length, saturated: a range never ends before it starts.
VU_UINT64 EndOf(VU_UINT64 start, VU_UINT64 length)
{
    // Tested by subtraction because the sum itself could wrap: start 10 with the largest length
    // gives the maximum, not 9.
    return length > std::numeric_limits<VU_UINT64>::max() - start ? std::numeric_limits<VU_UINT64>::max()
                                                                    : start + length;
}
}  // namespace

CVUTimeline::CVUTimeline(CVUSharedPtr<CVUTimelineBackingStore> store)
    : CVUAbstractTimeline(new CVUTimelinePriv(0, TotalTimeOf(store)))
{
    Priv()->Init(store, nullptr);
}

CVUTimeline::CVUTimeline(CVUSharedPtr<CVUTimelineBackingStore> store, unsigned long long start,
                         unsigned long long length)
    : CVUAbstractTimeline(new CVUTimelinePriv(start, EndOf(start, length)))
{
    // The range is not cut to the store's total here: start 500 and length 200 give 500 to 700
    // even if the store ends at 600.
    Priv()->Init(store, nullptr);
}

// A null marker gives the range 0 to 0, not the whole store.
CVUTimeline::CVUTimeline(CVUSharedPtr<CVUTimelineBackingStore> store, CVUMarkerData* marker)
    : CVUAbstractTimeline(new CVUTimelinePriv(marker != nullptr ? marker->GetStartTime() : 0,
                                              marker != nullptr ? EndOf(marker->GetStartTime(), marker->GetDuration())
                                                                : 0))
{
    Priv()->Init(store, marker);
}

CVUTimeline::~CVUTimeline() {}

CVUTimelinePriv* CVUTimeline::Priv() const
{
    // The unchecked cast holds because every constructor here gives the base a CVUTimelinePriv; a
    // new constructor must do the same.
    return static_cast<CVUTimelinePriv*>(m_pPriv);
}

VU_UINT32 CVUTimeline::GetTrackCount() const
{
    return Priv()->GetTrackCount();
}

CVUTimelineTrack* CVUTimeline::GetTimelineTrack(unsigned int index)
{
    return Priv()->GetTimelineTrack(index);
}

void CVUTimeline::SetTrackTargetNode(unsigned int trackID, CVUSceneNode* node)
{
    Priv()->SetTrackTargetNode(trackID, node);
}

void CVUTimeline::SetTrackListener(unsigned int trackID, CVUThread::Listener* listener)
{
    Priv()->SetTrackListener(trackID, listener);
}

void CVUTimeline::SetTrackSource(unsigned int trackID, const CVUVariant& value)
{
    Priv()->SetTrackSource(trackID, value);
}

void CVUTimeline::SetTrackTarget(unsigned int trackID, const CVUVariant& value)
{
    Priv()->SetTrackTarget(trackID, value);
}

void CVUTimeline::SetTrackSource(CVUSceneNode* node, CVUTimelineTrack::ATTRIBUTE_TYPE attribute,
                                 const CVUVariant& value)
{
    Priv()->SetTrackSource(node, attribute, value);
}

void CVUTimeline::SetTrackTarget(CVUSceneNode* node, CVUTimelineTrack::ATTRIBUTE_TYPE attribute,
                                 const CVUVariant& value)
{
    Priv()->SetTrackTarget(node, attribute, value);
}

void CVUTimeline::DeleteTrack(unsigned int trackID)
{
    Priv()->DeleteTrack(trackID);
}

bool CVUTimeline::TrackTargetNameExists(const CVUString& name) const
{
    return Priv()->TrackTargetNameExists(name);
}

bool CVUTimeline::RemapTrackAttributes(const CVUString& name, CVUSceneNode* node, bool unmapOthers)
{
    return Priv()->RemapTrackAttributes(name, node, unmapOthers);
}

void CVUTimeline::UnmapAllTracks()
{
    Priv()->UnmapAllTracks();
}

void CVUTimeline::GetOrderedTrackTargets(std::vector<CVUSceneNode*>* nodes) const
{
    Priv()->GetOrderedTrackTargets(nodes);
}
