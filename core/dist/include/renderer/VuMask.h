#ifndef VUMASK_H
#define VUMASK_H

#include <glm/mat4x4.hpp>

// An image that limits where a scene node is drawn. Its model matrix follows
// the node: the mask's own transform times the node's world matrix.
class CVUMask
{
public:
    CVUMask();
    virtual ~CVUMask();

    void SetTransform(const glm::mat4& transform) { m_transform = transform; }
    const glm::mat4& GetTransform() const { return m_transform; }
    const glm::mat4& GetModelMatrix() const { return m_modelMatrix; }

    void CalculateModelMatrix(const glm::mat4& world);

private:
    CVUMask(const CVUMask&) = delete;
    CVUMask& operator=(const CVUMask&) = delete;

    glm::mat4 m_modelMatrix;
    glm::mat4 m_transform;
};

#endif
