#ifndef VUTIMELINETRACKPRIV_H
#define VUTIMELINETRACKPRIV_H

#include <vector>

#include "animation/VuTimelineKeyTime.h"
#include "animation/VuTimelineTrack.h"
#include "utility/VuString.h"

// The state of one track.
class CVUTimelineTrackPriv
{
public:
    CVUTimelineTrackPriv(VU_UINT32 trackID, CVUTimelineTrack::ATTRIBUTE_TYPE attribute, const CVUString& targetName);
    ~CVUTimelineTrackPriv();

    // The keys around time: previous is the last key at or before it, next
    // the key after that; either may be null (before the first key, from the
    // last key on, or without keys). A binary search over the key list.
    void FindKeys(VU_UINT64 time, const CVUTimelineKeyTime*& previous, const CVUTimelineKeyTime*& next) const;

    // Owned, in the order added.
    std::vector<CVUTimelineKeyTime*> m_keyTimes;
    VU_UINT32 m_uTrackID;
    int m_iDataType;
    CVUTimelineTrack::ATTRIBUTE_TYPE m_attribute;
    CVUString m_targetName;
    int m_iTargetID;
    CVUString m_name;
};

#endif
