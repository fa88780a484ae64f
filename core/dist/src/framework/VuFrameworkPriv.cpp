/*
 * Creates the framework's services and deletes them again. The constructor sets each pointer to
 * null before creating anything, and the destructor resets each one after its delete, so a service
 * that is not there reads as null through the framework's getters.
 */
#include "framework/VuFrameworkPriv.h"

#include "asset/VuAssetLoader.h"
#include "asset/VuAssetManager.h"
#include "framework/VuFrameworkConfiguration.h"
#include "framework/VuTranslation.h"
#include "graphics/VuTextEngine.h"
#include "thread/VuThreadPools.h"
#include "thread/VuTime.h"
#include "view/VuInputMethodManager.h"

CVUFrameworkPriv::CVUFrameworkPriv(const CVUFrameworkConfiguration& configuration)
    : m_pTextEngine(nullptr),
      m_pAssetManager(nullptr),
      m_pAssetLoader(nullptr),
      m_pTime(nullptr),
      m_pTranslation(nullptr),
      m_pInputMethodManager(nullptr),
      m_pThreadPools(nullptr)
{
    // Made first and deleted last, so the pools exist for the whole life of the other services.
    m_pThreadPools = new CVUThreadPools(true, 0);
    // The engine's own log lines tell why Init failed; the framework goes on without text.
    m_pTextEngine = new CVUTextEngine();
    // The font limit and atlas size are the only settings taken from the configuration here.
    m_pTextEngine->Init(configuration.GetMaxFonts(), configuration.GetFontAtlasSize());
    m_pAssetManager = new CVUAssetManager();
    m_pAssetLoader = new CVUAssetLoader();
    m_pTime = new CVUTime();
    m_pInputMethodManager = new CVUInputMethodManager();
    m_pTranslation = new CVUTranslation();
}

CVUFrameworkPriv::~CVUFrameworkPriv()
{
    delete m_pTextEngine;
    m_pTextEngine = nullptr;
    delete m_pAssetLoader;
    m_pAssetLoader = nullptr;
    delete m_pAssetManager;
    m_pAssetManager = nullptr;
    delete m_pTime;
    m_pTime = nullptr;
    delete m_pTranslation;
    m_pTranslation = nullptr;
    delete m_pInputMethodManager;
    m_pInputMethodManager = nullptr;
    delete m_pThreadPools;
    m_pThreadPools = nullptr;
}
