#include "VuFrameworkPriv.h"

#include "asset/VuAssetLoader.h"
#include "asset/VuAssetManager.h"
#include "thread/VuThreadPools.h"
#include "thread/VuTime.h"

CVUFrameworkPriv::CVUFrameworkPriv()
    : m_pTime(nullptr), m_pThreadPools(nullptr), m_pAssetManager(nullptr), m_pAssetLoader(nullptr)
{
    m_pThreadPools = new CVUThreadPools(true, 0);
    m_pTime = new CVUTime();
    m_pAssetManager = new CVUAssetManager();
    m_pAssetLoader = new CVUAssetLoader();
}

CVUFrameworkPriv::~CVUFrameworkPriv()
{
    delete m_pAssetLoader;
    m_pAssetLoader = nullptr;
    delete m_pAssetManager;
    m_pAssetManager = nullptr;
    delete m_pTime;
    m_pTime = nullptr;
    delete m_pThreadPools;
    m_pThreadPools = nullptr;
}
