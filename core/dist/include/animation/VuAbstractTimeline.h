#ifndef VUABSTRACTTIMELINE_H
#define VUABSTRACTTIMELINE_H

#include <glm/vec3.hpp>

#include "signal/VuSignal.h"
#include "signal/VuSignalHandler.h"
#include "smartptr/VuSharedPtr.h"
#include "utility/VuTypes.h"

class CVUAbstractTimeline;
class CVUAbstractTimelinePriv;
class CVUSceneNode;

// Stands for a timeline to code that acts later (a queued play request): the
// pointer is nulled when the timeline is destroyed, and the shared handle
// lives until its last copy is released.
struct CVUTimelineProxy
{
    CVUTimelineProxy() : m_pTimeline(nullptr) {}
    CVUAbstractTimeline* m_pTimeline;
};

// The common base of every playable time line: the key-framed timeline and
// the timeline groups. It holds the play signals and the proxy; the play
// state, the times and the frame-clock listener live in the private part,
// whose hooks the concrete timelines override. Every operation forwards to
// the private part. Main thread only; no locks.
//
// One owner moves a timeline: the framework's frame clock, or the group that
// started it. A timeline is with the clock exactly while it plays and no group
// drives it, whichever call, frame or slot changed its status. A timeline
// that reports STATUS_PLAYING moves every frame or completes; nothing moves
// while it is stopped; CompletedEvent comes once for each play that reaches
// its end (a start, a continue, or a Finish), never for one that does not.
//
// Every signal pair is emitted direction-specific first, then generic.
//
// A slot may delete the timeline or call any of its operations, from any of
// its signals: the call takes effect, and what the interrupted call or frame
// still had to do is dropped (a generic signal after its directional one
// included). A start or continue keeps the timeline running with the clock; a
// pause or abort from StartedEvent or PlayingEvent stops it before its first
// frame is written, with no later StartedEvent; CompletedEvent comes once per
// completion.
class CVUAbstractTimeline : public CVUSignalHandler
{
    // Groups drive their children through the children's private parts.
    friend class CVUTimelineGroup;

public:
    enum DIRECTION : VU_INT32
    {
        DIRECTION_FORWARD = 0,
        DIRECTION_REVERSE = 1
    };

    // 0 stopped (never started, paused, aborted, finished or completed), 1 playing.
    enum STATUS : VU_INT32
    {
        STATUS_STOPPED = 0,
        STATUS_PLAYING = 1
    };

    // How a frame of the motion takes a source or target value: an absolute
    // frame is pinned to it, a relative frame moves along with the other one.
    enum VU_FRAME_MODE : VU_INT32
    {
        VU_FRAME_MODE_ABSOLUTE = 0,
        VU_FRAME_MODE_RELATIVE = 1
    };

    virtual ~CVUAbstractTimeline();

    // Restarts from the end that belongs to the current direction.
    void Start();
    // Plays forward from the start time; the first frame is written at once.
    void StartForward();
    // Plays in reverse from the end time; the first frame is written at once.
    void StartReverse();
    // Plays on from the current position in the current direction; at the end
    // of that direction it completes again with the next frame (every kind
    // does the same).
    void Continue();
    void ContinueForward();
    void ContinueReverse();
    void Pause();
    // Stops where it stands; only AbortedEvent.
    void Abort();
    // Seeks to the end of the play direction and completes, whatever the status
    // (a stopped or never started timeline or group included).
    void Finish();
    // ms after the start of the range, clamped into it. Registration is unchanged.
    void SeekToTime(VU_UINT64 ms);
    // A fraction of the range, clamped to 0..1. Registration is unchanged.
    void SeekToPercentage(float percentage);

    STATUS GetStatus() const;
    // The direction only: no signal, no seek, no registration change.
    void SetDirection(DIRECTION direction);
    void SetDirectionForward();
    void SetDirectionReverse();
    DIRECTION GetDirection() const;
    // Milliseconds since the start of the range.
    VU_UINT64 GetCurrentTime() const;
    // Not clamped; not-a-number for an empty range.
    float GetTimeAsPercentage() const;
    VU_UINT64 GetTotalTime() const;
    // Absolute, on the time axis of the timeline's data.
    VU_UINT64 GetStartTime() const;

    void Finalize();
    // Both frames relative is a broken precondition.
    void SetFrameModes(VU_FRAME_MODE startMode, VU_FRAME_MODE endMode);
    // Where the position motions of the node's tracks start (source) or end
    // (target); true when some track of the node took the value.
    bool SetSourcePositions(CVUSceneNode* node, const glm::vec3& position);
    bool ClearSourcePositions(CVUSceneNode* node);
    bool SetTargetPositions(CVUSceneNode* node, const glm::vec3& position);
    bool ClearTargetPositions(CVUSceneNode* node);

    // Reported to the frame clock every frame while the timeline is registered.
    void SetDisablesInput(bool disablesInput);
    // Switch the progress trace (debug lines under "Timeline Tracker") on and off.
    void Track();
    void Untrack();

    const CVUSharedPtr<CVUTimelineProxy>& GetProxy() const { return m_pProxy; }

    CVUSignal<> PlayingEvent;
    CVUSignal<> PausedEvent;
    CVUSignal<> AbortedEvent;
    CVUSignal<> StartedEvent;
    CVUSignal<> CompletedEvent;
    CVUSignal<> PlayingForwardEvent;
    CVUSignal<> PlayingReverseEvent;
    CVUSignal<> PausedForwardEvent;
    CVUSignal<> PausedReverseEvent;
    CVUSignal<> StartedForwardEvent;
    CVUSignal<> StartedReverseEvent;
    CVUSignal<> CompletedForwardEvent;
    CVUSignal<> CompletedReverseEvent;

protected:
    // Takes ownership of the private part.
    explicit CVUAbstractTimeline(CVUAbstractTimelinePriv* priv);

    CVUAbstractTimelinePriv* m_pPriv;

private:
    CVUAbstractTimeline(const CVUAbstractTimeline&) = delete;
    CVUAbstractTimeline& operator=(const CVUAbstractTimeline&) = delete;

    CVUSharedPtr<CVUTimelineProxy> m_pProxy;
};

#endif
