// Picking ray.

#include "utility/VuRay.h"

#include <cmath>

#include <glm/geometric.hpp>

#include "utility/VuMatrixUtilities.h"

CVURay::CVURay() : m_vOrigin(0.0f), m_vUnit(0.0f), m_vOneOverUnit(0.0f)
{
}

CVURay::CVURay(const glm::vec3 &from, const glm::vec3 &through)
{
    Create(from, through);
}

void CVURay::Create(const glm::vec3 &from, const glm::vec3 &through)
{
    m_vOrigin = from;
    const glm::vec3 difference = through - from;
    // normalize() as GLM defines it: the difference times the inverse square
    // root of its squared length (IEEE results for a zero length).
    m_vUnit = difference * (1.0f / std::sqrt(glm::dot(difference, difference)));
    m_vOneOverUnit = glm::vec3(1.0f / m_vUnit.x, 1.0f / m_vUnit.y, 1.0f / m_vUnit.z);
}

CVURay CVURay::Transform(const glm::mat4 &matrix) const
{
    const glm::vec3 origin = CVUMatrixUtilities::TransformVector(matrix, m_vOrigin);
    const glm::vec3 through = CVUMatrixUtilities::TransformVector(matrix, m_vOrigin + m_vUnit);
    return CVURay(origin, through);
}
