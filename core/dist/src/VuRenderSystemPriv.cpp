/*
 * Owns the material factory and holds a scene renderer pointer that is null until one is exchanged
 * in.
 */
#include "VuRenderSystemPriv.h"

#include "renderer/VuNullMaterialFactory.h"
#include "renderer/VuRenderSystem.h"

CVURenderSystemPriv::CVURenderSystemPriv() : m_pSceneRenderer(nullptr), m_pMaterialFactory(new CVUNullMaterialFactory())
{
}

IVURenderer* CVURenderSystemPriv::ExchangeSceneRenderer(CVURenderSystem* renderSystem, IVURenderer* renderer)
{
    IVURenderer* previous = renderSystem->m_pPriv->m_pSceneRenderer;
    // The old pointer is saved before this overwrites it, so the caller can put it back later.
    renderSystem->m_pPriv->m_pSceneRenderer = renderer;
    return previous;
}

CVURenderSystemPriv::~CVURenderSystemPriv()
{
    delete m_pMaterialFactory;
    m_pMaterialFactory = nullptr;
}
