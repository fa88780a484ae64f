#ifndef VUANIMATION_H
#define VUANIMATION_H

#include "animation/VuInterpolateBackEaseIn.h"
#include "animation/VuInterpolateBackEaseOut.h"
#include "animation/VuInterpolateBounceEaseOut.h"
#include "animation/VuInterpolateCircularEaseIn.h"
#include "animation/VuInterpolateCircularEaseInEaseOut.h"
#include "animation/VuInterpolateCircularEaseOut.h"
#include "animation/VuInterpolateElasticEaseOut.h"
#include "animation/VuInterpolateInvert.h"
#include "animation/VuInterpolateLinear.h"
#include "animation/VuInterpolateQuadEaseIn.h"
#include "animation/VuInterpolateQuadEaseInEaseOut.h"
#include "animation/VuInterpolateQuadEaseOut.h"
#include "animation/VuInterpolateQuintEaseOut.h"
#include "animation/VuInterpolateSigmoid.h"
#include "animation/VuTimeInterpolator.h"
#include "signal/VuCourse.h"
#include "signal/VuMemberList.h"
#include "thread/VuTime.h"
#include "utility/VuTypes.h"

#include <vector>

// A start time, duration or end time that is not set.
const VU_UINT64 VU_ANIMATION_TIME_UNDEFINED = static_cast<VU_UINT64>(-1);
// A repeat count without end.
const VU_UINT64 VU_ANIMATION_REPEATCOUNT_INFINITE = static_cast<VU_UINT64>(-1);

// One shared instance of each easing, living from start-up to exit. Users hold
// plain pointers to them and never delete them; Linear is the default easing
// of every tween.
namespace CVUTimeInterpolators
{
extern CVUInterpolateLinear Linear;
extern CVUInterpolateInvert Invert;
extern CVUInterpolateElasticEaseOut ElasticEaseOut;
extern CVUInterpolateQuadEaseOut QuadEaseOut;
extern CVUInterpolateQuadEaseIn QuadEaseIn;
extern CVUInterpolateQuintEaseOut QuintEaseOut;
extern CVUInterpolateQuadEaseInEaseOut QuadEaseInEaseOut;
extern CVUInterpolateBounceEaseOut BounceEaseOut;
extern CVUInterpolateBackEaseIn BackEaseIn;
extern CVUInterpolateBackEaseOut BackEaseOut;
extern CVUInterpolateSigmoid Sigmoid;
extern CVUInterpolateCircularEaseIn CircularEaseIn;
extern CVUInterpolateCircularEaseInEaseOut CircularEaseInEaseOut;
extern CVUInterpolateCircularEaseOut CircularEaseOut;
}

// The stand-alone tween: a progress value that runs from 0 to 1 over a
// duration, eased by a time interpolator and reported every frame to its
// listeners, who turn it into motion. A running tween is a listener of the
// framework's frame clock; it unregisters when it ends, is reset or is
// destroyed. Main thread only.
//
// A listener may delete the tween or call any of its operations from any
// callback: the call takes effect, and what the interrupted update still had
// to report (to the other listeners too) is dropped.
class CVUAnimation : public CVUTime::UpdateListener
{
public:
    // Hears a tween's progress. Not owned by the tween; its owner removes it
    // from every tween before destroying it.
    class Listener
    {
    public:
        virtual ~Listener() {}
        virtual void OnAnimate(CVUAnimation*, float) {}
        virtual void OnAnimationBegin(CVUAnimation*) {}
        virtual void OnAnimationEnd(CVUAnimation*) {}
    };

    enum STATUS
    {
        STATUS_IDLE = 0,
        STATUS_RUNNING = 1,
        STATUS_PAUSED = 2,
        STATUS_ENDED = 3
    };

    enum DIRECTION
    {
        DIRECTION_FORWARD = 0,
        DIRECTION_REVERSE = 1
    };

    // How the cycles of a repeating tween run: every one from 0 to 1, or
    // alternating, the even-numbered ones running back from 1 to 0.
    enum REPEAT_MODE
    {
        REPEAT_MODE_RESTART = 0,
        REPEAT_MODE_REVERSE = 1
    };

    // Idle, linear, one cycle, no duration.
    CVUAnimation();
    virtual ~CVUAnimation();

    // Only while idle or ended; 0 becomes 1.
    void SetDuration(VU_UINT64 ms);
    VU_UINT64 GetDuration() const { return m_uDuration; }
    // Only while idle; 0 becomes 1.
    void SetRepeatCount(VU_UINT64 count);
    VU_UINT64 GetRepeatCount() const { return m_uRepeatCount; }
    // Only while idle.
    void SetRepeatMode(REPEAT_MODE mode);
    REPEAT_MODE GetRepeatMode() const { return m_eRepeatMode; }
    void SetDirection(DIRECTION direction) { m_eDirection = direction; }
    DIRECTION GetDirection() const { return m_eDirection; }
    // Not owned; null applies no easing.
    void SetTimeInterpolator(CVUTimeInterpolator* interpolator) { m_pInterpolator = interpolator; }
    CVUTimeInterpolator* GetTimeInterpolator() const { return m_pInterpolator; }
    // Only while the start time is undefined (a new or reset tween): the tween
    // begins once its elapsed time reaches ms; updated at once when it already
    // has. Does not register with the clock; Start from idle replaces it by 0.
    void SetStartTime(VU_UINT64 ms);
    VU_UINT64 GetStartTime() const { return m_uStartTime; }
    VU_UINT64 GetElapsedTime() const { return m_uElapsed; }
    // Changes the duration keeping the relative position of a running or
    // paused tween. 0, undefined, infinite repeats and ended tweens: nothing.
    void ScaleDuration(VU_UINT64 ms);
    // Turns the direction, mirroring the elapsed time inside the current
    // cycle so the motion continues from the same point.
    void ChangeDirection();

    // From idle: begins at once (begin and the first progress are reported
    // inside the call) and registers with the frame clock. From paused:
    // continues. Otherwise nothing.
    void Start();
    // Only while running: unregisters; no callback.
    void Pause();
    // Back to idle and unregistered; no callback.
    void Reset();
    // Jumps to the end: a finite running (or paused) tween reports its end
    // progress and ends; one without end just ends, with no callback.
    void Terminate();
    STATUS GetStatus() const { return m_eStatus; }
    VU_UINT64 GetLastDeltaTime() const { return m_uLastDelta; }

    // Null is ignored; a listener added twice hears everything twice.
    void AddListener(Listener* listener);
    // Removes the first occurrence; null is refused with an error line.
    void RemoveListener(Listener* listener);

    // Intrusive list for owners keeping tweens in lists of their own; the
    // list is a CVUAnimation* head the owner holds. A tween stands in one
    // list at most.
    void InsertInList(CVUAnimation** head);
    void RemoveFromList(CVUAnimation** head);
    CVUAnimation* GetNext() const { return m_pNext; }
    void SetNext(CVUAnimation* next) { m_pNext = next; }
    CVUAnimation* GetPrevious() const { return m_pPrevious; }
    void SetPrevious(CVUAnimation* previous) { m_pPrevious = previous; }

    // The caller's data, never touched by the tween; not owned.
    void* GetUserData() const { return m_pUserData; }
    void SetUserData(void* data) { m_pUserData = data; }

    virtual bool OnFrameTimeUpdated(VU_UINT64 deltaMs) override;

private:
    CVUAnimation(const CVUAnimation&) = delete;
    CVUAnimation& operator=(const CVUAnimation&) = delete;

    // Read every frame: kept in line.
    VU_UINT64 GetEndTime() const
    {
        if (m_uDuration == VU_ANIMATION_TIME_UNDEFINED || m_uRepeatCount == VU_ANIMATION_REPEATCOUNT_INFINITE)
        {
            return VU_ANIMATION_TIME_UNDEFINED;
        }
        return m_uStartTime + m_uDuration * m_uRepeatCount;
    }
    float GetProgress(VU_UINT64 position) const;
    void Unregister();
    // The update of a start: reports at once, then registers with the clock.
    // False when a listener deleted the tween or took it on another course.
    bool Run(const CVUCourse::Watch& watch);

    STATUS m_eStatus;
    VU_UINT64 m_uElapsed;
    DIRECTION m_eDirection;
    VU_UINT64 m_uStartTime;
    VU_UINT64 m_uLastDelta;
    VU_UINT64 m_uDuration;
    VU_UINT64 m_uRepeatCount;
    REPEAT_MODE m_eRepeatMode;
    CVUMemberList<Listener*> m_listeners;
    CVUTimeInterpolator* m_pInterpolator;
    CVUAnimation** m_ppListHead;
    CVUAnimation* m_pNext;
    CVUAnimation* m_pPrevious;
    void* m_pUserData;
    // Changed by Start, Pause, Reset and Terminate; watched around callbacks.
    CVUCourse m_course;
};

#endif
