/*
 * Finds named anchor points, such as a corner or the middle of an edge, on meshes and scene nodes.
 * The overloads reduce their argument to a top-left and a bottom-right corner, and
 * CalculateAttachmentPosition picks the point between them. Results are in local coordinates with
 * z at 0 until ConvertAttachmentPositionToWorldSpace applies the node's world transform. A null
 * mesh or node gives the origin.
 */
#include "layout/VuLayoutUtility.h"

#include "logging/VuLog.h"
#include "renderer/VuMesh.h"
#include "scenetree/VuSceneNode.h"
#include "scenetree/VuTextSceneNode.h"
#include "utility/VuMatrixUtilities.h"
#include "view/VuSceneView.h"

namespace
{
const char* const LOG_TAG = "CVULayoutUtility";

// The index of a name is cast directly to VU_ATTACHMENT_POSITION, so this order must match the
// numeric order of the enum.
const char* const POSITION_NAMES[] = {"top-left", "top",         "top-right", "left",        "center",
                                      "right",    "bottom-left", "bottom",    "bottom-right"};
}  // namespace

// Takes a as the top-left and b as the bottom-right corner and ignores their z. For a = (0, 0) and
// b = (4, 2), the right position is (4, 1, 0). An unknown position gives the origin.
glm::vec3 CVULayoutUtility::CalculateAttachmentPosition(const glm::vec3& a, const glm::vec3& b,
                                                        VU_ATTACHMENT_POSITION position)
{
    const float midX = (a.x + b.x) / 2.0f;
    const float midY = (a.y + b.y) / 2.0f;
    switch (position)
    {
    case VU_ATTACHMENT_POSITION_TOP_LEFT:
        return glm::vec3(a.x, a.y, 0.0f);
    case VU_ATTACHMENT_POSITION_TOP:
        return glm::vec3(midX, a.y, 0.0f);
    case VU_ATTACHMENT_POSITION_TOP_RIGHT:
        return glm::vec3(b.x, a.y, 0.0f);
    case VU_ATTACHMENT_POSITION_LEFT:
        return glm::vec3(a.x, midY, 0.0f);
    case VU_ATTACHMENT_POSITION_CENTER:
        return glm::vec3(midX, midY, 0.0f);
    case VU_ATTACHMENT_POSITION_RIGHT:
        return glm::vec3(b.x, midY, 0.0f);
    case VU_ATTACHMENT_POSITION_BOTTOM_LEFT:
        return glm::vec3(a.x, b.y, 0.0f);
    case VU_ATTACHMENT_POSITION_BOTTOM:
        return glm::vec3(midX, b.y, 0.0f);
    case VU_ATTACHMENT_POSITION_BOTTOM_RIGHT:
        return glm::vec3(b.x, b.y, 0.0f);
    default:
        return glm::vec3(0.0f);
    }
}

glm::vec3 CVULayoutUtility::GetAttachmentPosition(CVUMesh* mesh, VU_ATTACHMENT_POSITION position)
{
    if (mesh == nullptr)
    {
        return glm::vec3(0.0f);
    }
    const CVUAABB& box = mesh->GetAxisAlignedBoundingBox();
    return CalculateAttachmentPosition(box.GetTopLeft(), box.GetBottomRight(), position);
}

glm::vec3 CVULayoutUtility::GetAttachmentPosition(CVUSharedPtr<CVUMesh> mesh, VU_ATTACHMENT_POSITION position)
{
    return GetAttachmentPosition(mesh.Get(), position);
}

// Chooses the box by node type: a scene view uses its own size, a text node its tight text
// rectangle, and other nodes the bounding box of their mesh. A node without a mesh ends in the
// null check of the mesh overload.
glm::vec3 CVULayoutUtility::GetAttachmentPosition(CVUSceneNode* node, VU_ATTACHMENT_POSITION position)
{
    if (node == nullptr)
    {
        return glm::vec3(0.0f);
    }
    if (VuDynamicCast<CVUSceneView>(node) != nullptr)
    {
        const glm::vec3& size = node->GetSize();
        // A view's box starts at its local origin and runs to its width and height.
        return CalculateAttachmentPosition(glm::vec3(0.0f), glm::vec3(size.x, size.y, 0.0f), position);
    }
    if (CVUTextSceneNode* text = VuDynamicCast<CVUTextSceneNode>(node))
    {
        const VU_FLOAT_RECT rect = text->CalculateTightTextRect();
        return CalculateAttachmentPosition(glm::vec3(rect.left, rect.top, 0.0f),
                                           glm::vec3(rect.right, rect.bottom, 0.0f), position);
    }
    return GetAttachmentPosition(node->GetMesh().Get(), position);
}

// Without a node there is no transform to apply, so the local point is returned unchanged.
glm::vec3 CVULayoutUtility::ConvertAttachmentPositionToWorldSpace(CVUSceneNode* node, const glm::vec3& local)
{
    if (node == nullptr)
    {
        return local;
    }
    return CVUMatrixUtilities::TransformVector(node->GetWorldTransform(), local);
}

// The name is compared as given, without folding its case first. An unmatched name logs a warning
// and falls back to top-left, so callers cannot tell it from a real "top-left".
CVULayoutUtility::VU_ATTACHMENT_POSITION CVULayoutUtility::ConvertAttachmentPositionNameToEnum(
    const CVUString& name)
{
    // The limit must equal the number of entries in POSITION_NAMES.
    for (int i = 0; i < 9; ++i)
    {
        if (name == POSITION_NAMES[i])
        {
            return static_cast<VU_ATTACHMENT_POSITION>(i);
        }
    }
    VU_LOG(LOG_TAG, VU_LOG_SEVERITY_WARNING,
           "ConvertAttachmentPositionNameToEnum: no match found for %s. "
           "CVULayoutUtility::VU_ATTACHMENT_POSITION_TOP_LEFT was returned as result.",
           name.GetData());
    return VU_ATTACHMENT_POSITION_TOP_LEFT;
}
