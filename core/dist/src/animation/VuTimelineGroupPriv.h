#ifndef VUTIMELINEGROUPPRIV_H
#define VUTIMELINEGROUPPRIV_H

#include "animation/VuAbstractTimelinePriv.h"

// The common private part of the groups: range 0..total, start time always 0.
// The child list belongs to each kind; the operations passed on to every
// child are shared here.
//
// A group drives the children it starts (they leave the frame clock while it
// does) until each completes, stops or leaves the group. A group completes
// only when none of the children it started is still in play; a pause or an
// abort of the group stops those children the same way and a continue takes
// them on again; Finish finishes them and completes the group, whatever its
// status, and so does a seek onto the end of the play direction. A child
// removed from a playing group, or left by a group being destroyed, plays on
// with the clock (in the frame under way too, when the group had not moved it
// yet in that frame); a group moves a child at most once a frame (Step).
class CVUTimelineGroupPriv : public CVUAbstractTimelinePriv
{
public:
    CVUTimelineGroupPriv();
    virtual ~CVUTimelineGroupPriv();

    virtual void SetFrameModes(CVUAbstractTimeline::VU_FRAME_MODE startMode,
                               CVUAbstractTimeline::VU_FRAME_MODE endMode) override;
    virtual bool SetSourcePositions(CVUSceneNode* node, const glm::vec3& position) override;
    virtual bool ClearSourcePositions(CVUSceneNode* node) override;
    virtual bool SetTargetPositions(CVUSceneNode* node, const glm::vec3& position) override;
    virtual bool ClearTargetPositions(CVUSceneNode* node) override;
    // Clamped to 0..1 of the end time, truncated to ms, then SeekToTime.
    virtual void SeekToPercentage(float percentage) override;
    // The children in play finish, every other child is sought to its end of
    // the play direction, then the group completes, whatever its status.
    virtual void Finish() override;

    virtual VU_UINT32 GetTimelineCount() const = 0;
    virtual void AddTimeline(CVUAbstractTimelinePriv* child) = 0;
    virtual void AddTimelineWithOffset(CVUAbstractTimelinePriv* child, VU_UINT64 offsetMs) = 0;
    virtual void RemoveTimeline(CVUAbstractTimelinePriv* child) = 0;
    virtual void RemoveAllTimelines() = 0;
    virtual void UpdateOffsetOfTimeline(CVUAbstractTimelinePriv* child, VU_UINT64 offsetMs) = 0;

    // False when a slot destroyed the group or took it on another course.
    bool SendChildTimelineCompletedEvent(CVUAbstractTimeline* child);

    // Removes every item of a child that is being destroyed.
    void ForgetTimeline(CVUAbstractTimelinePriv* child);
    virtual bool Holds(const CVUAbstractTimelinePriv* timeline) const override;

protected:
    // What became of a child the group drives after a call that ran its slots.
    enum ChildFate
    {
        FATE_PLAYS,      // still playing, driven by this group
        FATE_COMPLETED,  // completed, and stopped
        FATE_LOOPED,     // completed, and started again by a slot: still in play
        FATE_STOPPED     // stopped, taken over or restarted elsewhere
    };
    ChildFate FateOf(const CVUAbstractTimelinePriv* child, VU_UINT64 completionsBefore) const
    {
        const bool plays = child->IsPlaying() && child->IsDrivenBy(this);
        if (child->GetCompletionCount() != completionsBefore)
        {
            return plays ? FATE_LOOPED : FATE_COMPLETED;
        }
        return plays ? FATE_PLAYS : FATE_STOPPED;
    }
    // A child's completion is named; one no longer in play is let go. False
    // when a slot destroyed the group or took it on another course.
    bool Settle(CVUAbstractTimelinePriv* child, ChildFate fate);
    // How the group stops a child it drives.
    enum STOP
    {
        STOP_PAUSE,
        STOP_ABORT,
        STOP_FINISH
    };
    // Stops the child, then lets go of it unless a slot of its signals put it
    // in play again (a restart of the group). False when a slot destroyed the
    // group or took it on another course.
    bool StopChild(CVUAbstractTimelinePriv* child, STOP how);
    // Each kind: whether the child is in play in the group now.
    virtual bool HoldsInPlay(const CVUAbstractTimelinePriv* child) const = 0;
    // Takes the child over and continues it in the group's direction.
    void ContinueChild(CVUAbstractTimelinePriv* child);
    // Each kind: the children in play finish (Finish) and are let go; their
    // items are marked, and while m_bFinishing the seek that follows leaves
    // them where their finish put them.
    virtual void FinishChildren() = 0;
    bool m_bFinishing;
    // Seeks a child to ms of its own time, unless it rests completed there.
    static void SeekChild(CVUAbstractTimelinePriv* child, VU_UINT64 ms);
    // The end of a seek: a group that stands at the end of its play direction
    // completes, whatever its status (a Finish completes it itself).
    void CompleteAtEnd();

    // False, with an error line, for a null child and for one that would make
    // a cycle (the group itself, or a group that holds it).
    bool IsChildGiven(const CVUAbstractTimelinePriv* child) const;

    // The child at index (list order), index below GetTimelineCount().
    virtual CVUAbstractTimelinePriv* GetChildAt(VU_UINT32 index) const = 0;
    // The index of the first item holding child, or GetTimelineCount().
    VU_UINT32 FindTimeline(const CVUAbstractTimelinePriv* child) const;
    // Whether the group still holds child after a call that may have run slots
    // (which may remove or destroy children); index follows the child when an
    // earlier sibling left. When the child itself left, index is moved back by one
    // if the list shrank, so that an indexed walk that goes on with ++index visits
    // the item that took its place.
    bool StillHolds(size_t& index, const CVUAbstractTimelinePriv* child, size_t countBefore) const;

private:
    // Calls the operation on every child in list order; true when any returned true.
    bool ForEveryChild(bool (CVUAbstractTimelinePriv::*operation)(CVUSceneNode*, const glm::vec3&),
                       CVUSceneNode* node, const glm::vec3& position);
    bool ForEveryChild(bool (CVUAbstractTimelinePriv::*operation)(CVUSceneNode*), CVUSceneNode* node);
};

#endif
