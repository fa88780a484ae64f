#ifndef VUABSTRACTTIMELINEPRIV_H
#define VUABSTRACTTIMELINEPRIV_H

#include <vector>

#include <glm/vec3.hpp>

#include "animation/VuAbstractTimeline.h"
#include "signal/VuCourse.h"
#include "thread/VuTime.h"
#include "utility/VuTypes.h"

class CVUSceneNode;
class CVUTimelineGroupPriv;

// The state of a timeline and the hooks its kinds override. Subclasses read
// and write the time and state fields directly.
//
// One owner moves a timeline: the frame clock, or the group that started it
// (its driver). The registration with the clock follows the status: every
// change of the status or of the driver goes through SetStatus or Drive,
// which register the timeline while it plays without a driver and unregister
// it otherwise, whichever call, frame or slot made the change.
//
// A slot may delete the timeline or call any of its operations. Every play
// operation and every completion changes the course; code that emits goes on
// only while its watch of the course holds, so the slot's call stands and what
// the interrupted call still had to do is dropped.
class CVUAbstractTimelinePriv : public CVUTime::UpdateListener
{
public:
    // Range 0..0.
    CVUAbstractTimelinePriv();
    // Range 0..total.
    explicit CVUAbstractTimelinePriv(VU_UINT64 total);
    // Range start..end, current at start.
    CVUAbstractTimelinePriv(VU_UINT64 start, VU_UINT64 end);
    virtual ~CVUAbstractTimelinePriv();

    // The clock's frame: Step, then stay registered while the timeline plays
    // without a driver.
    virtual bool OnFrameTimeUpdated(VU_UINT64 deltaMs) override final;
    virtual bool GetDisablesInput() const override;

    // Moves a playing timeline by deltaMs in the current direction (nothing
    // moves while it is stopped). A start applies its first frame with 0; a
    // key-framed timeline's seek too. The result of the frame shows in the
    // status and in the completion count. walk: the number of the clock's walk
    // the frame belongs to, in which a group steps its children (0: none).
    virtual void Advance(VU_UINT64 deltaMs, VU_UINT64 walk) = 0;
    // The frame of the clock's walk under way (walk, as the clock numbers it):
    // Advance, once per walk. A timeline already moved in this walk (by the
    // clock, before a group took it over, or by another item of its group) is
    // not moved again; a start or a continue from a stop begins a play that
    // takes the rest of the frame from the one that made it. The walk is
    // handed down from the clock's call, so a frame reads it once.
    void Step(VU_UINT64 deltaMs, VU_UINT64 walk)
    {
        if (walk != 0)
        {
            if (m_uMovedInWalk == walk)
            {
                return;
            }
            m_uMovedInWalk = walk;
        }
        Advance(deltaMs, walk);
    }

    virtual void Start();
    virtual void StartForward();
    virtual void StartReverse();
    virtual void Pause();
    virtual void Continue();
    virtual void ContinueForward();
    virtual void ContinueReverse();
    virtual void Finish();
    virtual void Abort();
    virtual void SeekToTime(VU_UINT64 ms) = 0;
    virtual void SeekToPercentage(float percentage) = 0;
    virtual void SetFrameModes(CVUAbstractTimeline::VU_FRAME_MODE startMode,
                               CVUAbstractTimeline::VU_FRAME_MODE endMode) = 0;
    virtual bool SetSourcePositions(CVUSceneNode* node, const glm::vec3& position) = 0;
    virtual bool ClearSourcePositions(CVUSceneNode* node) = 0;
    virtual bool SetTargetPositions(CVUSceneNode* node, const glm::vec3& position) = 0;
    virtual bool ClearTargetPositions(CVUSceneNode* node) = 0;
    virtual void Finalize();
    // Whether the timeline is a child of this one, or of a child of it.
    virtual bool Holds(const CVUAbstractTimelinePriv* timeline) const;

    // A group takes the timeline over (null: the clock moves it while it plays).
    void Drive(CVUTimelineGroupPriv* driver);
    // Lets go of the timeline when that group drives it.
    void Release(const CVUTimelineGroupPriv* driver);
    bool IsDrivenBy(const CVUTimelineGroupPriv* driver) const { return m_pDriver == driver; }
    bool IsPlaying() const { return m_eStatus == CVUAbstractTimeline::STATUS_PLAYING; }
    // Counts the completions: a group tells by it that a child completed.
    VU_UINT64 GetCompletionCount() const { return m_uCompletions; }
    // What is left to play in the current direction, in ms.
    VU_UINT64 GetRemainingTime() const
    {
        return m_eDirection == CVUAbstractTimeline::DIRECTION_FORWARD ? m_uEndTime - m_uCurrentTime
                                                                       : m_uCurrentTime - m_uStartTime;
    }
    // A group's seek leaves a child that rests completed where it stands when
    // the seek would put it there: its play has completed already.
    bool RestsCompleted() const { return m_bRestsCompleted; }
    // Whether the present play began (a start, or a continue from a stop) in
    // the clock's walk under way. A group's start of a child that plays already
    // and leaves it as it was (an empty group refuses a start) owes it the
    // whole frame, not the rest.
    bool BeganPlayInThisWalk() const;
    // A timeline being destroyed stops quietly and leaves the clock.
    void Retire();

    void SetPub(CVUAbstractTimeline* pub) { m_pPub = pub; }
    CVUAbstractTimeline* GetPub() const { return m_pPub; }
    CVUAbstractTimeline::STATUS GetStatus() const { return m_eStatus; }
    void SetDirection(CVUAbstractTimeline::DIRECTION direction) { m_eDirection = direction; }
    CVUAbstractTimeline::DIRECTION GetDirection() const { return m_eDirection; }
    VU_UINT64 GetCurrentTime() const { return m_uCurrentTime - m_uStartTime; }
    float GetTimeAsPercentage() const;
    VU_UINT64 GetTotalTime() const { return m_uEndTime - m_uStartTime; }
    VU_UINT64 GetStartTime() const { return m_uStartTime; }
    void SetDisablesInput(bool disablesInput) { m_bDisablesInput = disablesInput; }
    void Track() { m_bTrace = true; }
    void Untrack() { m_bTrace = false; }

    // Each emits the signal of the current direction, then the generic one. False
    // when a slot destroyed the timeline or took it on another course (the
    // generic signal is then not emitted): the caller returns at once, touching
    // nothing of it.
    bool SendPlayingEvent();
    bool SendTimelineStartedEvent();
    bool SendPausedEvent();
    bool SendAbortedEvent();
    bool SendTimelineCompletedEvent();

    // The groups holding this timeline, once per item. A group records itself
    // when it takes the timeline and forgets it when it lets go; a timeline
    // destroyed while in groups leaves each of them (LeaveAllGroups).
    void JoinGroup(CVUTimelineGroupPriv* group) { m_groups.push_back(group); }
    void LeaveGroup(CVUTimelineGroupPriv* group);
    void LeaveAllGroups();

protected:
    // Sets the status and registers or unregisters the timeline to match.
    void SetStatus(CVUAbstractTimeline::STATUS status);
    // A group stops (pause or abort) or continues the children it drives after
    // its own status changed; nothing for a key-framed timeline.
    virtual void StopChildren(bool abort);
    // Status, direction and position of a start, the start signals, then the
    // first frame. False when a slot deleted the timeline or took it on another
    // course.
    bool StartFrom(CVUAbstractTimeline::DIRECTION direction);
    // Stops at the end of the play direction: the paused and completed signals,
    // one completion more. True when a slot started or continued it again.
    bool Complete();

    // Changed by every play operation and completion; watched around emissions.
    CVUCourse m_course;
    CVUAbstractTimeline* m_pPub;
    CVUAbstractTimeline::STATUS m_eStatus;
    CVUAbstractTimeline::DIRECTION m_eDirection;
    // Absolute milliseconds.
    VU_UINT64 m_uCurrentTime;
    VU_UINT64 m_uStartTime;
    VU_UINT64 m_uEndTime;
    bool m_bDisablesInput;
    bool m_bTrace;
    // Completed, and since then neither sought nor put in play: it stands where
    // its completion left it. Each kind's seek clears it.
    bool m_bRestsCompleted = false;

private:
    // Registers or unregisters the timeline to match its status and driver. A
    // timeline that plays on with the clock after its group let go of it during
    // the clock's walk, and that nobody moved yet in that walk, is owed the
    // frame: the clock still calls it in this walk. A release (mayCreate false)
    // registers only with a framework that exists.
    void SyncRegistration(bool mayCreate);
    // A play begins (a start, or a continue from a stop): the rest of the
    // frame under way is the starter's to give.
    void BeginPlay();
    // The number of the clock's walk under way, 0 between walks.
    static VU_UINT64 CurrentWalk();

    // The group moving this timeline, or null.
    CVUTimelineGroupPriv* m_pDriver;
    VU_UINT64 m_uCompletions;
    // While a start applies its first frame. A start from a slot of the
    // completion that frame made (a range of no length, looped) leaves the frame
    // to the clock, so the loop does not recurse.
    bool m_bApplyingStart;
    // The walk in which the timeline was last moved, and the one in which its
    // present play began (0: between walks).
    VU_UINT64 m_uMovedInWalk;
    VU_UINT64 m_uPlayingSinceWalk;

    // The signal of the current direction, then the generic one (when given).
    bool SendPair(CVUSignal<> CVUAbstractTimeline::*forward, CVUSignal<> CVUAbstractTimeline::*reverse,
                  CVUSignal<> CVUAbstractTimeline::*generic);

    std::vector<CVUTimelineGroupPriv*> m_groups;

    CVUAbstractTimelinePriv(const CVUAbstractTimelinePriv&) = delete;
    CVUAbstractTimelinePriv& operator=(const CVUAbstractTimelinePriv&) = delete;
};

#endif
