#ifndef VURAY_H
#define VURAY_H

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

// A picking ray: origin, unit direction and the per-axis reciprocals of the
// direction (infinite where a component is 0).
class CVURay
{
public:
    CVURay();
    CVURay(const CVURay &other) = default;
    CVURay &operator=(const CVURay &other) = default;
    // The ray from the first point through the second.
    CVURay(const glm::vec3 &from, const glm::vec3 &through);

    // Equal points give not-a-number directions; nothing is checked.
    void Create(const glm::vec3 &from, const glm::vec3 &through);
    // The ray carried through the matrix; the direction is normalised again.
    CVURay Transform(const glm::mat4 &matrix) const;

    const glm::vec3 &GetOrigin() const { return m_vOrigin; }
    const glm::vec3 &GetUnit() const { return m_vUnit; }
    const glm::vec3 &GetOneOverUnit() const { return m_vOneOverUnit; }

private:
    glm::vec3 m_vOrigin;
    glm::vec3 m_vUnit;
    glm::vec3 m_vOneOverUnit;
};

#endif
