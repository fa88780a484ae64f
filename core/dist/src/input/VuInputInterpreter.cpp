#include "input/VuInputInterpreter.h"

#include <cmath>
#include <cstdlib>

#include <glm/gtc/constants.hpp>

#include "logging/VuLog.h"

namespace
{
// Only this long a span before the newest sample counts for the velocity.
const VU_UINT64 VELOCITY_WINDOW_MS = 100;
// Intervals ending at least this long before the newest sample vote on the
// direction.
const VU_UINT64 DIRECTION_VOTE_MS = 30;
// Below this speed a fresh gesture does not fling.
const VU_INT64 MIN_SPEED = 30;
// Below this distance no gesture flings.
const float MIN_DISTANCE = 15.0f;
// The velocity cap before its coefficient.
const float MAX_SPEED = 5000.0f;
// At most this many newest samples are looked at.
const VU_INT32 VELOCITY_SAMPLES = 10;
}  // namespace

CVUInputInterpreter::CVUInputInterpreter()
    : m_fMaxVelocityCoeff(1.0f), m_uNextSlot(0), m_uFirstMoveTime(0), m_bAwaitingFirstMove(true), m_bContinuing(false)
{
    for (VU_UINT32 i = 0; i < HISTORY_SIZE; ++i)
    {
        m_uMoveTimes[i] = 0;
        m_fMovePositions[i] = 0.0f;
    }
}

CVUInputInterpreter::~CVUInputInterpreter()
{
}

void CVUInputInterpreter::SetMaxVelocityCoeff(float coeff)
{
    m_fMaxVelocityCoeff = coeff < 0.5f ? 0.5f : coeff;
}

void CVUInputInterpreter::ResetMoveHistory(bool continuing)
{
    for (VU_UINT32 i = 0; i < HISTORY_SIZE; ++i)
    {
        m_uMoveTimes[i] = 0;
        m_fMovePositions[i] = 0.0f;
    }
    m_uNextSlot = 0;
    m_uFirstMoveTime = 0;
    m_bAwaitingFirstMove = true;
    m_bContinuing = continuing;
}

VU_INT32 CVUInputInterpreter::GetMoveHistoryIndex(VU_INT32 k) const
{
    const VU_INT32 size = static_cast<VU_INT32>(HISTORY_SIZE);
    if (k < -size || k > -1)
    {
        return -1;
    }
    const VU_INT32 slot = (static_cast<VU_INT32>(m_uNextSlot) + size + k) % size;
    return m_uMoveTimes[slot] != 0 ? slot : -1;
}

float CVUInputInterpreter::RecordMove(float position, VU_UINT64 time)
{
    m_uMoveTimes[m_uNextSlot] = time;
    m_fMovePositions[m_uNextSlot] = position;
    if (m_bAwaitingFirstMove)
    {
        m_uFirstMoveTime = time;
        m_bAwaitingFirstMove = false;
    }
    m_uNextSlot = (m_uNextSlot + 1) % HISTORY_SIZE;

    const VU_INT32 newest = GetMoveHistoryIndex(-1);
    const VU_INT32 older = GetMoveHistoryIndex(-2);
    if (newest < 0 || older < 0)
    {
        return 0.0f;
    }
    // Times strictly increase, so no interval is empty.
    if (m_uMoveTimes[newest] == m_uMoveTimes[older])
    {
        m_uMoveTimes[newest] = m_uMoveTimes[older] + 1;
    }
    return m_fMovePositions[newest] - m_fMovePositions[older];
}

VU_UINT64 CVUInputInterpreter::GetLastMoveTime() const
{
    const VU_INT32 newest = GetMoveHistoryIndex(-1);
    if (newest < 0)
    {
        VU_LOG("CVUInputInterpreter", VU_LOG_SEVERITY_FATAL,
               "Assertion failed: GestureStart() must have been called before GetLastMoveTime()");
        abort();
    }
    return m_uMoveTimes[newest];
}

void CVUInputInterpreter::Dump() const
{
    for (VU_UINT32 i = 0; i < HISTORY_SIZE; ++i)
    {
        VU_LOG("CVUInputInterpreter::Dump", VU_LOG_SEVERITY_DEBUG, "at %d : %f", static_cast<int>(m_uMoveTimes[i]),
               static_cast<double>(m_fMovePositions[i]));
    }
}

VU_INT64 CVUInputInterpreter::CalculateVelocity(VU_UINT64* elapsed, float* distance, VU_INT32* direction) const
{
    const float epsilon = glm::epsilon<float>();
    // 1. The newest sample is the reference.
    const VU_INT32 newest = GetMoveHistoryIndex(-1);
    const VU_UINT64 newestTime = newest >= 0 ? m_uMoveTimes[newest] : 0;
    VU_UINT64 span = 0;
    float covered = 0.0f;
    float signedSum = 0.0f;
    VU_INT32 dir = 0;
    VU_INT32 votes = 0;

    // 2. Walk back while the span is below the window; the interval that
    // crosses it still counts.
    for (VU_INT32 k = 2; k <= VELOCITY_SAMPLES && span < VELOCITY_WINDOW_MS; ++k)
    {
        const VU_INT32 slot = GetMoveHistoryIndex(-k);
        if (slot < 0)
        {
            break;
        }
        // The touch-down sample does not count unless the gesture caught a
        // running animation.
        if (m_uMoveTimes[slot] == m_uFirstMoveTime && !m_bContinuing)
        {
            break;
        }
        span = newestTime - m_uMoveTimes[slot];
        const VU_INT32 newer = GetMoveHistoryIndex(-(k - 1));
        const float step = m_fMovePositions[newer] - m_fMovePositions[slot];
        if (std::fabs(step) > epsilon && dir == 0)
        {
            dir = step > 0.0f ? 1 : -1;
        }
        signedSum += step;
        covered += std::fabs(step);
        if (span >= DIRECTION_VOTE_MS)
        {
            votes += signedSum > 0.0f ? 1 : -1;
        }
    }

    // 3. The votes decide the direction when there are any.
    if (votes != 0)
    {
        dir = votes > 0 ? 1 : -1;
    }

    // 4.
    if (elapsed != nullptr)
    {
        *elapsed = span;
    }
    if (distance != nullptr)
    {
        *distance = covered;
    }
    if (direction != nullptr)
    {
        *direction = dir;
    }

    // 5. Integer speed division.
    VU_INT64 speed = 0;
    if (span != 0)
    {
        speed = static_cast<VU_INT64>(1000.0f * covered) / static_cast<VU_INT64>(span);
    }

    // 6. Thresholds and the cap.
    if (speed < MIN_SPEED && !m_bContinuing)
    {
        speed = 0;
    }
    if (covered < MIN_DISTANCE)
    {
        speed = 0;
    }
    const VU_INT64 cap = static_cast<VU_INT64>(MAX_SPEED * m_fMaxVelocityCoeff);
    if (speed > cap)
    {
        speed = cap;
    }

    // 7.
    return dir < 0 ? -speed : speed;
}
