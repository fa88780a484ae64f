#ifndef VUMARKERDATA_H
#define VUMARKERDATA_H

#include <vector>

#include "animation/VuTimelineTrack.h"
#include "utility/VuString.h"
#include "utility/VuTypes.h"

// A named time range of a timeline backing store, optionally limited to some
// of its tracks. The well-known markers (the states and transitions controls
// animate) have fixed ids and names; this class holds the one table of them.
class CVUMarkerData
{
public:
    // 0 is no id; the named ids run from 1 to 34 without 11.
    enum MARKER_ID
    {
        MARKER_NONE = 0,
        MARKER_UP_OVER = 1,
        MARKER_OVER_UP = 2,
        MARKER_DOWN_UP = 3,
        MARKER_DOWN_CHECKED = 4,
        MARKER_UP_FOCUS = 5,
        MARKER_FOCUS_UP = 6,
        MARKER_OVER_DOWN = 7,
        MARKER_UP_OVER_CHECKED = 8,
        MARKER_OVER_UP_CHECKED = 9,
        MARKER_UP_FOCUS_CHECKED = 10,
        MARKER_OVER_DOWN_CHECKED = 12,
        MARKER_DOWN_UP_CHECKED = 13,
        MARKER_DOWN_OFF_CHECKED = 14,
        MARKER_DOWN_OFF = 15,
        MARKER_DISABLE_CHECKED = 16,
        MARKER_DISABLE = 17,
        MARKER_PRESS = 18,
        MARKER_RELEASE = 19,
        MARKER_TOGGLE_ON = 20,
        MARKER_FOCUS_IN = 21,
        MARKER_FOCUS_OUT = 22,
        MARKER_PRESS_CHECKED = 23,
        MARKER_RELEASE_CHECKED = 24,
        MARKER_FOCUS_CHECKED = 25,
        MARKER_TOGGLE_OFF = 26,
        MARKER_PROGRESS_START = 27,
        MARKER_SCROLL_START = 28,
        MARKER_SCROLL_SHOW = 29,
        MARKER_SCROLL_HIDE = 30,
        MARKER_THUMB_SIZE = 31,
        MARKER_DOWN_OVER = 32,
        MARKER_FOCUS_IN_CHECKED = 33,
        MARKER_FOCUS_OUT_CHECKED = 34
    };

    typedef std::vector<CVUTimelineTrack::TRACK_IDENTIFIER> TrackSelections;

    CVUMarkerData();

    void SetName(const CVUString& name) { m_name = name; }
    const CVUString& GetName() const { return m_name; }
    void SetID(MARKER_ID id) { m_id = id; }
    MARKER_ID GetID() const { return m_id; }
    // Milliseconds from the start of the store.
    void SetStartTime(VU_UINT64 startTime) { m_uStartTime = startTime; }
    VU_UINT64 GetStartTime() const { return m_uStartTime; }
    void SetDuration(VU_UINT64 duration) { m_uDuration = duration; }
    VU_UINT64 GetDuration() const { return m_uDuration; }
    // Replaces the selections with a copy of the list.
    void SetTrackSelections(const TrackSelections& selections);
    const TrackSelections& GetTrackSelections() const { return m_trackSelections; }

    // The id's table name in *name and true; false (*name unchanged) for an
    // id without one.
    static bool GetStringFromID(MARKER_ID id, CVUString* name);
    // The id's table name, or null.
    static const char* GetStringFromID(MARKER_ID id);
    // The id whose table name equals name byte for byte in *id and true;
    // false (*id unchanged) otherwise.
    static bool GetIDFromString(const CVUString& name, MARKER_ID* id);

    // A byte estimate for memory accounting.
    VU_INT32 GetApproximateSize() const;

private:
    CVUString m_name;
    MARKER_ID m_id;
    VU_UINT64 m_uStartTime;
    VU_UINT64 m_uDuration;
    TrackSelections m_trackSelections;
};

#endif
