#ifndef VUADJUSTMENTLAYERSCENENODE_H
#define VUADJUSTMENTLAYERSCENENODE_H

#include "scenetree/VuSceneNode.h"

// The node of an adjustment layer: a rectangle whose effect applies to what
// is drawn behind it. It takes no pointer input, its own opacity weights only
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

    // Writes the node's own opacity as VuAlpha.
    virtual void SetCustomUniforms() override;
    // The node's own search first; when that finds nothing, the children of
    // every child of the grandparent, in child order, tested by ID.
    virtual CVUSceneNode* GetNodeFromChildren(int id) override;
    using CVUSceneNode::GetNodeFromChildren;
    // The parent's composite opacity: the node's own does not reach its children.
    virtual void UpdateCompositeOpacity(float* opacity) const override;
};

#endif
