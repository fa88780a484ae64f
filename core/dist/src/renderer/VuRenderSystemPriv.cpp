/*
 * Builds a render system's capabilities, factories and scene renderer as one matching set and
 * deletes them together. The null-renderer switch is read once, in the constructor, so flipping it
 * later does not change a set that already exists. ExchangeSceneRenderer swaps the renderer
 * pointer alone, and the destructor deletes whichever renderer is installed by then.
 */
#include "renderer/VuRenderSystemPriv.h"

#include "renderer/VuRendererGL2.h"
#include "renderer/VuRendererNull.h"
#include "renderer/VuCapabilities.h"
#include "renderer/VuGLBufferFactory.h"
#include "renderer/VuGLMaterialFactory.h"
#include "renderer/VuMeshFactory.h"
#include "renderer/VuNullBufferFactory.h"
#include "renderer/VuNullMaterialFactory.h"
#include "renderer/VuRenderSystem.h"

CVURenderSystemPriv::CVURenderSystemPriv()
    : m_pCapabilities(new CVUCapabilities()),
      m_pSceneRenderer(nullptr),
      m_pMaterialFactory(nullptr),
      m_pMeshFactory(new CVUMeshFactory()),
      m_pBufferFactory(nullptr)
{
    if (CVURendererPriv::IsUsingNullRenderer())
    {
        m_pBufferFactory = new CVUNullBufferFactory();
        m_pMaterialFactory = new CVUNullMaterialFactory();
        m_pSceneRenderer = new CVURendererNull(m_pCapabilities);
    }
    else
    {
        // Needs the GL entry points loaded and the context current.
        m_pBufferFactory = new CVUGLBufferFactory();
        m_pMaterialFactory = new CVUGLMaterialFactory();
        m_pSceneRenderer = new CVURendererGL2(m_pCapabilities);
    }
}

IVURenderer* CVURenderSystemPriv::ExchangeSceneRenderer(CVURenderSystem* renderSystem, IVURenderer* renderer)
{
    // The caller takes over the returned renderer and has to delete it or put it back.
    IVURenderer* previous = renderSystem->m_pPriv->m_pSceneRenderer;
    renderSystem->m_pPriv->m_pSceneRenderer = renderer;
    return previous;
}

CVURenderSystemPriv::~CVURenderSystemPriv()
{
    // The capabilities can go before the renderer because neither back end keeps the pointer after
    // its constructor.
    delete m_pCapabilities;
    m_pCapabilities = nullptr;
    delete m_pMaterialFactory;
    m_pMaterialFactory = nullptr;
    delete m_pMeshFactory;
    m_pMeshFactory = nullptr;
    delete m_pBufferFactory;
    m_pBufferFactory = nullptr;
    delete m_pSceneRenderer;
    m_pSceneRenderer = nullptr;
}
