#ifndef VUTIMELINETRACK_H
#define VUTIMELINETRACK_H

#include "animation/VuTimelineKeyTime.h"
#include "animation/VuVariant.h"
#include "utility/VuString.h"
#include "utility/VuTypes.h"

class CVUTimelineTrackPriv;

// The animation of one attribute of one target layer: key times in time order
// and the identity of what they drive. A backing store creates and owns its
// tracks; timelines bind each to a scene node and read it every frame with
// ReadStream. Built once, then only read.
class CVUTimelineTrack
{
public:
    // The node attribute a track drives.
    enum ATTRIBUTE_TYPE
    {
        ATTRIBUTE_INVALID = 0,
        ATTRIBUTE_POSITION = 1,
        ATTRIBUTE_ROTATION_X = 2,
        ATTRIBUTE_ROTATION_Y = 3,
        ATTRIBUTE_ROTATION_Z = 4,
        ATTRIBUTE_ORIENTATION = 5,
        ATTRIBUTE_SCALE = 6,
        ATTRIBUTE_OPACITY = 7,
        ATTRIBUTE_SEP_POSITION_X = 8,
        ATTRIBUTE_SEP_POSITION_Y = 9,
        ATTRIBUTE_SEP_POSITION_Z = 10,
        ATTRIBUTE_IS_VISIBLE = 11,
        ATTRIBUTE_ANCHOR_POINT = 12,
        ATTRIBUTE_CUSTOM = 13
    };

    // Names a track by what it targets.
    struct TRACK_IDENTIFIER
    {
        TRACK_IDENTIFIER() : targetID(0), attribute(ATTRIBUTE_INVALID) {}
        TRACK_IDENTIFIER(int id, ATTRIBUTE_TYPE type) : targetID(id), attribute(type) {}

        bool operator==(const TRACK_IDENTIFIER& other) const
        {
            return targetID == other.targetID && attribute == other.attribute;
        }

        // The exported layer id.
        int targetID;
        ATTRIBUTE_TYPE attribute;
    };

    CVUTimelineTrack(VU_UINT32 trackID, ATTRIBUTE_TYPE attribute, const CVUString& targetName);
    virtual ~CVUTimelineTrack();

    VU_UINT32 GetTrackID() const;

    // Appends a key time made from the setup; its absolute time is the last
    // key's (0 for the first key) plus the setup's duration. A null setup
    // adds nothing.
    void AddKeytime(const CVUTimelineKeyTime::KEYTIME_SETUP* setup);
    VU_UINT32 GetKeytimeCount() const;
    // The key at that position in time order, or null.
    const CVUTimelineKeyTime* GetKeytime(VU_UINT32 index) const;

    // The sum of the key durations, in ms.
    VU_UINT64 GetTotalTime() const;

    ATTRIBUTE_TYPE GetAttribute() const;
    void SetNewAttributeType(ATTRIBUTE_TYPE attribute);
    // "POSITION", "SCALE" and so on; "INVALID" for a value outside the type.
    const char* GetAttributeName() const;

    const CVUString& GetTargetName() const;
    void SetTargetID(int targetID);
    int GetTargetID() const;
    void SetName(const CVUString& name);
    const CVUString& GetName() const;
    int GetDataType() const;

    // The value at time ms from the start of the track: the first key's value
    // before it, the last key's value from it on, and between two keys the
    // earlier value (hold key) or the linear blend. Invalid for a track
    // without keys and for kinds that cannot be blended.
    CVUVariant ReadStream(VU_UINT64 time) const;
    // The same value written into out: a variant kept from frame to frame
    // takes a value of its own kind in place, without a new heap copy.
    void ReadStream(VU_UINT64 time, CVUVariant& out) const;

    // A byte estimate for memory accounting.
    VU_INT32 GetApproximateSize() const;

private:
    CVUTimelineTrack(const CVUTimelineTrack&) = delete;
    CVUTimelineTrack& operator=(const CVUTimelineTrack&) = delete;

    CVUTimelineTrackPriv* m_pPriv;
};

#endif
