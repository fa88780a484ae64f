/*
 * Holds a marker's id, times and track selections, and translates between marker ids and names
 * through one fixed table. Both lookups walk it from the top and take the first match; an id
 * without a row, such as 11, has no name.
 */
#include "animation/VuMarkerData.h"

namespace
{
struct MarkerName
{
    int id;
    const char* name;
};

// The well-known markers, in lookup order (32 stands between 7 and 8).
const MarkerName g_markerNames[] = {
    {1, "Up-Over"},
    {2, "Over-Up"},
    {3, "Down-Up"},
    {4, "Down-Checked"},
    {5, "Up-Focus"},
    {6, "Focus-Up"},
    {7, "Over-Down"},
    {32, "Down-Over"},
    {8, "Up-Over-Checked"},
    {9, "Over-Up-Checked"},
    {10, "Up-Focus-Checked"},
    {12, "Over-Down-Checked"},
    {13, "Down-Up-Checked"},
    {14, "Down-Off-Checked"},
    {15, "Down-Off"},
    {16, "Disable-Checked"},
    {17, "Disable"},
    {18, "Press"},
    {19, "Release"},
    {20, "Toggle-On"},
    {21, "FocusIn"},
    {22, "FocusOut"},
    {23, "Press-Checked"},
    {24, "Release-Checked"},
    {25, "Focus-Checked"},
    {26, "Toggle-Off"},
    {27, "ProgressStart"},
    {28, "ScrollStart"},
    {29, "ScrollShow"},
    {30, "ScrollHide"},
    {31, "ThumbSize"},
    {33, "FocusIn-Checked"},
    {34, "FocusOut-Checked"},
};
// Derived from the array, so both lookups see a new row without another edit.
const size_t g_markerNameCount = sizeof(g_markerNames) / sizeof(g_markerNames[0]);
}

CVUMarkerData::CVUMarkerData() : m_id(MARKER_NONE), m_uStartTime(0), m_uDuration(0)
{
}

void CVUMarkerData::SetTrackSelections(const TrackSelections& selections)
{
    // Passing the marker's own selections back copies nothing.
    if (&selections != &m_trackSelections)
    {
        m_trackSelections = selections;
    }
}

bool CVUMarkerData::GetStringFromID(MARKER_ID id, CVUString* name)
{
    const char* text = GetStringFromID(id);
    if (text == nullptr)
    {
        return false;
    }
    // A null name makes the call a plain test for a known id; on a miss name keeps its old text.
    if (name != nullptr)
    {
        *name = text;
    }
    return true;
}

// Returns a string literal, valid for the whole run and not the caller's to free; null for an
// unknown id.
const char* CVUMarkerData::GetStringFromID(MARKER_ID id)
{
    for (size_t i = 0; i < g_markerNameCount; ++i)
    {
        if (g_markerNames[i].id == static_cast<int>(id))
        {
            return g_markerNames[i].name;
        }
    }
    return nullptr;
}

// The match is on the whole name. On a miss id keeps its old value, so check the result before
// using it.
bool CVUMarkerData::GetIDFromString(const CVUString& name, MARKER_ID* id)
{
    for (size_t i = 0; i < g_markerNameCount; ++i)
    {
        if (name == g_markerNames[i].name)
        {
            if (id != nullptr)
            {
                *id = static_cast<MARKER_ID>(g_markerNames[i].id);
            }
            return true;
        }
    }
    return false;
}

VU_INT32 CVUMarkerData::GetApproximateSize() const
{
    // Three selections give 80 + 24 = 104.
    return 80 + 8 * static_cast<VU_INT32>(m_trackSelections.size());
}
