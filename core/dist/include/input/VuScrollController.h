#ifndef VUSCROLLCONTROLLER_H
#define VUSCROLLCONTROLLER_H

#include "animation/VuAnimation.h"
#include "signal/VuCourse.h"
#include "utility/VuTypes.h"

class CVUInputInterpreter;
class CVUTimeInterpolator;

// What one move of the data did, passed to the scroll listener after it.
struct VU_SCROLLED_INFO
{
    VU_SCROLLED_INFO()
        : delta(0.0f), spare(0.0f), position(0.0f), previousPage(0), currentPage(0), reachedStart(false),
          reachedEnd(false)
    {
    }

    // The move applied to the data.
    float delta;
    // Always 0.
    float spare;
    // The pointer (or synthetic) position the move was made for.
    float position;
    // The page under the window centre before and after the move.
    VU_INT32 previousPage;
    VU_INT32 currentPage;
    // The data start (end) came within 0.3 of the window start (end) with
    // this move.
    bool reachedStart;
    bool reachedEnd;
};

// The scroll physics of one axis. A data range (the content) moves against a
// fixed window (the visible part): pointer gestures move it one to one, with
// overpull past the window edges up to limits; the release velocity, measured
// from the last samples, flings it with friction; a fling or a snap-back can
// end with a page centred in the window; data out of range snaps back. Every
// move is reported to one scroll listener and every overpull to one
// out-of-range listener. Positions are in the owner's units along the axis,
// times are milliseconds of the frame clock, velocities units per second.
// A listener may delete the controller (with its owner) or call any of its
// methods: a new move, a stop or new rules stand, and what the interrupted
// move still had to do is dropped. Main thread only.
class CVUScrollController : public CVUAnimation::Listener
{
public:
    // Hears the moves. Not owned.
    class ScrollListener
    {
    public:
        virtual ~ScrollListener() {}
        virtual void OnScrollStarted(CVUScrollController*) {}
        virtual void OnScrollEnded(CVUScrollController*) {}
        virtual void OnScrollAuto(CVUScrollController*) {}
        virtual void OnScrolled(CVUScrollController*, VU_SCROLLED_INFO) {}
    };

    // Hears the data pulled past the window edges. Not owned.
    class OutOfRangeListener
    {
    public:
        virtual ~OutOfRangeListener() {}
        virtual void OnOutOfRangeAtStart(CVUScrollController*, float, float) {}
        virtual void OnOutOfRangeAtEnd(CVUScrollController*, float, float) {}
        virtual void OnOutOfRangeAtStartDirectionChanged(CVUScrollController*, float, float) {}
        virtual void OnOutOfRangeAtEndDirectionChanged(CVUScrollController*, float, float) {}
        virtual void OnOutOfRangeAtStartSnapBack(CVUScrollController*, float) {}
        virtual void OnOutOfRangeAtEndSnapBack(CVUScrollController*, float) {}
        virtual void OnOutOfRangeAtStartBegan(CVUScrollController*, float, float) {}
        virtual void OnOutOfRangeAtEndBegan(CVUScrollController*, float, float) {}
        virtual void OnOutOfRangeAtStartFinished(CVUScrollController*) {}
        virtual void OnOutOfRangeAtEndFinished(CVUScrollController*) {}
    };

    CVUScrollController();
    // Deletes the animation (from inside one of its own steps: once it has
    // returned, through the dispatcher), then the input interpreter.
    virtual ~CVUScrollController();

    virtual void OnAnimate(CVUAnimation* animation, float fraction) override;
    virtual void OnAnimationBegin(CVUAnimation*) override {}
    virtual void OnAnimationEnd(CVUAnimation* animation) override;
    // Cut a move to the overpull limits (gestures), or to the window (every
    // other move). Only a bounded controller cuts. Always true.
    virtual bool AdjustMoveBy(float* delta, const float& effectiveWindowEnd);
    virtual bool AdjustMoveByNoOutOfRange(float* delta);

    // ---- Configuration --------------------------------------------------------
    // The size is stored as its absolute value. Data that shrinks at rest
    // snaps back into range; under a drag it stays where the pointer holds it
    // (the release brings it back); under an animated move the move goes on
    // and ends within the new range.
    void SetDataRange(float start, float size);
    void GetDataRange(float* start, float* size) const;
    float GetDataStart() const { return m_fDataStart; }
    float GetDataEnd() const { return m_fDataStart + m_fDataSize; }
    // The window and the overpull limits; the first call makes the animation.
    // Stops any drag or animated move without applying its rest, and then
    // ends the scroll it belonged to (OnScrollEnded).
    void SetMagnetRules(bool bounded, float windowStart, float windowEnd, float maxOverpullStart,
                        float maxOverpullEnd);
    // The boundedness and the overpull limits alone, the window kept: unlike
    // SetMagnetRules, a drag or an animated move under way goes on (and ends
    // within the range when the controller becomes bounded).
    void SetLimits(bool bounded, float maxOverpullStart, float maxOverpullEnd);
    // A size of 0 turns paging and both flags off.
    void SetPageSize(float size, bool alwaysCenterOnPage, bool onePagePerGesture);
    float GetPageSize() const { return m_fPageSize; }
    bool GetAlwaysCenterOnPage() const { return m_bAlwaysCenterOnPage; }
    void SetSnapBackDur(VU_UINT64 ms) { m_uSnapBackDuration = ms; }
    VU_UINT64 GetSnapBackDur() const { return m_uSnapBackDuration; }
    void SetFrictionCoeff(float coeff) { m_fFrictionCoeff = coeff; }
    float GetFrictionCoeff() const { return m_fFrictionCoeff; }
    // Values below 0.5 become 0.5.
    void SetMaxVelocityCoeff(float coeff);
    float GetMaxVelocityCoeff() const;
    void SetDecelerationDuration(VU_UINT32 ms) { m_uDecelerationDuration = ms; }
    VU_UINT32 GetDecelerationDuration() const { return m_uDecelerationDuration; }
    void SetScrollListener(ScrollListener* listener) { m_pScrollListener = listener; }
    void SetOutOfRangeListener(OutOfRangeListener* listener) { m_pOutOfRangeListener = listener; }

    // ---- Gestures (pointer coordinate on the axis, event time in ms) ----------
    void GestureStart(float position, VU_UINT64 time);
    void GestureMove(float position, VU_UINT64 time);
    void GestureEnd(float position, VU_UINT64 time);

    // ---- Moves ----------------------------------------------------------------
    void MoveBy(float delta, float position, bool allowOverpull);
    // A null interpolator means the sigmoid.
    void MoveByAnimate(float offset, VU_UINT64 durationMs, CVUTimeInterpolator* interpolator);
    void MoveToPercentage(float fraction);
    void MoveToPercentageAnimate(float fraction, VU_UINT64 durationMs, CVUTimeInterpolator* interpolator);
    // A null interpolator means the quadratic ease-out. Before SetMagnetRules
    // there is no animation and nothing moves.
    void AnimateMoveBy(float offset, VU_UINT64 durationMs, bool interruptible, CVUTimeInterpolator* interpolator);
    void FinishMoveBy();
    // True when a snap-back animation was started.
    bool SnapBack();
    void Decelerate();
    void StartScroll(bool continuing);
    void EndScroll();
    void StopScrolling() { EndScroll(); }
    void AutoScroll();
    // Back to an empty data range, without any report.
    void Reset();

    // ---- Queries ----------------------------------------------------------------
    bool IsScrolling() const { return m_bScrolling; }
    float GetScrollStartPos() const { return m_fScrollStartPos; }
    float GetPctPos() const;
    VU_INT64 GetCurrentVelocity() const;
    // The window as fractions of the data; (0, 0) while the data is empty.
    void GetCurrentWindowPos(float* start, float* end) const;
    VU_INT32 GetCurPage() const;
    VU_INT32 GetPageCount() const;
    float CalculatePageOffset(VU_INT32 page) const;
    float CalculateCenterOffset() const;
    float CalculateSnapBackOffset() const;
    float CalculateOffsetToNearestPage(float offset) const;
    bool IsOutOfRange() const;

    bool IsBounded() const { return m_bBounded; }
    float GetWindowStart() const { return m_fWindowStart; }
    float GetWindowEnd() const { return m_fWindowEnd; }
    bool IsGestureActive() const { return m_bGestureActive; }
    // A fling, a snap-back or a programmatic animated move is running.
    bool IsAnimating() const;
    // A drag or an animated move is under way.
    bool IsMoving() const { return m_bGestureActive || IsAnimating(); }
    CVUAnimation* GetAnimation() const { return m_pAnimation; }
    CVUInputInterpreter* GetInputInterpreter() const { return m_pInputInterpreter; }

private:
    CVUScrollController(const CVUScrollController&) = delete;
    CVUScrollController& operator=(const CVUScrollController&) = delete;

    float GetEffectiveWindowEnd() const;
    float GetWindowCenter() const { return (m_fWindowStart + m_fWindowEnd) * 0.5f; }
    bool HasPages() const;
    // The data, moved by the offset, would lie a unit or more past a window
    // edge.
    bool IsPastAnEdge(float offset) const;
    // The range or its limits changed under an animated move: a fling goes on
    // unless the data now lies past an edge, a snap-back heads for the range.
    void KeepAnimatedMoveWithinRange();

    // The steps behind the public calls. Each returns false when a listener
    // deleted the controller or took it on another course; the caller then
    // leaves it alone.
    bool Stop();
    bool Begin(bool continuing);
    bool End();
    bool Auto();
    bool Move(float delta, float position, bool allowOverpull);
    bool Animate(float offset, VU_UINT64 durationMs, bool interruptible, CVUTimeInterpolator* interpolator);
    bool Settle(bool* started);
    bool Fling();

    float m_fDataStart;
    float m_fDataSize;
    float m_fRawStart;
    float m_fRawEnd;
    float m_fScrollStartPos;
    bool m_bScrolling;
    VU_INT32 m_nOverpullState;
    bool m_bAlwaysCenterOnPage;
    bool m_bOnePagePerGesture;
    bool m_bBounded;
    float m_fWindowStart;
    float m_fWindowEnd;
    float m_fMaxOverpullStart;
    float m_fMaxOverpullEnd;
    float m_fPageSize;
    VU_UINT64 m_uSnapBackDuration;
    float m_fFrictionCoeff;
    VU_UINT32 m_uDecelerationDuration;
    bool m_bGestureActive;
    VU_INT32 m_nPageAtGestureStart;
    float m_fAnimationBasePos;
    CVUAnimation* m_pAnimation;
    float m_fAnimationOffset;
    float m_fAnimationApplied;
    bool m_bAnimationInterruptible;
    ScrollListener* m_pScrollListener;
    OutOfRangeListener* m_pOutOfRangeListener;
    CVUInputInterpreter* m_pInputInterpreter;
    // Changed by every start or stop of a move, and by new rules.
    CVUCourse m_course;
};

#endif
