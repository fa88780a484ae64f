#ifndef VUAABB_H
#define VUAABB_H

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "utility/VuRay.h"

// Axis-aligned box by its minimum and maximum corners. Valid when the
// maximum exceeds the minimum strictly on all three axes; nothing enforces
// it, and the operations accept invalid boxes.
class CVUAABB
{
public:
    CVUAABB();
    CVUAABB(const CVUAABB &other) = default;
    CVUAABB &operator=(const CVUAABB &other) = default;
    virtual ~CVUAABB();

    // The box spanned by two opposite corners given in any order.
    void SetCorners(const glm::vec3 &a, const glm::vec3 &b);
    bool IsValid() const;
    // Re-orders the corners per axis; coordinates end up bounded by +-1e9.
    void AlignToAxes();

    float GetWidth() const;
    float GetHeight() const;
    float GetDepth() const;
    glm::vec3 GetHalfDimensions() const;
    glm::vec3 GetCentroid() const;
    const glm::vec3 &GetTopLeft() const { return m_vMin; }
    const glm::vec3 &GetBottomRight() const { return m_vMax; }

    // The overlap (invalid for disjoint boxes).
    CVUAABB Intersection(const CVUAABB &other) const;
    void Enlarge(const CVUAABB &other);
    // Slab test. On a hit, *hitPoint (when not null) is where the ray's line
    // enters the box. On a miss, *hitPoint may still receive the ray's
    // crossing of the plane z = 0 when it lies ahead of the origin and within
    // 5000 units of the box's x and y ranges: pointer handling uses it for
    // pointers outside the rectangle it tests.
    bool Intersects(const CVURay &ray, glm::vec3 *hitPoint) const;
    // The axis-aligned bounds of the transformed corners.
    void Transform(const glm::mat4 &matrix);

    // Each coordinate within FLT_EPSILON (strictly).
    bool operator==(const CVUAABB &other);
    bool operator!=(const CVUAABB &other);

private:
    glm::vec3 m_vMin;
    glm::vec3 m_vMax;
};

#endif
