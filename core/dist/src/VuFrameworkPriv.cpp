/*
 * Creates the framework's service objects in the constructor and deletes them in the destructor.
 * The input method manager is made last and deleted first.
 */
#include "VuFrameworkPriv.h"

#include "asset/VuAssetLoader.h"
#include "asset/VuAssetManager.h"
#include "graphics/VuTextEngine.h"
#include "input/VuInputMethodManager.h"
#include "thread/VuThreadPools.h"
#include "thread/VuTime.h"

CVUFrameworkPriv::CVUFrameworkPriv()
    : m_pTime(nullptr),
      m_pTextEngine(nullptr),
      m_pThreadPools(nullptr),
      m_pAssetManager(nullptr),
      m_pAssetLoader(nullptr),
      m_pInputMethodManager(nullptr)
{
    m_pThreadPools = new CVUThreadPools(true, 0);
    // The engine's own log lines tell why Init failed; the framework goes on without text.
    m_pTextEngine = new CVUTextEngine();
    // Nothing here depends on the outcome, so m_pTextEngine stays non-null even when Init fails.
    m_pTextEngine->Init(DEFAULT_MAX_FONTS, DEFAULT_FONT_ATLAS_SIZE);
    m_pTime = new CVUTime();
    m_pAssetManager = new CVUAssetManager();
    m_pAssetLoader = new CVUAssetLoader();
    m_pInputMethodManager = new CVUInputMethodManager();
}

CVUFrameworkPriv::~CVUFrameworkPriv()
{
    delete m_pInputMethodManager;
    // Each pointer is nulled straight after its delete, so a service deleted later that looks here
    // finds null and not a freed object.
    m_pInputMethodManager = nullptr;
    delete m_pTextEngine;
    m_pTextEngine = nullptr;
    delete m_pAssetLoader;
    m_pAssetLoader = nullptr;
    delete m_pAssetManager;
    m_pAssetManager = nullptr;
    delete m_pTime;
    m_pTime = nullptr;
    delete m_pThreadPools;
    m_pThreadPools = nullptr;
}
