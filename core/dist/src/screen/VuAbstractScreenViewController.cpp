/*
 * Base for screens that turns a controller's begin and end into the steps of a screen's life:
 * validate, preload, stage, load, animate out, unload. The public calls run an overridable hook
 * and keep the state flags, while signals carrying this screen report that a step is done. Several
 * hooks do nothing or answer at once, so a derived screen overrides just the steps it needs.
 */
#include "screen/VuAbstractScreenViewController.h"

#include "framework/VuApp.h"

// Without an app the screen falls back to landscape with both bars shown.
CVUAbstractScreenViewController::CVUAbstractScreenViewController(CVUSceneManager* sceneManager, CVUApp* app)
    : CVUViewController(sceneManager),
      m_bBackNavigationEnabled(false),
      m_bInboundActivityIndicatorEnabled(true),
      m_bScreenLoaded(false),
      m_eOrientation(app != nullptr ? app->GetDefaultOrientation() : VUViewProperty::ORIENTATION_LANDSCAPE),
      m_eNavigationHistoryRule(NAVIGATION_HISTORY_RULE_ALWAYS),
      m_bClearNavigationHistory(false),
      m_eStatusBarVisibility(app != nullptr ? app->GetDefaultStatusBarVisibility()
                                            : VUViewProperty::STATUS_BAR_SHOWN),
      m_eNavigationBarVisibility(app != nullptr ? app->GetDefaultNavigationBarVisibility()
                                                : VUViewProperty::NAVIGATION_BAR_SHOWN),
      m_bInitialized(false)
{
}

CVUAbstractScreenViewController::~CVUAbstractScreenViewController()
{
}

// Runs its body once. The flag is set before the hook, so a nested Init call from OnInitScreen
// returns at once.
void CVUAbstractScreenViewController::Init()
{
    if (m_bInitialized)
    {
        return;
    }
    CVUViewController::Init();
    m_bInitialized = true;
    OnInitScreen();
}

void CVUAbstractScreenViewController::OnBeginAnimationComplete()
{
    LoadAnimationComplete(this);
}

// Unstages before signalling, so slots find the screen already unstaged.
void CVUAbstractScreenViewController::OnEndAnimationComplete()
{
    OnUnstageScreen();
    UnloadAnimationComplete(this);
}

void CVUAbstractScreenViewController::OnInitScreen()
{
}

// Approves at once. An override that decides later must emit the result itself, or call this one.
void CVUAbstractScreenViewController::OnPreloadValidateScreen(CVUBundle)
{
    PreloadValidateSucceeded(this);
}

void CVUAbstractScreenViewController::OnPreloadScreen(CVUBundle, const CVUPersistentStore&)
{
    PreloadComplete(this);
}

void CVUAbstractScreenViewController::OnLoadScreen(const CVUPersistentStore&)
{
}

void CVUAbstractScreenViewController::OnUnloadScreen(CVUPersistentStore&)
{
}

void CVUAbstractScreenViewController::PreloadValidate(CVUBundle bundle)
{
    OnPreloadValidateScreen(bundle);
}

void CVUAbstractScreenViewController::Preload(CVUBundle bundle, const CVUPersistentStore& state)
{
    OnPreloadScreen(bundle, state);
}

void CVUAbstractScreenViewController::StartLoadAnimations()
{
    OnStageScreen();
    CVUViewController::Begin();
}

void CVUAbstractScreenViewController::Load(const CVUPersistentStore& state)
{
    OnLoadScreen(state);
    m_bScreenLoaded = true;
}

void CVUAbstractScreenViewController::StartUnloadAnimations()
{
    CVUViewController::End();
}

// The hook can still write to the state store before the flag drops; UnloadComplete goes out last,
// when the screen already counts as unloaded.
void CVUAbstractScreenViewController::Unload(CVUPersistentStore& state)
{
    OnUnloadScreen(state);
    m_bScreenLoaded = false;
    UnloadComplete(this);
}
