/*
 * Forwards transform, visibility, opacity and custom timeline setters to the node in m_pNode, so
 * that a holder of the proxy can call them without testing for a node first. Each method reads
 * m_pNode afresh and does nothing when it is null. Nothing is stored or queued here, so a value
 * set while there is no node is lost and is not replayed later.
 */
#include "scenetree/VuSceneNodeProxy.h"

#include "scenetree/VuSceneNode.h"

void CVUSceneNodeProxy::SetAnchorPoint(const glm::vec3& anchor)
{
    if (m_pNode != nullptr)
    {
        m_pNode->SetAnchorPoint(anchor);
    }
}

// Goes to the node's own three-float overload instead of packing a vector first, so the node sees
// the same call the caller made.
void CVUSceneNodeProxy::SetAnchorPoint(float x, float y, float z)
{
    if (m_pNode != nullptr)
    {
        m_pNode->SetAnchorPoint(x, y, z);
    }
}

// Hands over the one component alone. The proxy keeps no copy of the other two, so leaving them as
// they are is up to the node.
void CVUSceneNodeProxy::SetAnchorPointX(float x)
{
    if (m_pNode != nullptr)
    {
        m_pNode->SetAnchorPointX(x);
    }
}

void CVUSceneNodeProxy::SetAnchorPointY(float y)
{
    if (m_pNode != nullptr)
    {
        m_pNode->SetAnchorPointY(y);
    }
}

void CVUSceneNodeProxy::SetAnchorPointZ(float z)
{
    if (m_pNode != nullptr)
    {
        m_pNode->SetAnchorPointZ(z);
    }
}

void CVUSceneNodeProxy::SetPosition(const glm::vec3& position)
{
    if (m_pNode != nullptr)
    {
        m_pNode->SetPosition(position);
    }
}

void CVUSceneNodeProxy::SetPosition(float x, float y, float z)
{
    if (m_pNode != nullptr)
    {
        m_pNode->SetPosition(x, y, z);
    }
}

void CVUSceneNodeProxy::SetPositionX(float x)
{
    if (m_pNode != nullptr)
    {
        m_pNode->SetPositionX(x);
    }
}

void CVUSceneNodeProxy::SetPositionY(float y)
{
    if (m_pNode != nullptr)
    {
        m_pNode->SetPositionY(y);
    }
}

void CVUSceneNodeProxy::SetPositionZ(float z)
{
    if (m_pNode != nullptr)
    {
        m_pNode->SetPositionZ(z);
    }
}

void CVUSceneNodeProxy::SetRotation(const glm::vec3& rotation)
{
    if (m_pNode != nullptr)
    {
        m_pNode->SetRotation(rotation);
    }
}

void CVUSceneNodeProxy::SetRotation(float x, float y, float z)
{
    if (m_pNode != nullptr)
    {
        m_pNode->SetRotation(x, y, z);
    }
}

void CVUSceneNodeProxy::SetRotationX(float x)
{
    if (m_pNode != nullptr)
    {
        m_pNode->SetRotationX(x);
    }
}

void CVUSceneNodeProxy::SetRotationY(float y)
{
    if (m_pNode != nullptr)
    {
        m_pNode->SetRotationY(y);
    }
}

void CVUSceneNodeProxy::SetRotationZ(float z)
{
    if (m_pNode != nullptr)
    {
        m_pNode->SetRotationZ(z);
    }
}

// Kept apart from SetRotation: the two reach different node setters, and this one also has a
// quaternion form.
void CVUSceneNodeProxy::SetOrientation(float x, float y, float z)
{
    if (m_pNode != nullptr)
    {
        m_pNode->SetOrientation(x, y, z);
    }
}

void CVUSceneNodeProxy::SetOrientation(const glm::quat& orientation)
{
    if (m_pNode != nullptr)
    {
        m_pNode->SetOrientation(orientation);
    }
}

void CVUSceneNodeProxy::SetScale(const glm::vec3& scale)
{
    if (m_pNode != nullptr)
    {
        m_pNode->SetScale(scale);
    }
}

void CVUSceneNodeProxy::SetScale(float x, float y, float z)
{
    if (m_pNode != nullptr)
    {
        m_pNode->SetScale(x, y, z);
    }
}

void CVUSceneNodeProxy::SetScaleX(float x)
{
    if (m_pNode != nullptr)
    {
        m_pNode->SetScaleX(x);
    }
}

void CVUSceneNodeProxy::SetScaleY(float y)
{
    if (m_pNode != nullptr)
    {
        m_pNode->SetScaleY(y);
    }
}

void CVUSceneNodeProxy::SetScaleZ(float z)
{
    if (m_pNode != nullptr)
    {
        m_pNode->SetScaleZ(z);
    }
}

void CVUSceneNodeProxy::Show()
{
    if (m_pNode != nullptr)
    {
        m_pNode->Show();
    }
}

void CVUSceneNodeProxy::Hide()
{
    if (m_pNode != nullptr)
    {
        m_pNode->Hide();
    }
}

// The value passes through unclamped, so any range limit is the node's to apply.
void CVUSceneNodeProxy::SetOpacity(float opacity)
{
    if (m_pNode != nullptr)
    {
        m_pNode->SetOpacity(opacity);
    }
}

// Neither the id nor the value is checked here, and with no node the caller gets no sign that the
// value was dropped.
void CVUSceneNodeProxy::SetInternalCustomTimelineValue(unsigned int id, const CVUVariant& value)
{
    if (m_pNode != nullptr)
    {
        m_pNode->SetInternalCustomTimelineValue(id, value);
    }
}
