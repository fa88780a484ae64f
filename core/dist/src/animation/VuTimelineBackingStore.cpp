/*
 * Holds the tracks and markers of an animation and creates the timelines that play them. The
 * public class forwards to a private part that owns both lists through plain pointers. Tracks are
 * added and filled first; Finalize then takes the longest track time as the total that
 * GetTotalTime reports. The CreateTimeline variants look up a marker or take a time range, and
 * hand each new timeline a shared reference to the store, whose tracks it reads while playing.
 */
#include "animation/VuTimelineBackingStore.h"

#include "animation/VuTimelineBackingStorePriv.h"
#include "animation/VuTimeline.h"
#include "logging/VuLog.h"

CVUTimelineBackingStorePriv::CVUTimelineBackingStorePriv(CVUTimelineBackingStore* pPub)
    : m_pPub(pPub), m_uTotalTime(0)
{
}

// The vectors hold plain pointers, so without these loops the tracks and markers would leak.
// Pointers handed out by GetTrack and GetMarkerData are dead once this has run.
CVUTimelineBackingStorePriv::~CVUTimelineBackingStorePriv()
{
    for (size_t i = 0; i < m_tracks.size(); ++i)
    {
        delete m_tracks[i].track;
    }
    for (size_t i = 0; i < m_markers.size(); ++i)
    {
        delete m_markers[i];
    }
}

CVUTimelineTrack* CVUTimelineBackingStorePriv::AddTrack(VU_UINT32 trackID, CVUTimelineTrack::ATTRIBUTE_TYPE attribute,
                                                        const CVUString& targetName)
{
    for (size_t i = 0; i < m_tracks.size(); ++i)
    {
        // Ids are unique within a store, as GetTrack by id stops at the first match. A repeated id
        // gets null instead of the existing track, so the caller must test the result before
        // adding keys.
        if (m_tracks[i].trackID == trackID)
        {
            VU_LOG("CVUTimelineBackingStorePriv::AddTrack", VU_LOG_SEVERITY_ERROR, "Duplicate track ID [%d]",
                   static_cast<int>(trackID));
            return nullptr;
        }
    }
    TimelineTrackWithID record;
    record.track = new CVUTimelineTrack(trackID, attribute, targetName);
    record.trackID = trackID;
    m_tracks.push_back(record);
    return record.track;
}

CVUMarkerData* CVUTimelineBackingStorePriv::AddMarker(VU_UINT64 startTime, VU_UINT64 duration,
                                                      const CVUMarkerData::TrackSelections& selections)
{
    // The marker gets no name or id here; the public AddMarker overloads set them through the
    // returned pointer, which the list goes on owning. Duplicates are not checked, so two markers
    // may share a name.
    CVUMarkerData* marker = new CVUMarkerData();
    marker->SetStartTime(startTime);
    marker->SetDuration(duration);
    marker->SetTrackSelections(selections);
    m_markers.push_back(marker);
    return marker;
}

CVUTimelineBackingStore::CVUTimelineBackingStore() : m_pPriv(new CVUTimelineBackingStorePriv(this))
{
}

CVUTimelineBackingStore::~CVUTimelineBackingStore()
{
    delete m_pPriv;
}

CVUTimelineTrack* CVUTimelineBackingStore::AddTrack(VU_UINT32 trackID, CVUTimelineTrack::ATTRIBUTE_TYPE attribute,
                                                    const CVUString& targetName)
{
    return m_pPriv->AddTrack(trackID, attribute, targetName);
}

void CVUTimelineBackingStore::AddMarker(const CVUString& name, VU_UINT64 startTime, VU_UINT64 duration,
                                        const CVUMarkerData::TrackSelections& selections)
{
    m_pPriv->AddMarker(startTime, duration, selections)->SetName(name);
}

void CVUTimelineBackingStore::AddMarker(CVUMarkerData::MARKER_ID id, VU_UINT64 startTime, VU_UINT64 duration,
                                        const CVUMarkerData::TrackSelections& selections)
{
    CVUMarkerData* marker = m_pPriv->AddMarker(startTime, duration, selections);
    marker->SetID(id);
    CVUString name;
    // When the id has a name, the marker can be found by id and by name. Otherwise the name is
    // left unset.
    if (CVUMarkerData::GetStringFromID(id, &name))
    {
        marker->SetName(name);
    }
}

// Call this after the tracks have their keys: the total is a snapshot that later additions do not
// update. Without tracks the total keeps its earlier value, 0 at first.
void CVUTimelineBackingStore::Finalize()
{
    if (m_pPriv->m_tracks.empty())
    {
        return;
    }
    // Starting below 0 lets a track total of 0 count as the longest. Totals of 300, 1200 and 800
    // give 1200.
    VU_INT64 longest = -1;
    for (size_t i = 0; i < m_pPriv->m_tracks.size(); ++i)
    {
        const VU_INT64 total = static_cast<VU_INT64>(m_pPriv->m_tracks[i].track->GetTotalTime());
        if (total > longest)
        {
            longest = total;
        }
    }
    m_pPriv->m_uTotalTime = static_cast<VU_UINT64>(longest);
}

VU_UINT64 CVUTimelineBackingStore::GetTotalTime() const
{
    return m_pPriv->m_uTotalTime;
}

VU_UINT32 CVUTimelineBackingStore::GetTrackCount() const
{
    return static_cast<VU_UINT32>(m_pPriv->m_tracks.size());
}

// Looks for the id, not for a position in the list, and gives null when no track has it. The store
// still owns the result.
CVUTimelineTrack* CVUTimelineBackingStore::GetTrack(VU_UINT32 trackID)
{
    for (size_t i = 0; i < m_pPriv->m_tracks.size(); ++i)
    {
        if (m_pPriv->m_tracks[i].trackID == trackID)
        {
            return m_pPriv->m_tracks[i].track;
        }
    }
    return nullptr;
}

CVUTimelineTrack* CVUTimelineBackingStore::GetTrack(CVUTimelineTrack::ATTRIBUTE_TYPE attribute,
                                                    const CVUString& targetName)
{
    for (size_t i = 0; i < m_pPriv->m_tracks.size(); ++i)
    {
        CVUTimelineTrack* track = m_pPriv->m_tracks[i].track;
        // Both must match; if several tracks do, the one added first wins.
        if (track->GetAttribute() == attribute && track->GetTargetName() == targetName)
        {
            return track;
        }
    }
    return nullptr;
}

VU_UINT32 CVUTimelineBackingStore::GetMarkerCount() const
{
    return static_cast<VU_UINT32>(m_pPriv->m_markers.size());
}

CVUMarkerData* CVUTimelineBackingStore::GetMarkerData(const CVUString& name) const
{
    for (size_t i = 0; i < m_pPriv->m_markers.size(); ++i)
    {
        // With equal names the marker added first is returned and the later ones can be reached by
        // index.
        if (m_pPriv->m_markers[i]->GetName() == name)
        {
            return m_pPriv->m_markers[i];
        }
    }
    return nullptr;
}

CVUString CVUTimelineBackingStore::GetMarkerNameFromMarkerIndex(VU_UINT32 index) const
{
    if (index >= m_pPriv->m_markers.size())
    {
        return CVUString();
    }
    return m_pPriv->m_markers[index]->GetName();
}

VU_INT32 CVUTimelineBackingStore::GetApproximateSize() const
{
    // Capacity is counted rather than size, since the vectors hold that memory either way. Room
    // for 4 markers and 2 tracks adds 32 + 32 to the fixed 120, so 184 before the contents are
    // added.
    VU_INT32 size = 120 + 8 * static_cast<VU_INT32>(m_pPriv->m_markers.capacity()) +
                    16 * static_cast<VU_INT32>(m_pPriv->m_tracks.capacity());
    for (size_t i = 0; i < m_pPriv->m_markers.size(); ++i)
    {
        size += m_pPriv->m_markers[i]->GetApproximateSize();
    }
    for (size_t i = 0; i < m_pPriv->m_tracks.size(); ++i)
    {
        size += m_pPriv->m_tracks[i].track->GetApproximateSize();
    }
    return size;
}

CVUTimeline* CVUTimelineBackingStore::CreateTimeline()
{
    // SharedFromThis requires that a shared pointer already holds the store. The store keeps no
    // record of the new timeline, so it is the caller's to delete.
    return new CVUTimeline(SharedFromThis());
}

CVUTimeline* CVUTimelineBackingStore::CreateTimeline(const CVUString& markerName)
{
    CVUMarkerData* marker = GetMarkerData(markerName);
    return marker != nullptr ? new CVUTimeline(SharedFromThis(), marker) : nullptr;
}

CVUTimeline* CVUTimelineBackingStore::CreateTimeline(CVUMarkerData::MARKER_ID markerID)
{
    // Markers added by name carry no id and are never found by one.
    if (markerID == CVUMarkerData::MARKER_NONE)
    {
        return nullptr;
    }
    // Ids may repeat as well; the marker added first with this id is the one played.
    for (CVUMarkerData* marker : m_pPriv->m_markers)
    {
        if (marker->GetID() == markerID)
        {
            return new CVUTimeline(SharedFromThis(), marker);
        }
    }
    return nullptr;
}

CVUTimeline* CVUTimelineBackingStore::CreateTimeline(VU_UINT64 start, VU_UINT64 length)
{
    return new CVUTimeline(SharedFromThis(), start, length);
}

CVUTimeline* CVUTimelineBackingStore::CreateTimelineFromMarkerIndex(VU_UINT32 index)
{
    if (index >= m_pPriv->m_markers.size())
    {
        return nullptr;
    }
    return new CVUTimeline(SharedFromThis(), m_pPriv->m_markers[index]);
}
