/*
 * Keeps one shared record of the current surface, screen and application, created under a mutex on
 * first request and found by an atomic load afterwards.
 */
#include "framework/VuAppContext.h"

#include "framework/VuScreen.h"
#include "thread/VuAtomic.h"
#include "thread/VuMutex.h"

namespace
{
CVUAtomic<CVUAppContext*>& Singleton()
{
    static CVUAtomic<CVUAppContext*> s_pAppContext(nullptr);
    return s_pAppContext;
}

CVUMutex& ContextMutex()
{
    static CVUMutex* s_pMutex = new CVUMutex(CVUMutex::VU_MUTEX_MODE_NORMAL);
    return *s_pMutex;
}
}  // namespace

CVUAppContext* CVUAppContext::GetInstance()
{
    CVUAppContext* context = Singleton().Load();
    if (context != nullptr)
    {
        return context;
    }
    CVUAutoMutex lock(ContextMutex());
    // Another thread may have created the context while this one waited for the lock.
    context = Singleton().Load();
    if (context == nullptr)
    {
        context = new CVUAppContext();
        Singleton().Store(context);
    }
    return context;
}

CVUAppContext* CVUAppContext::PeekInstance()
{
    return Singleton().Load();
}

CVUAppContext::CVUAppContext() : m_pSurface(nullptr), m_pScreen(nullptr), m_pApp(nullptr)
{
}

CVUAppContext::~CVUAppContext()
{
    delete m_pScreen;
    m_pScreen = nullptr;
    m_pSurface = nullptr;
    m_pApp = nullptr;
    // A later GetInstance can then build a fresh context.
    Singleton().CompareAndSwap(this, nullptr);
}

// Takes ownership of screen; passing the current one again must not delete it.
void CVUAppContext::SetScreen(CVUScreen* screen)
{
    if (screen != m_pScreen)
    {
        delete m_pScreen;
        m_pScreen = screen;
    }
}
