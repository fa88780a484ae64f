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

    // Idle, linear, one cycle, no duration.
    CVUAnimation();
    virtual ~CVUAnimation();

    // Only while idle or ended; 0 becomes 1.
    void SetDuration(VU_UINT64 ms);
    VU_UINT64 GetDuration() const { return m_uDuration; }
    // Only while idle; 0 becomes 1.
    void SetRepeatCount(VU_UINT64 count);
    void SetDirection(DIRECTION direction) { m_eDirection = direction; }
    DIRECTION GetDirection() const { return m_eDirection; }
    // Not owned; null applies no easing.
    void SetTimeInterpolator(CVUTimeInterpolator* interpolator) { m_pInterpolator = interpolator; }
    CVUTimeInterpolator* GetTimeInterpolator() const { return m_pInterpolator; }

    // From idle: begins at once (begin and the first progress are reported
    // inside the call) and registers with the frame clock. From paused:
    // continues. Otherwise nothing.
    void Start();
    // Only while running: unregisters; no callback.
    void Pause();
    // Back to idle and unregistered; no callback.
    void Reset();
    STATUS GetStatus() const { return m_eStatus; }
    VU_UINT64 GetLastDeltaTime() const { return m_uLastDelta; }

    // Null is ignored; a listener added twice hears everything twice.
    void AddListener(Listener* listener);
    // Removes the first occurrence; null is refused with an error line.
    void RemoveListener(Listener* listener);

    virtual bool OnFrameTimeUpdated(VU_UINT64 deltaMs) override;

private:
    CVUAnimation(const CVUAnimation&) = delete;
    CVUAnimation& operator=(const CVUAnimation&) = delete;

    VU_UINT64 GetEndTime() const;
    float GetProgress(VU_UINT64 position) const;
    void Unregister();

    STATUS m_eStatus;
    VU_UINT64 m_uElapsed;
    DIRECTION m_eDirection;
    VU_UINT64 m_uStartTime;
    VU_UINT64 m_uLastDelta;
    VU_UINT64 m_uDuration;
    VU_UINT64 m_uRepeatCount;
    std::vector<Listener*> m_listeners;
    CVUTimeInterpolator* m_pInterpolator;
};

#endif
