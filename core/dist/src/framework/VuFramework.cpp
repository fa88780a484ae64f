/*
 * Creates the one framework on demand and gives access to its services. GetInstance() builds it
 * from the stored configuration, PeekInstance() only looks, and the getters pass on pointers that
 * CVUFrameworkPriv owns. The mutex guards creation and the configuration, while the atomic pointer
 * lets later calls skip the lock.
 */
#include "framework/VuFramework.h"

#include "framework/VuFrameworkPriv.h"
#include "framework/VuFrameworkConfiguration.h"
#include "thread/VuAtomic.h"
#include "thread/VuMutex.h"

namespace
{
// Function-local statics: ready for callers in other files' static initialisers.
CVUAtomic<CVUFramework*>& Singleton()
{
    static CVUAtomic<CVUFramework*> s_pFrameworkSingleton(nullptr);
    return s_pFrameworkSingleton;
}

CVUMutex& FrameworkMutex()
{
    // Allocated and not deleted, so it stays usable during static destruction.
    static CVUMutex* s_FrameworkMutex = new CVUMutex(CVUMutex::VU_MUTEX_MODE_NORMAL);
    return *s_FrameworkMutex;
}

CVUFrameworkConfiguration& Configuration()
{
    static CVUFrameworkConfiguration* s_FrameworkConfiguration = new CVUFrameworkConfiguration();
    return *s_FrameworkConfiguration;
}
}  // namespace

CVUFramework* CVUFramework::GetInstance()
{
    CVUFramework* framework = Singleton().Load();
    if (framework != nullptr)
    {
        return framework;
    }
    CVUAutoMutex lock(FrameworkMutex());
    // Another thread may have created the framework while this one waited for the lock, so the
    // pointer is read again.
    framework = Singleton().Load();
    if (framework == nullptr)
    {
        framework = new CVUFramework(Configuration());
        // Stored only after construction has finished, so other threads never get a half-built
        // framework. For the same reason a service's constructor must not call GetInstance().
        Singleton().Store(framework);
    }
    return framework;
}

CVUFramework* CVUFramework::PeekInstance()
{
    return Singleton().Load();
}

// Takes effect at the next creation; a framework that already exists keeps the settings it was
// built with.
void CVUFramework::SetFrameworkConfiguration(const CVUFrameworkConfiguration& configuration)
{
    CVUAutoMutex lock(FrameworkMutex());
    Configuration() = configuration;
}

CVUFramework::CVUFramework(const CVUFrameworkConfiguration& configuration)
    : m_pPriv(new CVUFrameworkPriv(configuration))
{
}

CVUFramework::~CVUFramework()
{
    delete m_pPriv;
    m_pPriv = nullptr;
    // The pointer is cleared only if it refers to this object. Until then PeekInstance() still
    // returns the framework while its services are being deleted.
    Singleton().CompareAndSwap(this, nullptr);
}

CVUTime* CVUFramework::GetTime()
{
    return m_pPriv != nullptr ? m_pPriv->m_pTime : nullptr;
}

CVUThreadPools* CVUFramework::GetThreadPools() const
{
    return m_pPriv != nullptr ? m_pPriv->m_pThreadPools : nullptr;
}

CVUAssetManager* CVUFramework::GetAssetManager()
{
    return m_pPriv != nullptr ? m_pPriv->m_pAssetManager : nullptr;
}

CVUAssetLoader* CVUFramework::GetAssetLoader()
{
    return m_pPriv != nullptr ? m_pPriv->m_pAssetLoader : nullptr;
}

CVUTextEngine* CVUFramework::GetTextEngine()
{
    return m_pPriv != nullptr ? m_pPriv->m_pTextEngine : nullptr;
}

CVUTranslation* CVUFramework::GetTranslation() const
{
    return m_pPriv != nullptr ? m_pPriv->m_pTranslation : nullptr;
}

CVUInputMethodManager* CVUFramework::GetInputMethodManager()
{
    return m_pPriv != nullptr ? m_pPriv->m_pInputMethodManager : nullptr;
}
