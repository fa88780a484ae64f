#ifndef VUADJUSTMENTLAYERSCENENODE_H
#define VUADJUSTMENTLAYERSCENENODE_H

#include "scenetree/VuSceneNode.h"
#include "smartptr/VuSharedPtr.h"

class CVUAssetTextureBase;
class CVUMaterial;
class CVUViewport;

// The node of an adjustment layer: a rectangle whose effect applies to what
// is drawn behind it. The importer renders the picture behind the layer into
// the texture of the effect's first pass and calls PrepareAndSetViewport with
// that picture's viewport; from then on each transform change re-aims the
// first pass's texture matrix at the part of the picture the layer covers
// (its local position, anchor and scale only) and has the effect re-rendered.
// Missing set-up (no effect, pass material or picture) is a broken
// precondition of the importer and stops the process. The node takes no pointer input, its own opacity weights only
// its own drawing (its children see its parent's composite opacity), and ID
// searches through it also reach the other layers of its composition. The
// draw list pops a camera pushed for its parent's camera children right after
// the first such layer.
class CVUAdjustmentLayerSceneNode : public CVUSceneNode
{
    VU_DECLARE_RTTI(CVUAdjustmentLayerSceneNode, CVUSceneNode, VU_RTTI_INSTANTIABLE)

public:
    CVUAdjustmentLayerSceneNode();
    virtual ~CVUAdjustmentLayerSceneNode();

    // Records the picture's size and takes the effect's first pass material,
    // its slot-0 texture and the effect's size.
    void PrepareAndSetViewport(const CVUViewport* viewport);

    // Re-aims the first pass at the layer's rectangle and marks the effect
    // for re-rendering.
    virtual void TransformUpdated() override;
    // Writes the node's own opacity as VuAlpha.
    virtual void SetCustomUniforms() override;
    // The node's own search first; when that finds nothing, the children of
    // every child of the grandparent, in child order, tested by ID.
    virtual CVUSceneNode* GetNodeFromChildren(int id) override;
    using CVUSceneNode::GetNodeFromChildren;
    // The parent's composite opacity: the node's own does not reach its children.
    virtual void UpdateCompositeOpacity(float* opacity) const override;

private:
    // Stops the process, logged under the tag, when the pass material or its
    // picture is missing.
    void RequirePassMaterialAndTexture(const char* tag) const;

    float m_fViewportWidth;
    float m_fViewportHeight;
    float m_fEffectWidth;
    float m_fEffectHeight;
    // A render target's texture, so any texture kind.
    CVUSharedPtr<CVUAssetTextureBase> m_pSourceTexture;
    CVUSharedPtr<CVUMaterial> m_pPassMaterial;
};

#endif
