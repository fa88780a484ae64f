#ifndef VULAYOUTUTILITY_H
#define VULAYOUTUTILITY_H

#include <glm/vec3.hpp>

#include "smartptr/VuSharedPtr.h"
#include "utility/VuString.h"

class CVUMesh;
class CVUSceneNode;

// Named points of a node's box (corners, edge centres, centre) in the node's
// local space: a view's box is its size from the origin, a text node's the
// tight rectangle of its glyphs, any other node's its mesh's bounding box.
class CVULayoutUtility
{
public:
    enum VU_ATTACHMENT_POSITION
    {
        VU_ATTACHMENT_POSITION_TOP_LEFT = 0,
        VU_ATTACHMENT_POSITION_TOP = 1,
        VU_ATTACHMENT_POSITION_TOP_RIGHT = 2,
        VU_ATTACHMENT_POSITION_LEFT = 3,
        VU_ATTACHMENT_POSITION_CENTER = 4,
        VU_ATTACHMENT_POSITION_RIGHT = 5,
        VU_ATTACHMENT_POSITION_BOTTOM_LEFT = 6,
        VU_ATTACHMENT_POSITION_BOTTOM = 7,
        VU_ATTACHMENT_POSITION_BOTTOM_RIGHT = 8
    };

    // The point of the box from corner a (minimum) to corner b (maximum),
    // z 0; any other value gives the origin.
    static glm::vec3 CalculateAttachmentPosition(const glm::vec3& a, const glm::vec3& b,
                                                 VU_ATTACHMENT_POSITION position);
    static glm::vec3 GetAttachmentPosition(CVUMesh* mesh, VU_ATTACHMENT_POSITION position);
    static glm::vec3 GetAttachmentPosition(CVUSharedPtr<CVUMesh> mesh, VU_ATTACHMENT_POSITION position);
    static glm::vec3 GetAttachmentPosition(CVUSceneNode* node, VU_ATTACHMENT_POSITION position);
    // The local point through the node's world transform.
    static glm::vec3 ConvertAttachmentPositionToWorldSpace(CVUSceneNode* node, const glm::vec3& local);
    // Exact names ("top-left" ... "bottom-right"); anything else logs a
    // warning and gives top-left.
    static VU_ATTACHMENT_POSITION ConvertAttachmentPositionNameToEnum(const CVUString& name);
};

#endif
