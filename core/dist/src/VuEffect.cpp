/*
 * Ties an effect to at most one owner node, keeping both sides in step when the owner changes.
 */
#include "renderer/VuEffect.h"

#include "scenetree/VuSceneNode.h"

CVUEffect::CVUEffect() : m_pOwner(nullptr), m_pCamera(nullptr), m_bNeedsUpdate(true) {}

CVUEffect::~CVUEffect() {}

void CVUEffect::SetEffectOwner(CVUSceneNode* node)
{
    if (node == m_pOwner)
    {
        return;
    }
    // Holding this reference keeps the effect alive while the old owner drops it.
    CVUSharedPtr<CVUEffect> self = SharedFromThis();
    if (m_pOwner != nullptr)
    {
        m_pOwner->RemoveEffect(self);
    }
    m_pOwner = node;
    if (m_pOwner != nullptr)
    {
        m_pOwner->AddEffect(self);
    }
}

void CVUEffect::SetCustomUniforms() {}

void CVUEffect::SetUniformValue(unsigned int, const CVUVariant&) {}

void CVUEffect::ConnectTimelineTrack(CVUTimelineTrack*) {}
