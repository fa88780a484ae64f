#ifndef VUTIMELINEGROUP_H
#define VUTIMELINEGROUP_H

#include "animation/VuAbstractTimeline.h"
#include "signal/VuSignal.h"
#include "utility/VuTypes.h"

class CVUTimelineGroupPriv;

// A timeline made of child timelines, each placed by an offset in ms. The
// group starts, seeks and advances its children itself: a child it started
// leaves the frame clock until it completes, stops or leaves the group (a
// child removed while it plays, or left by a group being destroyed, plays on
// with the clock). A start of an empty group does nothing at all. The group
// completes only when every child it started has completed, and leaves none
// playing; a pause or abort of the group pauses or aborts the children it
// plays, and a continue takes them on again. Finish finishes the children in
// play, seeks the others to their ends and completes the group, whatever its
// status, as a seek onto the end of the play direction does; a continue at the
// end completes it again with the next frame. A seek leaves a child that
// completed where it stands, when the seek would put it there, so that no play
// completes twice. Children are not owned; each must stay alive while it is in
// the group. A null child, and one that is the group or holds it (a cycle), is
// refused with an error.
class CVUTimelineGroup : public CVUAbstractTimeline
{
public:
    virtual ~CVUTimelineGroup();

    void AddTimeline(const CVUAbstractTimeline* child);
    void AddTimelineWithOffset(const CVUAbstractTimeline* child, VU_UINT64 offsetMs);
    void UpdateOffsetOfTimeline(const CVUAbstractTimeline* child, VU_UINT64 offsetMs);
    void RemoveTimeline(const CVUAbstractTimeline* child);
    void RemoveAllTimelines();
    VU_UINT32 GetTimelineCount() const;

    // Emitted with the child each time a child completes while the group drives it.
    CVUSignal<CVUAbstractTimeline*> ChildTimelineCompletedEvent;

protected:
    // Takes ownership of the private part.
    explicit CVUTimelineGroup(CVUTimelineGroupPriv* priv);

    CVUTimelineGroupPriv* GroupPriv() const;
    // The private part of a child timeline (null for a null child).
    static CVUAbstractTimelinePriv* PrivOf(const CVUAbstractTimeline* child);
};

#endif
