#ifndef VUSERIALTIMELINEGROUPPRIV_H
#define VUSERIALTIMELINEGROUPPRIV_H

#include <vector>

#include "animation/VuTimelineGroupPriv.h"

// The children in play order, each after a wait (its offset) from the end of
// the previous one; the first child's offset is kept but never counted. The
// group's end time is always the sum of the children's totals and of every
// offset but the first. The group plays one child at a time: the part of a
// frame left when a child ends goes to the wait and the next child, so the
// group keeps time with a single timeline of its length. A child started
// again from a slot of its own completion keeps the group on it.
//
// Each child takes the length it had when it joined or at the last Finalize
// (its span), whatever its range does until the next Finalize. The group's
// time is the span's start plus the child's own time, at most the span: a
// child shorter than its span leaves the rest of it as a wait (after it, or
// before it in reverse play), one that runs past it holds the time at the
// span's end until it ends. So the time moves only in the play direction and
// by no more than the frame, and a seek places every child where the frames
// would have put it.
class CVUSerialTimelineGroupPriv : public CVUTimelineGroupPriv
{
public:
    CVUSerialTimelineGroupPriv();
    virtual ~CVUSerialTimelineGroupPriv();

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

    void AddTimelineToStart(CVUAbstractTimelinePriv* child);
    void AddTimelineToEnd(CVUAbstractTimelinePriv* child);
    void AddTimelineToEndWithOffset(CVUAbstractTimelinePriv* child, VU_UINT64 offsetMs);
    void AddTimelineAfter(CVUAbstractTimelinePriv* child, CVUAbstractTimelinePriv* previous);
    void AddTimelineAfterWithOffset(CVUAbstractTimelinePriv* child, CVUAbstractTimelinePriv* previous,
                                    VU_UINT64 offsetMs);

protected:
    virtual CVUAbstractTimelinePriv* GetChildAt(VU_UINT32 index) const override;
    virtual void StopChildren(bool abort) override;
    virtual void FinishChildren() override;
    virtual bool HoldsInPlay(const CVUAbstractTimelinePriv* child) const override;

private:
    // Where the group stands with its current child.
    enum STEP
    {
        STEP_START,     // the child starts once the remaining wait has passed
        STEP_CONTINUE,  // the child is continued by the next frame
        STEP_IN_PLAY,   // the child plays, driven by the group
        STEP_DONE       // the sequence has ended in the play direction
    };
    // 32 bytes: the frame's path finds the child in play by a shift, not a
    // division by the item's size.
    struct alignas(32) TimelineItem
    {
        CVUAbstractTimelinePriv* m_pTimeline;
        // The wait between the end of the previous child and this one's start.
        VU_UINT64 m_uOffset;
        // The child's length as the group counts it (its span).
        VU_UINT64 m_uLength;
    };
    typedef std::vector<TimelineItem> ItemList;

    static TimelineItem MakeTimelineItem(CVUAbstractTimelinePriv* child, VU_UINT64 offsetMs);
    // A list change: a stopped group begins again at the first child; a
    // playing one goes on with its current child (a removed current child is
    // let go, and the one in its place is next).
    void Inserted(size_t at);
    void Removed(size_t at, CVUAbstractTimelinePriv* child);
    // A start of the group: its child in play is aborted. False when a slot
    // destroyed the group or took it on another course.
    bool Restart(CVUAbstractTimeline::DIRECTION direction);
    // Where the sequence stands at group time t in the present direction, with
    // the start of the child it stands at, in one pass over the list.
    void Locate(VU_UINT64 t);
    // The group time at which the child at index starts, summed over the
    // children before it: only for a change of the list or of the lengths,
    // never per frame.
    VU_UINT64 StartOf(size_t index) const;
    // The current time from where the sequence stands.
    void UpdateCurrentTime();
    // How much of its span a child plays: its length, at most the span.
    static VU_UINT64 PlayedOf(const TimelineItem& item)
    {
        const VU_UINT64 total = item.m_pTimeline->GetTotalTime();
        return total < item.m_uLength ? total : item.m_uLength;
    }
    // The most of the child's own time that the group's time counts when the
    // child at index becomes current: its span, or in reverse play what it
    // plays of it (it starts when the time comes down to its end).
    VU_UINT64 CapOf(size_t index, CVUAbstractTimeline::DIRECTION direction) const;
    // Where in its own range a child stands when the group's time is t and its
    // span starts at start.
    static VU_UINT64 PlaceOf(const TimelineItem& item, VU_UINT64 start, VU_UINT64 t)
    {
        if (t <= start)
        {
            return 0;
        }
        // Past the span (the usual case of a seek), past the child too.
        const VU_UINT64 total = item.m_pTimeline->GetTotalTime();
        const VU_UINT64 into = t - start;
        return into < item.m_uLength && into < total ? into : total;
    }
    // On to the next child of the play direction (or the end). A child shorter
    // than its span leaves the rest of it to wait, and one that refused its
    // start (an empty group) the whole span.
    void StepOn(bool refused);
    // What a frame does after a child's step or settlement.
    enum NEXT
    {
        NEXT_PLAY,           // on with the sequence and the rest of the frame
        NEXT_RETURN,         // the frame ends here
        NEXT_RETURN_STOPPED  // a slot destroyed the group or took it on another course
    };
    // The frame's time spent on the sequence, each child stepped in walk:
    // NEXT_RETURN, or NEXT_RETURN_STOPPED when the group must return. watch:
    // the frame's, on the group. Play first follows a turn of the group;
    // PlayOn goes on in the direction the frame began with; frame: the whole
    // frame's time, owed to a child that plays on through a refused start.
    NEXT Play(VU_UINT64& left, VU_UINT64 walk, const CVUCourse::Watch& watch);
    NEXT PlayOn(VU_UINT64& left, VU_UINT64 frame, VU_UINT64 walk, const CVUCourse::Watch& watch, bool forward);
    // The child in play when it goes on in the group's direction with nothing
    // to start, continue or turn before its step; else null.
    CVUAbstractTimelinePriv* ChildPlayingOn() const
    {
        CVUAbstractTimelinePriv* child = m_pInPlay;
        if (child == nullptr || m_ePass != m_eDirection)
        {
            return nullptr;
        }
        const bool goesOn = child->IsPlaying() && child->IsDrivenBy(this) && child->GetDirection() == m_eDirection;
        return goesOn ? child : nullptr;
    }
    // Whether the group stands at child, in play (HoldsInPlay, without the
    // virtual call of a frame's path).
    bool IsInPlay(const CVUAbstractTimelinePriv* child) const { return child != nullptr && m_pInPlay == child; }
    // Every change of the step goes through here, which keeps the child in play.
    void SetStep(STEP step)
    {
        m_eStep = step;
        m_pInPlay = step == STEP_IN_PLAY && m_current < m_items.size() ? m_items[m_current].m_pTimeline : nullptr;
    }
    // After the step of the child in play, which had completed completions
    // times and had remaining ms left to play: its fate, and the part of the
    // frame it took out of left. Called only while the frame's watch holds: a
    // slot of the child's may have destroyed the group.
    NEXT AfterStep(CVUAbstractTimelinePriv* child, VU_UINT64 completions, VU_UINT64 remaining, VU_UINT64& left);
    // A child that no longer plays on in the group (completed, looped or
    // stopped): the sequence steps on from it (not after a loop), and a
    // completion is named.
    NEXT Settled(CVUAbstractTimelinePriv* child, ChildFate fate, bool refused = false);

    ItemList m_items;
    // The child the group stands at, below the list's size unless done.
    size_t m_current;
    // The group time at which that child's span starts (StartOf(m_current)),
    // kept as the play steps, seeks and the list changes, so that a frame does
    // not grow with the number of children.
    VU_UINT64 m_uCurrentStart;
    // The most of that child's own time the group's time counts (CapOf, fixed
    // when the child became current, so that a change of its length while the
    // group waits for it or plays it does not move the group's time).
    VU_UINT64 m_uCap;
    STEP m_eStep;
    // The current child while the group stands at it in play (STEP_IN_PLAY),
    // else null: kept by SetStep, and the same child while the list changes
    // around it (its index moves with it, and its own removal changes the
    // step), so that a frame finds the child in play, and after its step tells
    // that the group still stands at it, without reading the list.
    CVUAbstractTimelinePriv* m_pInPlay;
    // Before the current child; when done, what is left of the last child's
    // span (the first's in reverse) before the group completes.
    VU_UINT64 m_uRemainingWait;
    // The child FinishChildren finished, or null.
    CVUAbstractTimelinePriv* m_pFinished;
    // The direction the sequence stands in; a turn outside a child relocates it.
    CVUAbstractTimeline::DIRECTION m_ePass;
};

#endif
