/*
 * Provides the single render system and access to its renderer, factories and capabilities, which
 * are held in a private object. The instance is created on first use and published through an
 * atomic pointer, so later calls need no lock.
 */
#include "renderer/VuRenderSystem.h"

#include "renderer/VuRenderSystemPriv.h"
#include "renderer/VuCapabilities.h"
#include "renderer/VuRenderer.h"
#include "renderer/VuUniformBufferId.h"

CVUMutex CVURenderSystem::m_RenderSystemMutex(CVUMutex::VU_MUTEX_MODE_NORMAL);
std::atomic<CVURenderSystem*> CVURenderSystem::s_pSingleton(nullptr);

CVURenderSystem* CVURenderSystem::GetInstance()
{
    CVURenderSystem* instance = s_pSingleton.load(std::memory_order_acquire);
    if (instance != nullptr)
    {
        return instance;
    }
    CVUAutoMutex lock(m_RenderSystemMutex);
    // Another thread may have created the instance while this one waited for the lock, so look
    // again. The mutex already orders this read, so a relaxed load is enough.
    instance = s_pSingleton.load(std::memory_order_relaxed);
    if (instance == nullptr)
    {
        instance = new CVURenderSystem();
        // The per-unit uniform ids exist before any other thread can see the
        // instance: they are built from the capabilities directly.
        CVUUniformBufferId::Init(instance->GetCapabilities());
        s_pSingleton.store(instance, std::memory_order_release);
    }
    return instance;
}

CVURenderSystem* CVURenderSystem::PeekInstance()
{
    // Never creates the instance, so the result may be null.
    return s_pSingleton.load(std::memory_order_acquire);
}

CVURenderSystem::CVURenderSystem() : m_pPriv(new CVURenderSystemPriv()) {}

CVURenderSystem::~CVURenderSystem()
{
    delete m_pPriv;
    m_pPriv = nullptr;
    CVURenderSystem* self = this;
    // Clears the pointer only if it still refers to this object, leaving a different instance in
    // place.
    s_pSingleton.compare_exchange_strong(self, nullptr, std::memory_order_acq_rel);
}

CVUCapabilities* CVURenderSystem::GetCapabilities() const
{
    return m_pPriv->m_pCapabilities;
}

IVURenderer* CVURenderSystem::GetSceneRenderer() const
{
    return m_pPriv->m_pSceneRenderer;
}

IVUMaterialFactory* CVURenderSystem::GetMaterialFactory() const
{
    return m_pPriv->m_pMaterialFactory;
}

IVUBufferFactory* CVURenderSystem::GetBufferFactory() const
{
    return m_pPriv->m_pBufferFactory;
}

CVUMeshFactory* CVURenderSystem::GetMeshFactory() const
{
    return m_pPriv->m_pMeshFactory;
}

void CVURenderSystem::ResetFrameBufferBinding()
{
    // The scene renderer must already exist, as it is used without a check.
    m_pPriv->m_pSceneRenderer->ResetFrameBufferBinding();
}
