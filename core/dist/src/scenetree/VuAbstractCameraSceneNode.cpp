/*
 * Keeps a camera's projection, view and viewport matrices and multiplies them into one camera
 * matrix at the end of an update. The setters only store values and raise flags; UpdateEnd
 * recomputes the parts whose flag or transform has changed, and the product if any part did. The
 * view follows the node's own transform, or aims at a target node when one is set.
 */
#include "scenetree/VuAbstractCameraSceneNode.h"

#include <glm/gtc/matrix_transform.hpp>

VU_DEFINE_RTTI(CVUAbstractCameraSceneNode);

namespace
{
const VU_UINT32 TRANSFORM_BITS = CVUSceneNode::DIRTY_LOCAL_TRANSFORM | CVUSceneNode::DIRTY_WORLD_TRANSFORM;

bool TransformChanged(const CVUSceneNode* node)
{
    // Current and previous flags are tested together, so a transform change still counts once its
    // bit has moved from the one to the other.
    return ((node->GetDirtyFlag() | node->GetPreviousDirtyFlag()) & TRANSFORM_BITS) != 0;
}
}  // namespace

CVUAbstractCameraSceneNode::CVUAbstractCameraSceneNode()
    : m_pTarget(nullptr),
      m_CameraMatrix(1.0f),
      m_ProjectionMatrix(1.0f),
      m_ViewMatrix(1.0f),
      m_Viewport(),
      m_ViewportMatrix(1.0f),
      m_bViewportChanged(true),
      m_bProjectionDirty(true),
      m_bTargetChanged(true),
      m_UpVector(0.0f, -1.0f, 0.0f)
{
    SetProperty("layoutable", "false");
    m_uNodeType = VU_SCENE_NODE_TYPE_CAMERA;
}

CVUAbstractCameraSceneNode::~CVUAbstractCameraSceneNode() {}

void CVUAbstractCameraSceneNode::SetTarget(CVUSceneNode* target)
{
    if (target != m_pTarget)
    {
        m_bTargetChanged = true;
    }
    m_pTarget = target;
}

void CVUAbstractCameraSceneNode::RemoveTarget()
{
    m_bTargetChanged = true;
    m_pTarget = nullptr;
}

void CVUAbstractCameraSceneNode::SetViewport(const CVUViewport& viewport)
{
    m_Viewport = viewport;
    m_bViewportChanged = true;
}

bool CVUAbstractCameraSceneNode::IsViewMatrixDirty() const
{
    if (m_pTarget != nullptr && TransformChanged(m_pTarget))
    {
        return true;
    }
    return TransformChanged(this);
}

glm::mat4 CVUAbstractCameraSceneNode::CalculateViewMatrix() const
{
    // With the default up vector (0, -1, 0) this is the diagonal 1, -1, -1: x stays, y and z
    // change sign.
    const glm::mat4 base = glm::lookAtRH(glm::vec3(0.0f), glm::vec3(0.0f, 0.0f, 1.0f), m_UpVector);
    if (m_pTarget == nullptr)
    {
        return glm::inverse(GetWorldTransform() * base);
    }
    const glm::vec3 eye(GetWorldTransform()[3]);
    const glm::vec3 centre(m_pTarget->GetWorldTransform()[3]);
    // The target must stand apart from the camera, as equal positions leave no direction to look
    // along.
    const glm::mat4 look = glm::lookAtRH(eye, centre, m_UpVector);
    const glm::mat4& local = GetLocalTransform();
    glm::mat4 rotation(1.0f);
    // Only the upper 3 by 3 part is copied; the camera's position is already in the eye point.
    for (int c = 0; c < 3; ++c)
    {
        for (int r = 0; r < 3; ++r)
        {
            rotation[c][r] = local[c][r];
        }
    }
    return glm::inverse(glm::inverse(base * look) * rotation * base);
}

bool CVUAbstractCameraSceneNode::IsViewportMatrixDirty() const
{
    if (m_bViewportChanged)
    {
        return true;
    }
    // The viewport lies in the parent's space, so the parent's movement counts; a camera without a
    // parent uses its own.
    return TransformChanged(m_pParent != nullptr ? m_pParent : this);
}

glm::mat4 CVUAbstractCameraSceneNode::CalculateViewportMatrix() const
{
    const float x = static_cast<float>(m_Viewport.GetX());
    const float y = static_cast<float>(m_Viewport.GetY());
    const float w = static_cast<float>(m_Viewport.GetWidth());
    const float h = static_cast<float>(m_Viewport.GetHeight());
    // Maps -1..1 onto the viewport with y turned over. For a viewport at 0, 0 of 200 by 100, the
    // point (-1, 1) lands on (0, 0) and (1, -1) on (200, 100).
    const glm::mat4 translation = glm::translate(glm::mat4(1.0f), glm::vec3(x + w / 2.0f, y + h / 2.0f, 0.0f));
    return glm::scale(translation, glm::vec3(w / 2.0f, -h / 2.0f, 1.0f));
}

glm::mat4 CVUAbstractCameraSceneNode::GetViewportWorldMatrix() const
{
    return m_pParent != nullptr ? m_pParent->GetWorldTransform() : glm::mat4(1.0f);
}

void CVUAbstractCameraSceneNode::UpdateEnd()
{
    CVUSceneNode::UpdateEnd();
    // The member flags stay raised while the camera is hidden, so the changes they stand for are
    // worked out once it is visible again.
    if (!IsVisible())
    {
        return;
    }
    bool changed = false;
    if (m_bProjectionDirty)
    {
        changed = true;
        m_ProjectionMatrix = CalculateProjectionMatrix();
        m_bProjectionDirty = false;
    }
    if (IsViewMatrixDirty() || m_bTargetChanged)
    {
        changed = true;
        m_bTargetChanged = false;
        m_ViewMatrix = CalculateViewMatrix();
    }
    if (IsViewportMatrixDirty())
    {
        changed = true;
        m_ViewportMatrix = CalculateViewportMatrix();
        m_bViewportChanged = false;
    }
    if (changed)
    {
        // Applied from right to left: view, projection, viewport rectangle, then the parent's
        // world space.
        m_CameraMatrix = GetViewportWorldMatrix() * m_ViewportMatrix * m_ProjectionMatrix * m_ViewMatrix;
    }
}

CVUString CVUAbstractCameraSceneNode::GetDumpTreeString() const
{
    CVUString text = CVUSceneNode::GetDumpTreeString();
    text += "Target=\"";
    text += m_pTarget != nullptr ? m_pTarget->GetName() : CVUString("No Target Specified");
    text += "\" UpVector=\"(";
    text += CVUString::FromFloat(m_UpVector.x);
    text += ",";
    text += CVUString::FromFloat(m_UpVector.y);
    text += ",";
    text += CVUString::FromFloat(m_UpVector.z);
    text += ")\" ";
    return text;
}
