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

// The state of a timeline and the hooks its kinds override. It is the frame
// clock's listener: OnFrameTimeUpdated advances the timeline by one frame and
// returns false on the frame that completes it. Subclasses read and write the
// time and state fields directly.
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

    // Advances by deltaMs in the current direction; a start and every seek
    // call it with 0. False when this update completed the timeline.
    virtual bool OnFrameTimeUpdated(VU_UINT64 deltaMs) override = 0;
    virtual bool GetDisablesInput() const override;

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
    // Status, direction and position of a start, the start signals, then the
    // first frame. False when a slot deleted the timeline or took it on another
    // course.
    bool StartFrom(CVUAbstractTimeline::DIRECTION direction);
    // Stops at the end of the play direction: the paused and completed signals.
    // The result is what the frame update returns: true only when a slot
    // started or continued the timeline again.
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

private:
    // While a start applies its first frame. A start from a slot of the
    // completion that frame made (a range of no length, looped) leaves the frame
    // to the clock, so the loop does not recurse.
    bool m_bApplyingStart;

    // The signal of the current direction, then the generic one (when given).
    bool SendPair(CVUSignal<> CVUAbstractTimeline::*forward, CVUSignal<> CVUAbstractTimeline::*reverse,
                  CVUSignal<> CVUAbstractTimeline::*generic);

    std::vector<CVUTimelineGroupPriv*> m_groups;

    CVUAbstractTimelinePriv(const CVUAbstractTimelinePriv&) = delete;
    CVUAbstractTimelinePriv& operator=(const CVUAbstractTimelinePriv&) = delete;
};

#endif
