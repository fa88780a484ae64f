#ifndef VUABSTRACTSCREENVIEWCONTROLLER_H
#define VUABSTRACTSCREENVIEWCONTROLLER_H

#include "framework/VuBundle.h"
#include "framework/VuPersistentStore.h"
#include "platform/VuViewProperty.h"
#include "screen/VuViewController.h"
#include "utility/VuString.h"

class CVUApp;

// A view controller that the screen-transition manager navigates to: the
// screen's navigation preferences and its lifecycle steps (validate,
// preload, stage and animate in, load, animate out and unstage, unload with
// saved state), each step that may take time reported by a signal.
class CVUAbstractScreenViewController : public CVUViewController
{
public:
    enum NAVIGATION_HISTORY_RULE : VU_INT32
    {
        NAVIGATION_HISTORY_RULE_ALWAYS = 0,
        NAVIGATION_HISTORY_RULE_NO_REPEAT = 1,
        NAVIGATION_HISTORY_RULE_NEVER = 2
    };

    // The application supplies the default orientation and bar preferences
    // (a null application leaves the property types' first values).
    CVUAbstractScreenViewController(CVUSceneManager* sceneManager, CVUApp* app);
    virtual ~CVUAbstractScreenViewController();

    CVUSignal<CVUAbstractScreenViewController*> LoadAnimationComplete;
    CVUSignal<CVUAbstractScreenViewController*> UnloadAnimationComplete;
    CVUSignal<CVUAbstractScreenViewController*> UnloadComplete;
    CVUSignal<CVUAbstractScreenViewController*> PreloadComplete;
    CVUSignal<CVUAbstractScreenViewController*> PreloadValidateSucceeded;
    CVUSignal<CVUAbstractScreenViewController*, CVUBundle> PreloadValidateFailed;

    // Acts once: builds the view, then OnInitScreen.
    virtual void Init() override;
    virtual void OnBeginAnimationComplete() override;
    virtual void OnEndAnimationComplete() override;

    virtual void OnInitScreen();
    // Emits PreloadValidateSucceeded at once; an override emits either signal, now or later.
    virtual void OnPreloadValidateScreen(CVUBundle bundle);
    // Emits PreloadComplete at once; an override emits it when its work is done.
    virtual void OnPreloadScreen(CVUBundle bundle, const CVUPersistentStore& state);
    virtual void OnLoadScreen(const CVUPersistentStore& state);
    // An override writes the state it wants back later.
    virtual void OnUnloadScreen(CVUPersistentStore& state);
    virtual void OnStageScreen() = 0;
    virtual void OnUnstageScreen() = 0;

    // ---- Lifecycle steps ----------------------------------------------------
    void PreloadValidate(CVUBundle bundle);
    void Preload(CVUBundle bundle, const CVUPersistentStore& state);
    // Stages the screen and plays its in animation.
    void StartLoadAnimations();
    void Load(const CVUPersistentStore& state);
    void StartUnloadAnimations();
    // Saves the state and emits UnloadComplete before returning.
    void Unload(CVUPersistentStore& state);

    // ---- Preferences ----------------------------------------------------------
    void SetTitle(const CVUString& title) { m_title = title; }
    CVUString GetTitle() const { return m_title; }
    void SetBackNavigationEnabled(bool enabled) { m_bBackNavigationEnabled = enabled; }
    bool IsBackNavigationEnabled() const { return m_bBackNavigationEnabled; }
    void SetInboundActivityIndicatorEnabled(bool enabled) { m_bInboundActivityIndicatorEnabled = enabled; }
    bool IsInboundActivityIndicatorEnabled() const { return m_bInboundActivityIndicatorEnabled; }
    void SetOrientation(VUViewProperty::Orientation orientation) { m_eOrientation = orientation; }
    VUViewProperty::Orientation GetOrientation() const { return m_eOrientation; }
    void SetNavigationHistoryRule(NAVIGATION_HISTORY_RULE rule) { m_eNavigationHistoryRule = rule; }
    NAVIGATION_HISTORY_RULE GetNavigationHistoryRule() const { return m_eNavigationHistoryRule; }
    void SetClearNavigationHistory(bool clear) { m_bClearNavigationHistory = clear; }
    bool ShouldClearNavigationHistory() const { return m_bClearNavigationHistory; }
    void SetStatusBarVisibility(VUViewProperty::StatusBar visibility) { m_eStatusBarVisibility = visibility; }
    VUViewProperty::StatusBar GetStatusBarVisibility() const { return m_eStatusBarVisibility; }
    void SetNavigationBarVisibility(VUViewProperty::NavigationBar visibility)
    {
        m_eNavigationBarVisibility = visibility;
    }
    VUViewProperty::NavigationBar GetNavigationBarVisibility() const { return m_eNavigationBarVisibility; }
    void SetInitialized(bool initialized) { m_bInitialized = initialized; }
    bool IsInitialized() const { return m_bInitialized; }
    void SetScreenLoaded(bool loaded) { m_bScreenLoaded = loaded; }
    bool IsLoaded() const { return m_bScreenLoaded; }

private:
    CVUString m_title;
    bool m_bBackNavigationEnabled;
    bool m_bInboundActivityIndicatorEnabled;
    bool m_bScreenLoaded;
    VUViewProperty::Orientation m_eOrientation;
    NAVIGATION_HISTORY_RULE m_eNavigationHistoryRule;
    bool m_bClearNavigationHistory;
    VUViewProperty::StatusBar m_eStatusBarVisibility;
    VUViewProperty::NavigationBar m_eNavigationBarVisibility;
    bool m_bInitialized;
};

#endif
