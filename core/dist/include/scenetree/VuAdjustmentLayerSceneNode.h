#ifndef VUADJUSTMENTLAYERSCENENODE_H
#define VUADJUSTMENTLAYERSCENENODE_H

#include "scenetree/VuSceneNode.h"

// A layer whose effects apply to what is drawn below it. The draw list pops a
// camera pushed for its parent's camera children right after the first such
// layer. So far it has its node-kind word and its search by ID; effects come
// with the effects.
class CVUAdjustmentLayerSceneNode : public CVUSceneNode
{
    VU_DECLARE_RTTI(CVUAdjustmentLayerSceneNode, CVUSceneNode, VU_RTTI_INSTANTIABLE)

public:
    CVUAdjustmentLayerSceneNode();
    virtual ~CVUAdjustmentLayerSceneNode();

    // The node's own search first; when that finds nothing, the children of
    // every child of the grandparent, in child order, tested by ID.
    virtual CVUSceneNode* GetNodeFromChildren(int id) override;
    using CVUSceneNode::GetNodeFromChildren;
};

#endif
