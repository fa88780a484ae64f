#ifndef VUTIMELINEGROUPPRIV_H
#define VUTIMELINEGROUPPRIV_H

#include "animation/VuAbstractTimelinePriv.h"

// The common private part of the groups: range 0..total, start time always 0.
// The child list belongs to each kind; the operations passed on to every
// child are shared here.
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

protected:
    // False, with an error line, for a null child.
    static bool IsChildGiven(const CVUAbstractTimelinePriv* child);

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
