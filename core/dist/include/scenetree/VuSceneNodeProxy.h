#ifndef VUSCENENODEPROXY_H
#define VUSCENENODEPROXY_H

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

class CVUSceneNode;
class CVUVariant;

// Shared handle to one scene node. The node owns the first reference from its
// construction and clears m_pNode in its destructor; holders keep copies of the
// shared pointer and find a null node once the node is gone. UI thread only.
//
// The setters forward to the node while it lives and do nothing afterwards, so
// timeline tracks and animations can drive a node that may be deleted.
class CVUSceneNodeProxy
{
public:
    explicit CVUSceneNodeProxy(CVUSceneNode* node = nullptr) : m_pNode(node) {}

    CVUSceneNode* GetNode() const { return m_pNode; }

    void SetAnchorPoint(const glm::vec3& anchor);
    void SetAnchorPoint(float x, float y, float z);
    void SetAnchorPointX(float x);
    void SetAnchorPointY(float y);
    void SetAnchorPointZ(float z);
    void SetPosition(const glm::vec3& position);
    void SetPosition(float x, float y, float z);
    void SetPositionX(float x);
    void SetPositionY(float y);
    void SetPositionZ(float z);
    void SetRotation(const glm::vec3& rotation);
    void SetRotation(float x, float y, float z);
    void SetRotationX(float x);
    void SetRotationY(float y);
    void SetRotationZ(float z);
    void SetOrientation(float x, float y, float z);
    void SetOrientation(const glm::quat& orientation);
    void SetScale(const glm::vec3& scale);
    void SetScale(float x, float y, float z);
    void SetScaleX(float x);
    void SetScaleY(float y);
    void SetScaleZ(float z);
    void Show();
    void Hide();
    void SetOpacity(float opacity);
    void SetInternalCustomTimelineValue(unsigned int id, const CVUVariant& value);

    // Read directly by holders; null once the node has been destroyed.
    CVUSceneNode* m_pNode;
};

#endif
