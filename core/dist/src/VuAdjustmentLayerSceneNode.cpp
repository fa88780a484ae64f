#include "scenetree/VuAdjustmentLayerSceneNode.h"

VU_DEFINE_RTTI(CVUAdjustmentLayerSceneNode);

CVUAdjustmentLayerSceneNode::CVUAdjustmentLayerSceneNode()
{
    m_uNodeType = VU_SCENE_NODE_TYPE_ADJUSTMENT_LAYER;
}

CVUAdjustmentLayerSceneNode::~CVUAdjustmentLayerSceneNode() {}

CVUSceneNode* CVUAdjustmentLayerSceneNode::GetNodeFromChildren(int id)
{
    CVUSceneNode* found = CVUSceneNode::GetNodeFromChildren(id);
    if (found != nullptr || m_pParent == nullptr || m_pParent->GetParent() == nullptr)
    {
        return found;
    }
    const CVUSceneNode* grandparent = m_pParent->GetParent();
    for (unsigned int i = 0; i < grandparent->GetChildCount(); ++i)
    {
        const CVUSceneNode* uncle = grandparent->GetChild(i);
        for (unsigned int j = 0; j < uncle->GetChildCount(); ++j)
        {
            CVUSceneNode* cousin = uncle->GetChild(j);
            if (cousin->GetID() == id)
            {
                return cousin;
            }
        }
    }
    return nullptr;
}
