#ifndef VUTIMELINEBACKINGSTOREPRIV_H
#define VUTIMELINEBACKINGSTOREPRIV_H

#include <vector>

#include "animation/VuMarkerData.h"
#include "animation/VuTimelineBackingStore.h"
#include "animation/VuTimelineTrack.h"

// The state of one backing store.
class CVUTimelineBackingStorePriv
{
public:
    struct TimelineTrackWithID
    {
        // Owned.
        CVUTimelineTrack* track;
        // A copy of the track's id.
        VU_UINT32 trackID;
    };

    explicit CVUTimelineBackingStorePriv(CVUTimelineBackingStore* pPub);
    ~CVUTimelineBackingStorePriv();

    CVUTimelineTrack* AddTrack(VU_UINT32 trackID, CVUTimelineTrack::ATTRIBUTE_TYPE attribute,
                               const CVUString& targetName);
    // Appends a marker with a copy of the selections.
    CVUMarkerData* AddMarker(VU_UINT64 startTime, VU_UINT64 duration,
                             const CVUMarkerData::TrackSelections& selections);

    CVUTimelineBackingStore* m_pPub;
    // In the order added.
    std::vector<TimelineTrackWithID> m_tracks;
    // Owned, in the order added.
    std::vector<CVUMarkerData*> m_markers;
    VU_UINT64 m_uTotalTime;
};

#endif
