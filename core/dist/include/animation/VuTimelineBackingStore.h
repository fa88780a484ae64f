#ifndef VUTIMELINEBACKINGSTORE_H
#define VUTIMELINEBACKINGSTORE_H

#include "animation/VuMarkerData.h"
#include "animation/VuTimelineTrack.h"
#include "smartptr/VuEnableSharedFromThis.h"
#include "utility/VuString.h"
#include "utility/VuTypes.h"

class CVUTimeline;
class CVUTimelineBackingStorePriv;

// The animation data of one ".timeline" file: its tracks and markers. Built
// once (tracks with their key times, then markers, then Finalize) and then
// only read, it is the shared source of any number of timelines, each of
// which keeps a shared reference to it. A store is always owned by a
// CVUSharedPtr from its creation on. It owns its tracks and markers.
class CVUTimelineBackingStore : public CVUEnableSharedFromThis<CVUTimelineBackingStore>
{
public:
    CVUTimelineBackingStore();
    virtual ~CVUTimelineBackingStore();

    // A new empty track, or null (with an error line) when a track with that
    // id exists. The caller fills it through the returned pointer.
    CVUTimelineTrack* AddTrack(VU_UINT32 trackID, CVUTimelineTrack::ATTRIBUTE_TYPE attribute,
                               const CVUString& targetName);
    // A marker named name, with id 0.
    void AddMarker(const CVUString& name, VU_UINT64 startTime, VU_UINT64 duration,
                   const CVUMarkerData::TrackSelections& selections);
    // A marker with that id and the id's table name (empty for an unknown id).
    void AddMarker(CVUMarkerData::MARKER_ID id, VU_UINT64 startTime, VU_UINT64 duration,
                   const CVUMarkerData::TrackSelections& selections);
    // The total time becomes the longest track's; without tracks it stays.
    void Finalize();

    // Milliseconds.
    virtual VU_UINT64 GetTotalTime() const;

    VU_UINT32 GetTrackCount() const;
    // The track with that id, or null.
    CVUTimelineTrack* GetTrack(VU_UINT32 trackID);
    // The first track with that attribute and target name, or null.
    CVUTimelineTrack* GetTrack(CVUTimelineTrack::ATTRIBUTE_TYPE attribute, const CVUString& targetName);

    VU_UINT32 GetMarkerCount() const;
    // The first marker with that name, or null.
    CVUMarkerData* GetMarkerData(const CVUString& name) const;
    // The name of the marker at that position, or empty.
    CVUString GetMarkerNameFromMarkerIndex(VU_UINT32 index) const;

    // A byte estimate for memory accounting.
    VU_INT32 GetApproximateSize() const;

    // New timelines, owned by the caller, each holding a shared reference to
    // the store: so the store must already be owned by a CVUSharedPtr (a
    // broken precondition stops the process). A missing marker gives null.
    //
    // Over the whole store.
    CVUTimeline* CreateTimeline();
    // Over the first marker of that name.
    CVUTimeline* CreateTimeline(const CVUString& markerName);
    // Over the first marker of that id; null for MARKER_NONE.
    CVUTimeline* CreateTimeline(CVUMarkerData::MARKER_ID markerID);
    // From start to start + length (a length, not an end time), every track.
    CVUTimeline* CreateTimeline(VU_UINT64 start, VU_UINT64 length);
    // Over the marker at that position in the order added.
    CVUTimeline* CreateTimelineFromMarkerIndex(VU_UINT32 index);

private:
    CVUTimelineBackingStore(const CVUTimelineBackingStore&) = delete;
    CVUTimelineBackingStore& operator=(const CVUTimelineBackingStore&) = delete;

    CVUTimelineBackingStorePriv* m_pPriv;
};

#endif
