/*
 * Stores one key of a track: its value, times, interpolation type, eases and the curves that lead
 * to it. InitKeyTime copies a setup in; time interpolators and spatial curves are set afterwards,
 * one per dimension or axis. CalculateValue then blends from another key to this one, either along
 * the spatial curves or by a linear mix of the two values. The state lives in a private part that
 * also owns the time interpolators.
 */
#include "animation/VuTimelineKeyTime.h"

#include <cfloat>
#include <cmath>
#include <cstdlib>

#include "animation/VuTimelineKeyTimePriv.h"
#include "animation/VuTimeInterpolator.h"
#include "logging/VuLog.h"

namespace
{
const char* const LOG_TAG = "CVUTimelineKeyTime";

// A key keeps the eases of at most three value dimensions.
const size_t g_maxEaseDimensions = 3;
// A speed within float epsilon of 0 is stored as this.
const VU_FLOAT g_minimumSpeed = 0.001f;

// The sign of a speed that small is lost: a tiny negative one also becomes +0.001. Larger speeds
// such as -0.5 pass unchanged.
VU_FLOAT NonZeroSpeed(VU_FLOAT speed)
{
    return std::fabs(speed) < FLT_EPSILON ? g_minimumSpeed : speed;
}
}

CVUTimelineKeyTimePriv::CVUTimelineKeyTimePriv(CVUTimelineKeyTime* pPub)
    : m_pPub(pPub), m_iInterpolationType(CVUTimelineKeyTime::INTERPOLATION_LINEAR), m_spatialEaseIn(0.0f, 0.0f, 0.0f),
      m_spatialEaseOut(0.0f, 0.0f, 0.0f), m_uDuration(0), m_uAbsoluteTime(0)
{
    for (int i = 0; i < 3; ++i)
    {
        // The destructor deletes all three slots, so they must be null until an interpolator is
        // set.
        m_pTimeInterpolators[i] = nullptr;
    }
}

CVUTimelineKeyTimePriv::~CVUTimelineKeyTimePriv()
{
    for (int i = 0; i < 3; ++i)
    {
        delete m_pTimeInterpolators[i];
    }
}

CVUTimelineKeyTime::CVUTimelineKeyTime() : m_pPriv(new CVUTimelineKeyTimePriv(this))
{
}

CVUTimelineKeyTime::~CVUTimelineKeyTime()
{
    delete m_pPriv;
}

// A null setup leaves the key as it was. The durations and values are copied, so the setup need
// not outlive the call.
void CVUTimelineKeyTime::InitKeyTime(const KEYTIME_SETUP* setup)
{
    if (setup == nullptr)
    {
        return;
    }
    m_pPriv->m_value = setup->value;
    m_pPriv->m_iInterpolationType = setup->interpolationType;
    m_pPriv->m_uDuration = setup->duration;
    m_pPriv->m_spatialEaseIn = setup->spatialEaseIn;
    m_pPriv->m_spatialEaseOut = setup->spatialEaseOut;
    // Entries past the third are dropped: a list of five adds its first three. Each ease is
    // adjusted on a copy, which leaves the setup unchanged.
    for (size_t i = 0; i < setup->easeList.size() && i < g_maxEaseDimensions; ++i)
    {
        EASE ease = setup->easeList[i];
        ease.speedIn = NonZeroSpeed(ease.speedIn);
        ease.speedOut = NonZeroSpeed(ease.speedOut);
        m_pPriv->m_easeList.push_back(ease);
    }
}

VU_UINT64 CVUTimelineKeyTime::GetDuration() const
{
    return m_pPriv->m_uDuration;
}

void CVUTimelineKeyTime::SetDuration(VU_UINT64 duration)
{
    m_pPriv->m_uDuration = duration;
}

VU_UINT64 CVUTimelineKeyTime::GetAbsoluteTime() const
{
    return m_pPriv->m_uAbsoluteTime;
}

void CVUTimelineKeyTime::SetAbsoluteTime(VU_UINT64 time)
{
    m_pPriv->m_uAbsoluteTime = time;
}

int CVUTimelineKeyTime::GetInterpolationType() const
{
    return m_pPriv->m_iInterpolationType;
}

const CVUVariant& CVUTimelineKeyTime::GetKeyValue() const
{
    return m_pPriv->m_value;
}

// A float or an int is the same in every dimension, so the argument matters for vectors alone. A
// dimension past 2, or a value of another type, gives 0 rather than an error.
VU_FLOAT CVUTimelineKeyTime::GetKeyValueAsFloat(VU_UINT32 dimension) const
{
    const CVUVariant& value = m_pPriv->m_value;
    switch (value.GetType())
    {
    case CVUVariant::TYPE_FLOAT:
    case CVUVariant::TYPE_INT:
        return value.GetAsFloat();
    case CVUVariant::TYPE_FLOAT_VECTOR:
        return dimension < 3 ? value.GetAsFloatVector()[static_cast<glm::length_t>(dimension)] : 0.0f;
    default:
        return 0.0f;
    }
}

VU_UINT32 CVUTimelineKeyTime::GetEaseDimensionCount() const
{
    return static_cast<VU_UINT32>(m_pPriv->m_easeList.size());
}

const CVUTimelineKeyTime::EASE* CVUTimelineKeyTime::GetEase(VU_UINT32 index) const
{
    if (index >= m_pPriv->m_easeList.size())
    {
        return nullptr;
    }
    // The pointer leads into the key's own vector and is valid only while that list does not grow
    // and the key lives.
    return &m_pPriv->m_easeList[index];
}

const glm::vec3& CVUTimelineKeyTime::GetSpatialEaseIn() const
{
    return m_pPriv->m_spatialEaseIn;
}

const glm::vec3& CVUTimelineKeyTime::GetSpatialEaseOut() const
{
    return m_pPriv->m_spatialEaseOut;
}

// The key takes ownership of the interpolator and deletes the one it replaces; null empties the
// slot. With a dimension of 3 or more nothing is stored and the caller still owns what it passed.
void CVUTimelineKeyTime::SetTimeInterpolator(CVUTimeInterpolator* interpolator, VU_UINT32 dimension)
{
    if (dimension >= 3)
    {
        return;
    }
    CVUTimeInterpolator*& held = m_pPriv->m_pTimeInterpolators[dimension];
    // Setting the same pointer again must not delete it, or the slot would keep a dangling one.
    if (held != interpolator)
    {
        delete held;
    }
    held = interpolator;
}

CVUTimeInterpolator* CVUTimelineKeyTime::GetTimeInterpolator(VU_UINT32 dimension) const
{
    return dimension < 3 ? m_pPriv->m_pTimeInterpolators[dimension] : nullptr;
}

// The interpolators are reset, not deleted, and stay in their slots. Only dimensions that have an
// ease are visited.
void CVUTimelineKeyTime::ClearInterpolators()
{
    const size_t count = m_pPriv->m_easeList.size();
    for (size_t i = 0; i < count && i < 3; ++i)
    {
        if (m_pPriv->m_pTimeInterpolators[i] != nullptr)
        {
            m_pPriv->m_pTimeInterpolators[i]->Reset();
        }
    }
}

// Turns four Bezier control values into power form, so that evaluating needs only products and
// sums. For 0, 0, 10, 10 this gives a = -20, b = 30, c = 0, d = 0, and u = 0.5 yields -2.5 + 7.5 =
// 5. At u = 0 the result is p0, at u = 1 it is p3. An axis past 2 aborts the process.
void CVUTimelineKeyTime::SetSpatialInterpolator(VU_FLOAT p0, VU_FLOAT p1, VU_FLOAT p2, VU_FLOAT p3, VU_UINT32 axis)
{
    if (axis >= 3)
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_FATAL, "Assertion failed: Invalid Index");
        abort();
    }
    CVUTimelineKeyTimePriv::SpatialInterpolator& curve = m_pPriv->m_spatialInterpolators[axis];
    curve.on = true;
    curve.a = p3 - 3.0f * p2 + 3.0f * p1 - p0;
    curve.b = 3.0f * p2 - 6.0f * p1 + 3.0f * p0;
    curve.c = 3.0f * p1 - 3.0f * p0;
    curve.d = p0;
}

void CVUTimelineKeyTime::CalculateValue(const CVUTimelineKeyTime* other, const VU_FLOAT* t, VU_UINT32 count,
                                        CVUVariant& out) const
{
    const CVUTimelineKeyTimePriv::SpatialInterpolator* curves = m_pPriv->m_spatialInterpolators;
    // The curve of axis 0 decides for the whole vector, and all axes share the first entry of t.
    // An axis whose curve is off comes out as 0, so the three are to be set together.
    if (m_pPriv->m_value.GetType() == CVUVariant::TYPE_FLOAT_VECTOR && curves[0].on && t != nullptr && count > 0)
    {
        const VU_FLOAT u = t[0];
        glm::vec3 result(0.0f, 0.0f, 0.0f);
        for (int axis = 0; axis < 3; ++axis)
        {
            const CVUTimelineKeyTimePriv::SpatialInterpolator& curve = curves[axis];
            if (curve.on)
            {
                result[axis] = curve.a * u * u * u + curve.b * u * u + curve.c * u + curve.d;
            }
        }
        out.Set(result);
        return;
    }
    // Without curves the other key's value and this one's are mixed by t; without another key this
    // value holds unchanged.
    if (other != nullptr)
    {
        CVUVariant::Lerp(other->m_pPriv->m_value, m_pPriv->m_value, t, count, out);
        return;
    }
    out = m_pPriv->m_value;
}

void CVUTimelineKeyTime::DumpSpatialInterpolatorData() const
{
    for (int axis = 0; axis < 3; ++axis)
    {
        const CVUTimelineKeyTimePriv::SpatialInterpolator& curve = m_pPriv->m_spatialInterpolators[axis];
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_DEBUG, "%d - %s - A:%8.2f B:%8.2f C:%8.2f D:%8.2f", axis,
               curve.on ? "On " : "Off", static_cast<double>(curve.a), static_cast<double>(curve.b),
               static_cast<double>(curve.c), static_cast<double>(curve.d));
    }
}

VU_INT32 CVUTimelineKeyTime::GetApproximateSize() const
{
    // Counts the room reserved for eases, used or not: a capacity of 4 gives 208 + 64 = 272. The
    // interpolators behind the pointers are not included.
    return 208 + 16 * static_cast<VU_INT32>(m_pPriv->m_easeList.capacity());
}
