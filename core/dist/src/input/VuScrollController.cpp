#include "input/VuScrollController.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

#include "framework/VuFramework.h"
#include "input/VuInputInterpreter.h"
#include "thread/VuTime.h"

namespace
{
// A data edge this close to its window edge has reached it.
const float EDGE_THRESHOLD = 0.3f;

float Epsilon()
{
    return glm::epsilon<float>();
}

bool IsZero(float value)
{
    return std::fabs(value) <= Epsilon();
}

// a >= b, counting epsilon equality as met.
bool AtOrAfter(float a, float b)
{
    return a > b || std::fabs(a - b) <= Epsilon();
}

// a <= b, counting epsilon equality as met.
bool AtOrBefore(float a, float b)
{
    return a < b || std::fabs(a - b) <= Epsilon();
}

VU_INT32 Sign(float value)
{
    return value > 0.0f ? 1 : (value < 0.0f ? -1 : 0);
}
}  // namespace

CVUScrollController::CVUScrollController()
    : m_fDataStart(0.0f),
      m_fDataSize(0.0f),
      m_fRawStart(0.0f),
      m_fRawEnd(0.0f),
      m_fScrollStartPos(0.0f),
      m_bScrolling(false),
      m_nOverpullState(0),
      m_bAlwaysCenterOnPage(false),
      m_bOnePagePerGesture(false),
      m_bBounded(false),
      m_fWindowStart(0.0f),
      m_fWindowEnd(0.0f),
      m_fMaxOverpullStart(0.0f),
      m_fMaxOverpullEnd(0.0f),
      m_fPageSize(0.0f),
      m_uSnapBackDuration(300),
      m_fFrictionCoeff(0.5f),
      m_uDecelerationDuration(1000),
      m_bGestureActive(false),
      m_nPageAtGestureStart(0),
      m_fAnimationBasePos(0.0f),
      m_pAnimation(nullptr),
      m_fAnimationOffset(0.0f),
      m_fAnimationApplied(0.0f),
      m_bAnimationInterruptible(false),
      m_pScrollListener(nullptr),
      m_pOutOfRangeListener(nullptr),
      m_pInputInterpreter(new CVUInputInterpreter())
{
}

CVUScrollController::~CVUScrollController()
{
    // Deleted by a listener from inside one of the animation's own calls too:
    // the animation ends that call once it finds itself deleted. Its deletion
    // unregisters it from the frame clock without making a framework.
    delete m_pAnimation;
    m_pAnimation = nullptr;
    delete m_pInputInterpreter;
    m_pInputInterpreter = nullptr;
}

// ---- Configuration ------------------------------------------------------------

void CVUScrollController::SetDataRange(float start, float size)
{
    const float oldSize = m_fDataSize;
    m_fDataStart = start;
    m_fRawStart = start;
    m_fDataSize = std::fabs(size);
    m_fRawEnd = start + m_fDataSize;
    if (!(m_fDataSize < oldSize))
    {
        return;
    }
    if (m_bGestureActive)
    {
        // The data stays under the pointer, past the new end if need be: the
        // release snaps it back.
        return;
    }
    if (IsAnimating())
    {
        KeepAnimatedMoveWithinRange();
        return;
    }
    SnapBack();
}

void CVUScrollController::KeepAnimatedMoveWithinRange()
{
    if (m_bAnimationInterruptible)
    {
        // A fling or a programmatic move goes on while the data lies within
        // the new range, and stops at its edge; data now past an edge snaps
        // back from where it is instead.
        if (IsPastAnEdge(0.0f))
        {
            SnapBack();
        }
        return;
    }
    // A snap-back that no longer ends within the range heads for it from
    // where the data is: dropped there, not completed, and started again.
    const float remaining = m_fAnimationOffset - m_fAnimationApplied;
    if (static_cast<VU_INT32>(CalculateSnapBackOffset() - remaining) == 0)
    {
        return;
    }
    m_pAnimation->Reset();
    SnapBack();
}

void CVUScrollController::GetDataRange(float* start, float* size) const
{
    if (start != nullptr)
    {
        *start = m_fDataStart;
    }
    if (size != nullptr)
    {
        *size = m_fDataSize;
    }
}

void CVUScrollController::SetMagnetRules(bool bounded, float windowStart, float windowEnd, float maxOverpullStart,
                                         float maxOverpullEnd)
{
    const bool stopping = IsMoving();
    m_course.Change();
    m_bBounded = bounded;
    m_fWindowStart = windowStart;
    m_fWindowEnd = windowEnd;
    m_fMaxOverpullStart = maxOverpullStart;
    m_fMaxOverpullEnd = maxOverpullEnd;
    if (m_pAnimation == nullptr)
    {
        m_pAnimation = new CVUAnimation();
        m_pAnimation->AddListener(this);
        m_pAnimation->SetTimeInterpolator(&CVUTimeInterpolators::QuadEaseOut);
    }
    m_pAnimation->Reset();
    m_bGestureActive = false;
    if (stopping)
    {
        // The drag or the animated move stopped here ends its scroll, as a
        // stopped scroll does: nothing else would end it, and the owner would
        // go on taking the content for moving (a list would swallow the next
        // touch as one that stops a fling).
        End();
    }
}

void CVUScrollController::SetLimits(bool bounded, float maxOverpullStart, float maxOverpullEnd)
{
    const bool becameBounded = bounded && !m_bBounded;
    m_bBounded = bounded;
    m_fMaxOverpullStart = maxOverpullStart;
    m_fMaxOverpullEnd = maxOverpullEnd;
    if (becameBounded && IsAnimating())
    {
        // An unbounded move may have carried the data past an edge.
        KeepAnimatedMoveWithinRange();
    }
}

void CVUScrollController::SetPageSize(float size, bool alwaysCenterOnPage, bool onePagePerGesture)
{
    m_fPageSize = size;
    if (IsZero(size))
    {
        m_bAlwaysCenterOnPage = false;
        m_bOnePagePerGesture = false;
    }
    else
    {
        m_bAlwaysCenterOnPage = alwaysCenterOnPage;
        m_bOnePagePerGesture = onePagePerGesture;
    }
}

void CVUScrollController::SetMaxVelocityCoeff(float coeff)
{
    m_pInputInterpreter->SetMaxVelocityCoeff(coeff);
}

float CVUScrollController::GetMaxVelocityCoeff() const
{
    return m_pInputInterpreter->GetMaxVelocityCoeff();
}

// ---- Gestures -------------------------------------------------------------------

void CVUScrollController::GestureStart(float position, VU_UINT64 time)
{
    // 1. A gesture that catches a running animated move continues its velocity.
    const bool continuing = IsAnimating();
    if (!End() || !Begin(continuing))
    {
        return;
    }
    m_bGestureActive = true;
    m_nPageAtGestureStart = GetCurPage();
    m_pInputInterpreter->RecordMove(position, time);
}

void CVUScrollController::GestureMove(float position, VU_UINT64 time)
{
    // 2.
    if (!m_bGestureActive)
    {
        return;
    }
    if (!Stop())
    {
        return;
    }
    const float delta = m_pInputInterpreter->RecordMove(position, time);
    Move(delta, position, false);
}

void CVUScrollController::GestureEnd(float position, VU_UINT64 time)
{
    // 3. The gesture stays active during the deceleration.
    if (!m_bGestureActive)
    {
        return;
    }
    m_pInputInterpreter->RecordMove(position, time);
    m_fAnimationBasePos = position;
    // The gesture ends whatever a listener did, unless it deleted the
    // controller.
    CVUCourse::Watch watch(m_course);
    if (Auto())
    {
        Fling();
    }
    if (watch.Lives())
    {
        m_bGestureActive = false;
    }
}

void CVUScrollController::StartScroll(bool continuing)
{
    Begin(continuing);
}

bool CVUScrollController::Begin(bool continuing)
{
    // 4.
    if (m_bScrolling)
    {
        return true;
    }
    if (!Stop())
    {
        return false;
    }
    m_pInputInterpreter->ResetMoveHistory(continuing);
    m_bScrolling = true;
    m_fScrollStartPos = m_fDataStart;
    if (m_pScrollListener == nullptr)
    {
        return true;
    }
    CVUCourse::Watch watch(m_course);
    m_pScrollListener->OnScrollStarted(this);
    return watch.Holds();
}

void CVUScrollController::EndScroll()
{
    End();
}

bool CVUScrollController::End()
{
    // 5.
    m_pInputInterpreter->ResetMoveHistory(false);
    if (!m_bScrolling)
    {
        return true;
    }
    if (!Stop())
    {
        return false;
    }
    m_bGestureActive = false;
    m_bScrolling = false;
    if (m_pScrollListener == nullptr)
    {
        return true;
    }
    CVUCourse::Watch watch(m_course);
    m_pScrollListener->OnScrollEnded(this);
    return watch.Holds();
}

void CVUScrollController::AutoScroll()
{
    Auto();
}

bool CVUScrollController::Auto()
{
    // 6.
    if (!m_bScrolling || m_pScrollListener == nullptr)
    {
        return true;
    }
    CVUCourse::Watch watch(m_course);
    m_pScrollListener->OnScrollAuto(this);
    return watch.Holds();
}

// ---- Moves ------------------------------------------------------------------------

float CVUScrollController::GetEffectiveWindowEnd() const
{
    const float window = m_fWindowEnd - m_fWindowStart;
    return m_fDataSize < window ? m_fWindowStart + m_fDataSize : m_fWindowEnd;
}

void CVUScrollController::MoveBy(float delta, float position, bool allowOverpull)
{
    Move(delta, position, allowOverpull);
}

bool CVUScrollController::Move(float delta, float position, bool allowOverpull)
{
    // Each report may delete the controller or change its course: the rest
    // of the move is then dropped.
    CVUCourse::Watch watch(m_course);

    // 1.
    const float W = GetEffectiveWindowEnd();

    // 2.
    float applied = delta;
    if (m_bGestureActive || allowOverpull)
    {
        AdjustMoveBy(&applied, W);
    }
    else
    {
        AdjustMoveByNoOutOfRange(&applied);
    }

    // 3.
    const bool wasAtStart = std::fabs(m_fDataStart - m_fWindowStart) <= EDGE_THRESHOLD;
    const bool wasAtEnd = std::fabs(GetDataEnd() - W) <= EDGE_THRESHOLD;

    // 4. Overpull tracking on the raw positions with the unadjusted delta.
    const float d = delta;
    if (m_bBounded)
    {
        if (m_fRawStart + d > m_fWindowStart)
        {
            const float amount = m_fRawStart + d - m_fWindowStart;
            if (m_nOverpullState == 0)
            {
                if (m_pOutOfRangeListener != nullptr)
                {
                    m_pOutOfRangeListener->OnOutOfRangeAtStartBegan(this, amount, d);
                    if (!watch.Holds())
                    {
                        return false;
                    }
                }
                m_nOverpullState = Sign(d);
            }
            if (m_pOutOfRangeListener != nullptr)
            {
                m_pOutOfRangeListener->OnOutOfRangeAtStart(this, amount, d);
                if (!watch.Holds())
                {
                    return false;
                }
            }
            if ((d < -Epsilon() && m_nOverpullState == 1) || (d > Epsilon() && m_nOverpullState == -1))
            {
                if (m_pOutOfRangeListener != nullptr)
                {
                    m_pOutOfRangeListener->OnOutOfRangeAtStartDirectionChanged(this, amount, d);
                    if (!watch.Holds())
                    {
                        return false;
                    }
                }
                m_fRawStart = m_fDataStart;
                m_fRawEnd = GetDataEnd();
                m_nOverpullState = Sign(d);
            }
        }
        else if (m_fRawEnd + d < W)
        {
            const float amount = W - (m_fRawEnd + d);
            if (m_nOverpullState == 0)
            {
                if (m_pOutOfRangeListener != nullptr)
                {
                    m_pOutOfRangeListener->OnOutOfRangeAtEndBegan(this, amount, d);
                    if (!watch.Holds())
                    {
                        return false;
                    }
                }
                m_nOverpullState = Sign(d);
            }
            if (m_pOutOfRangeListener != nullptr)
            {
                m_pOutOfRangeListener->OnOutOfRangeAtEnd(this, amount, d);
                if (!watch.Holds())
                {
                    return false;
                }
            }
            if ((d > Epsilon() && m_nOverpullState == -1) || (d < -Epsilon() && m_nOverpullState == 1))
            {
                if (m_pOutOfRangeListener != nullptr)
                {
                    m_pOutOfRangeListener->OnOutOfRangeAtEndDirectionChanged(this, amount, d);
                    if (!watch.Holds())
                    {
                        return false;
                    }
                }
                m_fRawStart = m_fDataStart;
                m_fRawEnd = GetDataEnd();
                m_nOverpullState = Sign(d);
            }
        }
        else
        {
            if (m_pOutOfRangeListener != nullptr)
            {
                if (m_nOverpullState == -1)
                {
                    m_pOutOfRangeListener->OnOutOfRangeAtStartFinished(this);
                    if (!watch.Holds())
                    {
                        return false;
                    }
                }
                else if (m_nOverpullState == 1)
                {
                    m_pOutOfRangeListener->OnOutOfRangeAtEndFinished(this);
                    if (!watch.Holds())
                    {
                        return false;
                    }
                }
            }
            m_nOverpullState = 0;
        }
    }

    // 5.
    VU_SCROLLED_INFO info;
    info.previousPage = GetCurPage();
    m_fDataStart += applied;
    m_fRawStart += d;
    m_fRawEnd += d;
    info.currentPage = GetCurPage();

    // 6.
    if (m_pScrollListener == nullptr)
    {
        return true;
    }
    info.delta = applied;
    info.spare = 0.0f;
    info.position = position;
    info.reachedStart = std::fabs(m_fDataStart - m_fWindowStart) <= EDGE_THRESHOLD && !wasAtStart;
    info.reachedEnd = std::fabs(GetDataEnd() - W) <= EDGE_THRESHOLD && !wasAtEnd;
    m_pScrollListener->OnScrolled(this, info);
    return watch.Holds();
}

bool CVUScrollController::AdjustMoveBy(float* delta, const float& effectiveWindowEnd)
{
    if (!m_bBounded)
    {
        return true;
    }
    // The integer parts of the limits; the data follows the pointer one to
    // one up to them. Data already past a limit (its range shrank under the
    // drag) is held where it is, never moved against the pointer.
    const float startLimit = m_fWindowStart + static_cast<float>(static_cast<VU_INT32>(m_fMaxOverpullStart));
    const float endLimit = effectiveWindowEnd - static_cast<float>(static_cast<VU_INT32>(m_fMaxOverpullEnd));
    if (*delta > 0.0f && m_fDataStart + *delta > startLimit)
    {
        *delta = std::max(0.0f, startLimit - m_fDataStart);
    }
    else if (*delta < 0.0f && GetDataEnd() + *delta < endLimit)
    {
        *delta = std::min(0.0f, endLimit - GetDataEnd());
    }
    return true;
}

bool CVUScrollController::AdjustMoveByNoOutOfRange(float* delta)
{
    if (!m_bBounded)
    {
        return true;
    }
    const float W = GetEffectiveWindowEnd();
    if (*delta > 0.0f && m_fDataStart + *delta > m_fWindowStart)
    {
        *delta = m_fWindowStart - m_fDataStart;
    }
    else if (*delta < 0.0f && GetDataEnd() + *delta < W)
    {
        *delta = W - GetDataEnd();
    }
    return true;
}

void CVUScrollController::Decelerate()
{
    Fling();
}

bool CVUScrollController::Fling()
{
    // 1.
    VU_UINT64 elapsed = 0;
    float distance = 0.0f;
    VU_INT32 direction = 0;
    VU_INT64 v = m_pInputInterpreter->CalculateVelocity(&elapsed, &distance, &direction);

    // 2.
    if ((m_bBounded && elapsed == 0) || static_cast<VU_INT32>(distance) == 0 || direction == 0)
    {
        bool started = false;
        return Settle(&started);
    }

    // 3. The integer part of the slowed velocity, an integer product.
    v = static_cast<VU_INT32>(static_cast<float>(v) * m_fFrictionCoeff);
    const float planned =
        static_cast<float>(static_cast<double>(v * static_cast<VU_INT64>(m_uDecelerationDuration)) / 1000.0);

    // 4.
    float adjusted = planned;
    AdjustMoveByNoOutOfRange(&adjusted);
    if (m_bAlwaysCenterOnPage)
    {
        adjusted = CalculateOffsetToNearestPage(adjusted);
    }

    // 5. Released past an edge (its range may have shrunk under the drag),
    // a fling that would not bring the data back within range snaps back
    // instead.
    if (IsZero(planned) || IsZero(adjusted) || planned * adjusted < 0.0f ||
        (m_bBounded && IsPastAnEdge(0.0f) && IsPastAnEdge(adjusted)))
    {
        bool started = false;
        return m_bBounded ? Settle(&started) : End();
    }

    // 6. A fling cut short lasts proportionally less.
    float ratio = adjusted / planned;
    if (ratio > 1.0f)
    {
        ratio = 1.0f;
    }
    const VU_UINT64 duration =
        static_cast<VU_UINT64>(static_cast<VU_UINT32>(static_cast<float>(m_uDecelerationDuration) * ratio));
    return Animate(adjusted, duration, true, nullptr);
}

void CVUScrollController::AnimateMoveBy(float offset, VU_UINT64 durationMs, bool interruptible,
                                        CVUTimeInterpolator* interpolator)
{
    Animate(offset, durationMs, interruptible, interpolator);
}

bool CVUScrollController::Animate(float offset, VU_UINT64 durationMs, bool interruptible,
                                  CVUTimeInterpolator* interpolator)
{
    // 1. Offsets below one unit are not animated.
    if (static_cast<VU_INT32>(offset) == 0)
    {
        return End();
    }
    m_course.Change();
    m_fAnimationOffset = offset;
    m_fAnimationApplied = 0.0f;
    m_bAnimationInterruptible = interruptible;
    if (m_pAnimation == nullptr)
    {
        return true;
    }
    CVUCourse::Watch watch(m_course);
    m_pAnimation->Reset();
    m_pAnimation->SetTimeInterpolator(interpolator != nullptr ? interpolator : &CVUTimeInterpolators::QuadEaseOut);
    m_pAnimation->SetDuration(durationMs);
    // The start applies the first step.
    m_pAnimation->Start();
    if (!watch.Lives())
    {
        return false;
    }
    // A move without duration is over within the start, its scroll ended
    // with it: that change of course is the move's own.
    return watch.Holds() || (!m_bScrolling && !IsAnimating());
}

void CVUScrollController::OnAnimate(CVUAnimation*, float fraction)
{
    // 2. The steps are recorded, so that a gesture catching the move can
    // continue its velocity.
    if (IsZero(fraction))
    {
        return;
    }
    const float target = m_fAnimationOffset * fraction;
    const float step = target - m_fAnimationApplied;
    const float position = m_fAnimationBasePos + target;
    CVUTime* clock = CVUFramework::GetInstance()->GetTime();
    const VU_UINT64 now = clock != nullptr ? clock->GetRefTime() : 0;
    m_pInputInterpreter->RecordMove(position, now);
    // A listener that deletes the controller, stops this move or starts
    // another leaves nothing of this one to record.
    if (!Move(step, position, false))
    {
        return;
    }
    m_fAnimationApplied = target;
}

void CVUScrollController::OnAnimationEnd(CVUAnimation*)
{
    // 3.
    End();
}

void CVUScrollController::FinishMoveBy()
{
    Stop();
}

bool CVUScrollController::Stop()
{
    // 4. A snap-back completes at once; a fling or a programmatic move stops
    // where it is. The move is over before the rest is reported.
    m_course.Change();
    if (m_pAnimation == nullptr)
    {
        return true;
    }
    const bool completing = m_pAnimation->GetStatus() == CVUAnimation::STATUS_RUNNING && !m_bAnimationInterruptible;
    const float rest = m_fAnimationOffset - m_fAnimationApplied;
    if (completing)
    {
        m_fAnimationApplied = m_fAnimationOffset;
    }
    m_pAnimation->Reset();
    return !completing || Move(rest, 0.0f, false);
}

void CVUScrollController::MoveByAnimate(float offset, VU_UINT64 durationMs, CVUTimeInterpolator* interpolator)
{
    // 5.
    if (IsZero(offset))
    {
        return;
    }
    if (!Begin(false) || !Auto())
    {
        return;
    }
    Animate(offset, durationMs, true, interpolator != nullptr ? interpolator : &CVUTimeInterpolators::Sigmoid);
}

void CVUScrollController::MoveToPercentage(float fraction)
{
    const float target = -fraction * (m_fDataSize - (m_fWindowEnd - m_fWindowStart));
    MoveBy(target - m_fDataStart, 0.0f, false);
}

void CVUScrollController::MoveToPercentageAnimate(float fraction, VU_UINT64 durationMs,
                                                  CVUTimeInterpolator* interpolator)
{
    const float target = -fraction * (m_fDataSize - (m_fWindowEnd - m_fWindowStart));
    MoveByAnimate(target - m_fDataStart, durationMs, interpolator);
}

// ---- Snap-back ------------------------------------------------------------------

bool CVUScrollController::SnapBack()
{
    bool started = false;
    Settle(&started);
    return started;
}

bool CVUScrollController::Settle(bool* started)
{
    // 1.
    if (!Stop())
    {
        return false;
    }
    const float offset = CalculateSnapBackOffset();
    if (static_cast<VU_INT32>(offset) != 0)
    {
        if (!Animate(offset, m_uSnapBackDuration, false, nullptr))
        {
            return false;
        }
        *started = m_pAnimation != nullptr;
    }
    else if (!End())
    {
        return false;
    }
    // The reports below may delete the controller or change its course.
    CVUCourse::Watch watch(m_course);
    bool finished = false;
    if (m_nOverpullState != 0 && IsZero(offset))
    {
        m_nOverpullState = 0;
        finished = true;
    }
    if (m_pOutOfRangeListener != nullptr)
    {
        const float s = m_fDataStart - m_fRawStart + offset;
        if (s < 0.0f)
        {
            m_pOutOfRangeListener->OnOutOfRangeAtStartSnapBack(this, -s);
            if (!watch.Holds())
            {
                return false;
            }
            if (finished)
            {
                m_pOutOfRangeListener->OnOutOfRangeAtStartFinished(this);
                if (!watch.Holds())
                {
                    return false;
                }
            }
        }
        else
        {
            m_pOutOfRangeListener->OnOutOfRangeAtEndSnapBack(this, s);
            if (!watch.Holds())
            {
                return false;
            }
            if (finished)
            {
                m_pOutOfRangeListener->OnOutOfRangeAtEndFinished(this);
                if (!watch.Holds())
                {
                    return false;
                }
            }
        }
    }
    m_fRawStart = m_fDataStart;
    m_fRawEnd = GetDataEnd();
    return true;
}

float CVUScrollController::CalculateSnapBackOffset() const
{
    // 2.
    if (m_bAlwaysCenterOnPage && !IsOutOfRange())
    {
        return CalculateOffsetToNearestPage(0.0f);
    }
    const float window = m_fWindowEnd - m_fWindowStart;
    if (window >= m_fDataSize || m_fDataStart > m_fWindowStart)
    {
        return m_fWindowStart - m_fDataStart;
    }
    if (m_fWindowEnd > GetDataEnd())
    {
        return m_fWindowEnd - GetDataEnd();
    }
    return 0.0f;
}

bool CVUScrollController::IsPastAnEdge(float offset) const
{
    const float start = m_fDataStart + offset;
    const float end = start + m_fDataSize;
    return start - m_fWindowStart >= 1.0f || GetEffectiveWindowEnd() - end >= 1.0f;
}

bool CVUScrollController::IsAnimating() const
{
    return m_pAnimation != nullptr && m_pAnimation->GetStatus() == CVUAnimation::STATUS_RUNNING;
}

bool CVUScrollController::IsOutOfRange() const
{
    // 3. The owners put the window start at 0, so the start test covers the
    // overpull zone at the start.
    const bool atStart = AtOrAfter(m_fDataStart, m_fWindowStart) && AtOrBefore(m_fDataStart, m_fMaxOverpullStart);
    const float dataEnd = GetDataEnd();
    const bool atEnd = AtOrAfter(dataEnd, m_fWindowEnd - m_fMaxOverpullEnd) && AtOrBefore(dataEnd, m_fWindowEnd);
    return atStart || atEnd;
}

// ---- Pages ------------------------------------------------------------------------

bool CVUScrollController::HasPages() const
{
    return !IsZero(m_fPageSize);
}

VU_INT32 CVUScrollController::GetCurPage() const
{
    // 1.
    if (!HasPages())
    {
        return -1;
    }
    return static_cast<VU_INT32>(std::floor((GetWindowCenter() - m_fDataStart) / m_fPageSize));
}

VU_INT32 CVUScrollController::GetPageCount() const
{
    // 2. A page is added only for a remainder above one unit.
    if (!HasPages())
    {
        return -1;
    }
    const VU_INT32 n = static_cast<VU_INT32>(m_fDataSize / m_fPageSize);
    return m_fDataSize - static_cast<float>(n) * m_fPageSize > 1.0f ? n + 1 : n;
}

float CVUScrollController::CalculatePageOffset(VU_INT32 page) const
{
    // 3.
    if (!HasPages())
    {
        return 0.0f;
    }
    return GetWindowCenter() - (m_fDataStart + m_fPageSize * (static_cast<float>(page) + 0.5f));
}

float CVUScrollController::CalculateCenterOffset() const
{
    // 4.
    return GetWindowCenter() - (m_fDataStart + m_fDataSize * 0.5f);
}

float CVUScrollController::CalculateOffsetToNearestPage(float offset) const
{
    // 5.
    if (!HasPages() || IsZero(m_fDataSize))
    {
        return 0.0f;
    }
    const float center = GetWindowCenter();
    VU_INT32 page = static_cast<VU_INT32>(std::floor((center - (m_fDataStart + offset)) / m_fPageSize));
    const VU_INT32 count = GetPageCount();
    bool wrapped = false;
    if (m_bGestureActive && m_bOnePagePerGesture)
    {
        const VU_INT32 current = GetCurPage();
        if (IsZero(offset))
        {
            page = current;
        }
        else
        {
            page = m_nPageAtGestureStart + (offset < 0.0f ? 1 : -1);
        }
        const VU_INT32 distance = page > current ? page - current : current - page;
        if (distance >= count)
        {
            page += page < 0 ? count : -count;
            wrapped = true;
        }
    }
    if (!wrapped && m_bBounded)
    {
        if (page > count - 1)
        {
            page = count - 1;
        }
        if (page < 0)
        {
            page = 0;
        }
    }
    return offset + (center - (m_fDataStart + offset + m_fPageSize * (static_cast<float>(page) + 0.5f)));
}

// ---- Fractions ----------------------------------------------------------------------

float CVUScrollController::GetPctPos() const
{
    // 1.
    const float window = m_fWindowEnd - m_fWindowStart;
    if (m_fDataSize - 1.0f > window)
    {
        return (m_fWindowStart - m_fDataStart) / (m_fDataSize - window);
    }
    return 0.0f;
}

void CVUScrollController::GetCurrentWindowPos(float* start, float* end) const
{
    // 3. Empty data (after Reset or before the first layout) has no window
    // fraction: (0, 0), so a scroll bar vanishes instead of going NaN.
    float s = 0.0f;
    float e = 0.0f;
    if (m_fDataSize > Epsilon())
    {
        s = (m_fWindowStart - m_fDataStart) / m_fDataSize;
        e = (m_fWindowEnd - m_fDataStart) / m_fDataSize;
    }
    if (start != nullptr)
    {
        *start = s;
    }
    if (end != nullptr)
    {
        *end = e;
    }
}

VU_INT64 CVUScrollController::GetCurrentVelocity() const
{
    // 4.
    return m_pInputInterpreter->CalculateVelocity(nullptr, nullptr, nullptr);
}

void CVUScrollController::Reset()
{
    if (!Stop())
    {
        return;
    }
    m_pInputInterpreter->ResetMoveHistory(false);
    m_fDataStart = 0.0f;
    m_fDataSize = 0.0f;
    m_fRawStart = 0.0f;
    m_fRawEnd = 0.0f;
    m_bGestureActive = false;
    m_bScrolling = false;
}
