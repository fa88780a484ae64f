/*
 * Holds the four side planes of a parallel projection and turns them into a matrix. The setters
 * pass through SetProjectionParameter of the base class, and CalculateProjectionMatrix reads the
 * resulting fields.
 */
#include "scenetree/VuOrthographicCameraSceneNode.h"

#include <glm/gtc/matrix_transform.hpp>

VU_DEFINE_RTTI(CVUOrthographicCameraSceneNode);

// All planes start at 0, so the projection is the identity until both pairs have been given
// distinct values.
CVUOrthographicCameraSceneNode::CVUOrthographicCameraSceneNode()
    : m_fLeft(0.0f), m_fRight(0.0f), m_fBottom(0.0f), m_fTop(0.0f)
{
    DirtyProjectionMatrix();
}

CVUOrthographicCameraSceneNode::~CVUOrthographicCameraSceneNode() {}

void CVUOrthographicCameraSceneNode::SetLeft(float left)
{
    SetProjectionParameter(m_fLeft, left);
}

void CVUOrthographicCameraSceneNode::SetRight(float right)
{
    SetProjectionParameter(m_fRight, right);
}

void CVUOrthographicCameraSceneNode::SetBottom(float bottom)
{
    SetProjectionParameter(m_fBottom, bottom);
}

void CVUOrthographicCameraSceneNode::SetTop(float top)
{
    SetProjectionParameter(m_fTop, top);
}

glm::mat4 CVUOrthographicCameraSceneNode::CalculateProjectionMatrix() const
{
    // A degenerate pair of planes would divide by zero: such a camera shows
    // nothing rather than poisoning its matrices with infinities.
    if (m_fRight == m_fLeft || m_fTop == m_fBottom)
    {
        return glm::mat4(1.0f);
    }
    // This form of glm::ortho takes no near or far plane: z is only negated, not scaled to a depth
    // range.
    return glm::ortho(m_fLeft, m_fRight, m_fBottom, m_fTop);
}

CVUString CVUOrthographicCameraSceneNode::GetDumpTreeString() const
{
    CVUString text = CVUAbstractCameraSceneNode::GetDumpTreeString();
    // The values and keys are paired by index, so both arrays must keep the same order.
    const float values[] = {m_fLeft, m_fRight, m_fBottom, m_fTop};
    const char* const keys[] = {"Left", "Right", "Bottom", "Top"};
    for (int i = 0; i < 4; ++i)
    {
        text += keys[i];
        text += "=\"";
        text += CVUString::FromFloat(values[i]);
        text += "\" ";
    }
    return text;
}
