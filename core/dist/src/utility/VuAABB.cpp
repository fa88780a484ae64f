// Axis-aligned bounding box.

#include "utility/VuAABB.h"

#include <limits>

#include <algorithm>

#include <glm/common.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/epsilon.hpp>
#include <glm/vector_relational.hpp>

#include "utility/VuMatrixUtilities.h"

namespace
{
// Seeds of every running minimum and maximum.
const glm::vec3 INITIAL_MINIMUMS(1000000000.0f, 1000000000.0f, 1000000000.0f);
const glm::vec3 INITIAL_MAXIMUMS(-1000000000.0f, -1000000000.0f, -1000000000.0f);

// Slab test of a ray against the planes lo..hi; tmin is the entry parameter.
// A ray parallel to a pair of planes is inside that slab or misses: the
// products below would be 0 times infinity (not a number) for a ray lying
// in one of the planes, such as a pointer on a rectangle's edge.
bool Slabs(const glm::vec3 &lo, const glm::vec3 &hi, const CVURay &ray, float &tmin)
{
    const glm::vec3 &origin = ray.GetOrigin();
    const glm::vec3 &unit = ray.GetUnit();
    const glm::vec3 &reciprocal = ray.GetOneOverUnit();
    float entry = -std::numeric_limits<float>::max();
    float exit = std::numeric_limits<float>::max();
    for (int axis = 0; axis < 3; ++axis)
    {
        if (unit[axis] == 0.0f)
        {
            if (origin[axis] < lo[axis] || origin[axis] > hi[axis])
            {
                tmin = 0.0f;
                return false;
            }
            continue;
        }
        const float t1 = (lo[axis] - origin[axis]) * reciprocal[axis];
        const float t2 = (hi[axis] - origin[axis]) * reciprocal[axis];
        entry = std::max(entry, std::min(t1, t2));
        exit = std::min(exit, std::max(t1, t2));
    }
    tmin = entry;
    return !(exit < 0.0f || entry > exit);
}
} // namespace

CVUAABB::CVUAABB() : m_vMin(0.0f), m_vMax(0.0f)
{
}

CVUAABB::~CVUAABB()
{
}

void CVUAABB::SetCorners(const glm::vec3 &a, const glm::vec3 &b)
{
    m_vMin = glm::min(a, b);
    m_vMax = glm::max(a, b);
    if (!IsValid())
    {
        AlignToAxes();
    }
}

bool CVUAABB::IsValid() const
{
    return m_vMax.x > m_vMin.x && m_vMax.y > m_vMin.y && m_vMax.z > m_vMin.z;
}

void CVUAABB::AlignToAxes()
{
    glm::vec3 lo = INITIAL_MINIMUMS;
    glm::vec3 hi = INITIAL_MAXIMUMS;
    lo = glm::min(lo, glm::min(m_vMin, m_vMax));
    hi = glm::max(hi, glm::max(m_vMin, m_vMax));
    m_vMin = lo;
    m_vMax = hi;
}

float CVUAABB::GetWidth() const
{
    return m_vMax.x - m_vMin.x;
}

float CVUAABB::GetHeight() const
{
    return m_vMax.y - m_vMin.y;
}

float CVUAABB::GetDepth() const
{
    return m_vMax.z - m_vMin.z;
}

glm::vec3 CVUAABB::GetHalfDimensions() const
{
    return (m_vMax - m_vMin) / 2.0f;
}

glm::vec3 CVUAABB::GetCentroid() const
{
    return m_vMin + GetHalfDimensions();
}

CVUAABB CVUAABB::Intersection(const CVUAABB &other) const
{
    CVUAABB result;
    result.m_vMin = glm::max(m_vMin, other.m_vMin);
    result.m_vMax = glm::min(m_vMax, other.m_vMax);
    return result;
}

void CVUAABB::Enlarge(const CVUAABB &other)
{
    m_vMin = glm::min(m_vMin, other.m_vMin);
    m_vMax = glm::max(m_vMax, other.m_vMax);
}

bool CVUAABB::Intersects(const CVURay &ray, glm::vec3 *hitPoint) const
{
    if (!IsValid())
    {
        return false;
    }
    float tmin = 0.0f;
    const bool hit = Slabs(m_vMin, m_vMax, ray, tmin);
    if (hitPoint == nullptr)
    {
        return hit;
    }
    if (hit)
    {
        *hitPoint = ray.GetOrigin() + ray.GetUnit() * tmin;
        return true;
    }
    // Missed: where the ray crosses z = 0 near the box, if it does, so that a
    // pointer just outside a rectangle still gets a position on its plane.
    const glm::vec3 lo(m_vMin.x - 5000.0f, m_vMin.y - 5000.0f, 0.0f);
    const glm::vec3 hi(m_vMax.x + 5000.0f, m_vMax.y + 5000.0f, 0.0f);
    if (Slabs(lo, hi, ray, tmin))
    {
        *hitPoint = ray.GetOrigin() + ray.GetUnit() * tmin;
    }
    return false;
}

void CVUAABB::Transform(const glm::mat4 &matrix)
{
    glm::vec3 lo = INITIAL_MINIMUMS;
    glm::vec3 hi = INITIAL_MAXIMUMS;
    for (int corner = 0; corner < 8; ++corner)
    {
        const glm::vec3 point((corner & 1) ? m_vMax.x : m_vMin.x, (corner & 2) ? m_vMax.y : m_vMin.y,
                              (corner & 4) ? m_vMax.z : m_vMin.z);
        const glm::vec3 moved = CVUMatrixUtilities::TransformVector(matrix, point);
        lo = glm::min(lo, moved);
        hi = glm::max(hi, moved);
    }
    m_vMin = lo;
    m_vMax = hi;
}

bool CVUAABB::operator==(const CVUAABB &other)
{
    const float epsilon = glm::epsilon<float>();
    return glm::all(glm::epsilonEqual(m_vMin, other.m_vMin, epsilon)) &&
           glm::all(glm::epsilonEqual(m_vMax, other.m_vMax, epsilon));
}

bool CVUAABB::operator!=(const CVUAABB &other)
{
    return !(*this == other);
}
