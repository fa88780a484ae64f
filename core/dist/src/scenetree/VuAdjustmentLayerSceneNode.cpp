/*
 * Aims an effect's picture at the part of the viewport that an adjustment layer covers.
 * PrepareAndSetViewport comes first: it stores the viewport and effect sizes and picks the
 * material and texture. TransformUpdated then turns position, anchor and scale into a texture
 * matrix on that material. A broken precondition in either is logged and ends the process. The
 * layer's own opacity goes to the shader apart from the composite opacity.
 */
#include "scenetree/VuAdjustmentLayerSceneNode.h"

#include <cstdlib>

#include <glm/mat3x3.hpp>

#include "asset/VuAssetTextureBase.h"
#include "renderer/VuEffect.h"
#include "renderer/VuMaterial.h"
#include "renderer/VuUniformBufferId.h"
#include "renderer/VuUniformBufferObject.h"
#include "renderer/VuViewport.h"

VU_DEFINE_RTTI(CVUAdjustmentLayerSceneNode);

namespace
{
void Stop(const char* tag, const char* message)
{
    VU_LOG(tag, VU_LOG_SEVERITY_FATAL, "Assertion failed: %s", message);
    abort();
}
}  // namespace

CVUAdjustmentLayerSceneNode::CVUAdjustmentLayerSceneNode()
    : m_fViewportWidth(0.0f), m_fViewportHeight(0.0f), m_fEffectWidth(0.0f), m_fEffectHeight(0.0f)
{
    m_uNodeType = VU_SCENE_NODE_TYPE_ADJUSTMENT_LAYER;
    SetSpecialTypeFlag(VU_SPECIAL_EVENT_TARGET_NOT_INTERACTIVE);
}

CVUAdjustmentLayerSceneNode::~CVUAdjustmentLayerSceneNode() {}

void CVUAdjustmentLayerSceneNode::RequirePassMaterialAndTexture(const char* tag) const
{
    if (!m_pPassMaterial)
    {
        Stop(tag, "Material not present on expected effect applied node");
    }
    if (!m_pSourceTexture)
    {
        Stop(tag, "Material texture not present on expected effect applied node");
    }
}

void CVUAdjustmentLayerSceneNode::PrepareAndSetViewport(const CVUViewport* viewport)
{
    static const char* const TAG = "CVUAdjustmentLayerSceneNode::SetViewport";
    if (viewport == nullptr)
    {
        Stop(TAG, "pViewport cannot be NULL");
    }
    m_fViewportWidth = static_cast<float>(viewport->GetWidth());
    // Width and height are divisors in TransformUpdated, so zero or less must not get past this
    // point.
    if (!(m_fViewportWidth > 0.0f))
    {
        Stop(TAG, "pViewport cannot be width 0");
    }
    m_fViewportHeight = static_cast<float>(viewport->GetHeight());
    if (!(m_fViewportHeight > 0.0f))
    {
        Stop(TAG, "pViewport cannot be height 0");
    }
    const CVUSharedPtr<CVUEffect> effect = GetEffect(0);
    if (!effect)
    {
        Stop(TAG, "Effect not present on expected effect applied node");
    }
    m_pPassMaterial = effect->GetMaterial(1);
    // The texture is kept beside the material because TransformUpdated binds it again with each
    // new matrix.
    m_pSourceTexture = m_pPassMaterial ? m_pPassMaterial->GetTexture(0) : CVUSharedPtr<CVUAssetTextureBase>();
    RequirePassMaterialAndTexture(TAG);
    m_fEffectWidth = static_cast<float>(effect->GetConfig().m_uWidth);
    m_fEffectHeight = static_cast<float>(effect->GetConfig().m_uHeight);
}

void CVUAdjustmentLayerSceneNode::TransformUpdated()
{
    CVUSceneNode::TransformUpdated();
    if (!m_pPassMaterial && !(m_fViewportWidth > 0.0f))
    {
        // Never set up: a layout's adjustment layer without an effect the
        // importer knows (or one it skipped) takes no picture, so there is
        // nothing to aim.
        return;
    }
    RequirePassMaterialAndTexture("CVUAdjustmentLayerSceneNode::TransformUpdated");
    const glm::vec3& p = m_Position;
    const glm::vec3& a = m_AnchorPoint;
    const glm::vec3& k = m_Scale;
    // Indices are column first, so m[2] holds the offset. With a viewport of 200 by 100, an effect
    // of 50 by 20, scale 1, anchor 0 and position (20, 10), the scales are 0.25 and 0.2 and the
    // offsets 0.1 and 0.7. The layer's y counts from the top and the offset from the bottom: (100
    // - 20 - 10) / 100 = 0.7.
    glm::mat3 m(0.0f);
    m[0][0] = m_fEffectWidth * k.x / m_fViewportWidth;
    m[1][1] = m_fEffectHeight * k.y / m_fViewportHeight;
    m[2][0] = (p.x - a.x * k.x) / m_fViewportWidth;
    m[2][1] = (m_fViewportHeight - m_fEffectHeight * k.y - (p.y - a.y * k.y)) / m_fViewportHeight;
    m[2][2] = 1.0f;
    m_pPassMaterial->SetTexture(0, m_pSourceTexture, m);
    const CVUSharedPtr<CVUEffect> effect = GetEffect(0);
    if (effect)
    {
        effect->SetNeedsUpdate(true);
    }
}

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

// Gives the parent's composite opacity, or 1 without a parent. The layer's own opacity is left out
// here, since SetCustomUniforms sends it to the shader. A null pointer is ignored.
void CVUAdjustmentLayerSceneNode::UpdateCompositeOpacity(float* opacity) const
{
    if (opacity != nullptr)
    {
        *opacity = m_pParent != nullptr ? m_pParent->GetCompositeOpacity() : 1.0f;
    }
}

// Searches the base class's way first, then the direct children of each of the grandparent's
// children, which takes in this layer's own siblings. The first match in child order wins; nothing
// deeper is visited by these loops. Without a grandparent the base result stands, null included.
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
