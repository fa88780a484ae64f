#ifndef VUPARALLELTIMELINEGROUPPRIV_H
#define VUPARALLELTIMELINEGROUPPRIV_H

#include <vector>

#include "animation/VuTimelineGroupPriv.h"

// The children in insertion order, each with its start S in group time and
// its tail R (the group's end minus the child's end, set by Finalize). The end
// time is computed only by Finalize. A child is started only when the group's
// time reaches its start (its end in reverse play), and fed the whole part of
// each frame after that point; the group completes once its time is at the
// end of the play direction and none of the children it started is in play.
class CVUParallelTimelineGroupPriv : public CVUTimelineGroupPriv
{
public:
    // [0] the start offset, [1] the tail.
    struct offsets
    {
        offsets() : m_values{0, 0} {}
        VU_UINT64& operator[](size_t index) { return m_values[index]; }
        VU_UINT64 operator[](size_t index) const { return m_values[index]; }

    private:
        VU_UINT64 m_values[2];
    };

    CVUParallelTimelineGroupPriv();
    virtual ~CVUParallelTimelineGroupPriv();

    virtual void Advance(VU_UINT64 deltaMs, VU_UINT64 walk) override;
    virtual void StartForward() override;
    virtual void StartReverse() override;
    virtual void SeekToTime(VU_UINT64 ms) override;
    virtual void Finalize() override;

    virtual VU_UINT32 GetTimelineCount() const override;
    virtual void AddTimeline(CVUAbstractTimelinePriv* child) override;
    virtual void AddTimelineWithOffset(CVUAbstractTimelinePriv* child, VU_UINT64 offsetMs) override;
    virtual void RemoveTimeline(CVUAbstractTimelinePriv* child) override;
    virtual void RemoveAllTimelines() override;
    virtual void UpdateOffsetOfTimeline(CVUAbstractTimelinePriv* child, VU_UINT64 offsetMs) override;

    void AddTimelineWithRelativeOffset(CVUAbstractTimelinePriv* child, CVUAbstractTimelinePriv* relative,
                                       VU_UINT64 offsetMs);
    void AddTimelineWithRelativePercentage(CVUAbstractTimelinePriv* child, CVUAbstractTimelinePriv* relative,
                                           float percentage);
    void UpdateRelativeOffsetOfTimeline(CVUAbstractTimelinePriv* child, CVUAbstractTimelinePriv* relative,
                                        VU_UINT64 offsetMs);
    void UpdateRelativePercentageOfTimeline(CVUAbstractTimelinePriv* child, CVUAbstractTimelinePriv* relative,
                                            float percentage);

protected:
    virtual CVUAbstractTimelinePriv* GetChildAt(VU_UINT32 index) const override;
    virtual void StopChildren(bool abort) override;
    virtual void FinishChildren() override;
    virtual bool HoldsInPlay(const CVUAbstractTimelinePriv* child) const override;

private:
    // Where a child stands in the group's present pass.
    enum PLAY_STATE
    {
        PLAY_IDLE,     // not reached yet
        PLAY_IN_PLAY,  // started (or continued) and driven by the group
        PLAY_RESUME,   // to be continued by the next frame (the group stopped it, or a seek put it inside its span)
        PLAY_DONE      // completed, stopped or passed in this pass
    };
    struct TimelineItem
    {
        CVUAbstractTimelinePriv* m_pTimeline;
        offsets m_offsets;
        PLAY_STATE m_eState;
        // Finished by the group's Finish, which does not seek it again.
        bool m_bFinished;
    };

    // A start of the group: the children in play are aborted, every item is
    // to be reached again. False when a slot destroyed the group or took it
    // on another course.
    bool Restart(CVUAbstractTimeline::DIRECTION direction);
    // The frame's part for one item; false when the group must return. watch:
    // the frame's, on the group.
    bool Feed(size_t& index, VU_UINT64 previous, VU_UINT64 current, VU_UINT64 deltaMs, VU_UINT64 walk,
              const CVUCourse::Watch& watch);
    // StillHolds, with the frame's usual answer (the child where it was) read
    // straight from the list.
    bool StaysAt(size_t& index, const CVUAbstractTimelinePriv* child, size_t countBefore) const
    {
        return (index < m_items.size() && m_items[index].m_pTimeline == child) ||
               StillHolds(index, child, countBefore);
    }
    // The child's end in group time.
    VU_UINT64 EndOf(const TimelineItem& item) const;
    typedef std::vector<TimelineItem> ItemList;

    static TimelineItem MakeTimelineItem(CVUAbstractTimelinePriv* child, VU_UINT64 offsetMs);
    // percentage (clamped to 0..1) of the child's length, truncated to ms.
    static VU_UINT64 PercentageOf(const CVUAbstractTimelinePriv* child, float percentage);

    ItemList m_items;
    // The direction of the present pass: a turn makes the passed items
    // reachable again.
    CVUAbstractTimeline::DIRECTION m_ePass;
};

#endif
