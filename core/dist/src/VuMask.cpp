/*
 * Derives a mask's model matrix from its own transform and a world matrix.
 */
#include "renderer/VuMask.h"

CVUMask::CVUMask() : m_modelMatrix(1.0f), m_transform(1.0f) {}

CVUMask::~CVUMask() {}

void CVUMask::CalculateModelMatrix(const glm::mat4& world)
{
    m_modelMatrix = m_transform * world;
}
