#ifndef VUNPATCHSCENENODE_H
#define VUNPATCHSCENENODE_H

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "scenetree/VuSceneNode.h"
#include "smartptr/VuSharedPtr.h"

class CVUBitmapNPatch;

// Draws a nine-patch image stretched to the node's size: the fixed patches
// keep their natural size in screen pixels while the stretchable rows and
// columns take the rest. The mesh comes from the mesh factory at the scale
// the bitmap is shown at and is rebuilt whenever the bitmap, the size or the
// world surface scale changes.
class CVUNPatchSceneNode : public CVUSceneNode
{
    VU_DECLARE_RTTI(CVUNPatchSceneNode, CVUSceneNode, VU_RTTI_INSTANTIABLE)

public:
    CVUNPatchSceneNode();
    virtual ~CVUNPatchSceneNode();

    // With a bitmap, takes the bitmap's size as the node's own; never
    // rebuilds the mesh.
    virtual bool Init() override;
    virtual void SetSize(const glm::vec3& size, bool requestLayout) override;
    virtual void WorldSurfaceScaleUpdated() override;
    using CVUSceneNode::SetSize;

    void SetNPatch(const CVUSharedPtr<CVUBitmapNPatch>& npatch);
    const CVUSharedPtr<CVUBitmapNPatch>& GetNPatch() const { return m_pNPatch; }
    // A new mesh for the bitmap shown at that scale (times the size
    // adjustment once the node is sized); nothing without a bitmap.
    void RebuildMesh(const glm::vec3& scale);
    // Node size over the bitmap's size (depth 1); (1, 1, 1) without a bitmap.
    glm::vec3 GetSizeScaleAdjustment() const;
    bool IsSized() const { return m_bSized; }

    // Set the node's scale so that the bitmap's natural size becomes the
    // given size. Without a bitmap the first two warn and use 1; the third
    // is a broken precondition.
    void ScaleToSize(const glm::vec2& size);
    void ScaleToWidth(float width);
    void ScaleToHeight(float height);

private:
    CVUSharedPtr<CVUBitmapNPatch> m_pNPatch;
    bool m_bSized;
};

#endif
