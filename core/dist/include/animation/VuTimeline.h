#ifndef VUTIMELINE_H
#define VUTIMELINE_H

#include <vector>

#include "animation/VuAbstractTimeline.h"
#include "animation/VuMarkerData.h"
#include "animation/VuTimelineTrack.h"
#include "animation/VuVariant.h"
#include "smartptr/VuSharedPtr.h"
#include "thread/VuThread.h"
#include "utility/VuString.h"
#include "utility/VuTypes.h"

class CVUSceneNode;
class CVUTimelineBackingStore;
class CVUTimelinePriv;

// The key-framed timeline: plays a fixed range of a shared backing store over
// scene nodes. Each frame it reads every bound track at the current time,
// rebases the value when the track was given a source or target value, and
// writes it into the track's node through the node's proxy, so a destroyed
// node is skipped. The store outlives every timeline made from it. Main
// thread only; no locks.
//
// Finish writes the values at the end of the play direction and completes,
// playing or not; so does a seek onto that end. A continue at the end
// completes again with the next frame.
//
// Entries are made for the store's track ids 0 up to its track count, in id
// order; a marker's track selection may leave some out. A track id below is
// the store's id of a track, an index is a position among this timeline's
// entries.
class CVUTimeline : public CVUAbstractTimeline
{
public:
    // The whole store: 0 up to its total time.
    explicit CVUTimeline(CVUSharedPtr<CVUTimelineBackingStore> store);
    // start up to start + length, every track.
    CVUTimeline(CVUSharedPtr<CVUTimelineBackingStore> store, unsigned long long start, unsigned long long length);
    // The marker's range and the tracks it selects (all when it selects none).
    // The marker must not be null.
    CVUTimeline(CVUSharedPtr<CVUTimelineBackingStore> store, CVUMarkerData* marker);
    virtual ~CVUTimeline();

    VU_UINT32 GetTrackCount() const;
    // The track of the entry at that index, or null.
    CVUTimelineTrack* GetTimelineTrack(unsigned int index);

    // Binds the entry of that track id to the node; null unbinds it.
    void SetTrackTargetNode(unsigned int trackID, CVUSceneNode* node);
    // Recorded only; never called.
    void SetTrackListener(unsigned int trackID, CVUThread::Listener* listener);
    // Where the entry's motion starts or ends; an invalid value removes it.
    void SetTrackSource(unsigned int trackID, const CVUVariant& value);
    void SetTrackTarget(unsigned int trackID, const CVUVariant& value);
    // The same for every entry bound to the node whose track has the attribute.
    void SetTrackSource(CVUSceneNode* node, CVUTimelineTrack::ATTRIBUTE_TYPE attribute, const CVUVariant& value);
    void SetTrackTarget(CVUSceneNode* node, CVUTimelineTrack::ATTRIBUTE_TYPE attribute, const CVUVariant& value);
    // Removes the first entry of that track id; the store keeps the track.
    void DeleteTrack(unsigned int trackID);
    bool TrackTargetNameExists(const CVUString& name) const;
    // Binds every entry whose track targets name to the node (unbinds them for
    // a null node); with unmapOthers every other entry is unbound. True when
    // some entry matched.
    bool RemapTrackAttributes(const CVUString& name, CVUSceneNode* node, bool unmapOthers);
    void UnmapAllTracks();
    // The nodes of the bound visibility entries, in entry order (null for a
    // node that is gone).
    void GetOrderedTrackTargets(std::vector<CVUSceneNode*>* nodes) const;

private:
    CVUTimelinePriv* Priv() const;
};

#endif
