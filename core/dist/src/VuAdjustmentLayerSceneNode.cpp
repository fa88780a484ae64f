/*
 * A scene node that keeps its own opacity out of the composite value and hands it to the shader as
 * a uniform instead. Its id lookup also reaches beyond its own children.
 */
#include "scenetree/VuAdjustmentLayerSceneNode.h"

#include "renderer/VuUniformBufferId.h"
#include "renderer/VuUniformBufferObject.h"

VU_DEFINE_RTTI(CVUAdjustmentLayerSceneNode);

CVUAdjustmentLayerSceneNode::CVUAdjustmentLayerSceneNode()
{
    m_uNodeType = VU_SCENE_NODE_TYPE_ADJUSTMENT_LAYER;
    SetSpecialTypeFlag(VU_SPECIAL_EVENT_TARGET_NOT_INTERACTIVE);
}

CVUAdjustmentLayerSceneNode::~CVUAdjustmentLayerSceneNode() {}

void CVUAdjustmentLayerSceneNode::SetCustomUniforms()
{
    CVUSharedPtr<IVUUniformBufferObject>& uniforms = GetShaderUniforms();
    if (uniforms)
    {
        float alpha = m_fLocalOpacity;
        uniforms->Set(CVUUniformBufferId::s_VuAlphaID, IVUUniformBufferObject::VU_UNIFORM_FLOAT, 1,
                      reinterpret_cast<char*>(&alpha));
    }
}

// The local opacity is left out: with a parent at 0.5 and a local 0.4, the result is 0.5 and the
// alpha uniform gets 0.4.
void CVUAdjustmentLayerSceneNode::UpdateCompositeOpacity(float* opacity) const
{
    if (opacity != nullptr)
    {
        *opacity = m_pParent != nullptr ? m_pParent->GetCompositeOpacity() : 1.0f;
    }
}

CVUSceneNode* CVUAdjustmentLayerSceneNode::GetNodeFromChildren(int id)
{
    CVUSceneNode* found = CVUSceneNode::GetNodeFromChildren(id);
    if (found != nullptr || m_pParent == nullptr || m_pParent->GetParent() == nullptr)
    {
        return found;
    }
    // The fallback compares one level only, the children of the grandparent's children, which
    // include this node and its siblings; the first match in child order wins.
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
