#ifndef VUSCREENTRANSITIONMANAGER_H
#define VUSCREENTRANSITIONMANAGER_H

#include <deque>
#include <vector>

#include "framework/VuBundle.h"
#include "framework/VuPersistentStore.h"
#include "platform/VuViewProperty.h"
#include "signal/VuCourse.h"
#include "signal/VuSignal.h"
#include "signal/VuSignalHandler.h"
#include "utility/VuString.h"

class CVUAbstractScreenViewController;
class CVUScreenTransition;

// Keeps the back stack of screens and moves from one screen to another. A
// change runs over several frames, one queued hop per frame: the new screen
// is validated and preloaded while the old one animates out and is unloaded,
// the transition plays the visible part, and the stack is updated when the
// new screen starts animating in. One change at a time; main thread only.
class CVUScreenTransitionManager : public CVUSignalHandler
{
public:
    enum TRANSITION_STATE : VU_INT32
    {
        TRANSITION_STATE_RUNNING = 0,
        TRANSITION_STATE_STOPPED = 1
    };

    enum NAVIGATE_BACK_BEHAVIOUR : VU_INT32
    {
        NAVIGATE_BACK_DISALLOWED = 0,
        NAVIGATE_BACK_ALLOWED = 1
    };

    // One stack entry.
    class StackData
    {
    public:
        StackData();
        StackData(CVUAbstractScreenViewController* screen, NAVIGATE_BACK_BEHAVIOUR backBehaviour,
                  const CVUString& title, bool navigationHistoryEnabled, CVUBundle bundle);
        StackData(const StackData& other);
        StackData& operator=(const StackData& other);

        CVUAbstractScreenViewController* GetScreen() const { return m_pScreen; }
        CVUBundle GetBundle() const { return m_bundle; }
        bool IsBackNavigationAllowed() const { return m_eBackBehaviour == NAVIGATE_BACK_ALLOWED; }
        void SetNavigationHistoryEnabled(bool enabled) { m_bNavigationHistoryEnabled = enabled; }
        bool IsNavigationHistoryEnabled() const { return m_bNavigationHistoryEnabled; }
        CVUString GetTitleText() const { return m_titleText; }
        void SetScreenState(CVUPersistentStore& state);
        CVUPersistentStore GetScreenState() const { return m_screenState; }

    private:
        CVUAbstractScreenViewController* m_pScreen;
        NAVIGATE_BACK_BEHAVIOUR m_eBackBehaviour;
        bool m_bNavigationHistoryEnabled;
        CVUString m_titleText;
        CVUPersistentStore m_screenState;
        CVUBundle m_bundle;
    };

    // A screen to enter below the to screen, with its bundle.
    class ScreenTransitionBundle
    {
    public:
        ScreenTransitionBundle() : m_pScreen(nullptr) {}
        ScreenTransitionBundle(CVUAbstractScreenViewController* screen, const CVUBundle& bundle)
            : m_pScreen(screen), m_bundle(bundle)
        {
        }
        ScreenTransitionBundle(const ScreenTransitionBundle& other) = default;
        ScreenTransitionBundle& operator=(const ScreenTransitionBundle& other) = default;

        CVUAbstractScreenViewController* m_pScreen;
        CVUBundle m_bundle;
    };

    // Told of each phase of a change; applies the new screen's preferences.
    class ScreenTransitionDelegate
    {
    public:
        virtual ~ScreenTransitionDelegate() {}
        virtual void onTransitionStart(CVUScreenTransitionManager* manager, CVUPersistentStore& fromScreenState);
        virtual void onPreloadStart(CVUScreenTransitionManager* manager, CVUAbstractScreenViewController* to,
                                    CVUBundle bundle);
        // An override takes over the duty of calling AppSpecificLoadingComplete.
        virtual void OnLoadingAnimationsStart(CVUScreenTransitionManager* manager,
                                              CVUAbstractScreenViewController* to,
                                              const CVUPersistentStore& toScreenState);
        virtual void onTransitionError(CVUScreenTransitionManager* manager, CVUBundle bundle);
        virtual void onSurfaceChangeRequested(CVUScreenTransitionManager* manager,
                                              VUViewProperty::Orientation orientation,
                                              VUViewProperty::StatusBar statusBar,
                                              VUViewProperty::NavigationBar navigationBar) = 0;
        virtual void onSurfaceReady(CVUScreenTransitionManager* manager, VUViewProperty::Orientation orientation,
                                    VUViewProperty::StatusBar statusBar,
                                    VUViewProperty::NavigationBar navigationBar) = 0;
        virtual void OnPopScreen(CVUScreenTransitionManager* manager, CVUAbstractScreenViewController* screen);
    };

    CVUScreenTransitionManager();
    virtual ~CVUScreenTransitionManager();

    // The manager's own completion step of a push or a pop is a slot of these
    // two signals: every push and pop disconnects everything from them and
    // connects its own step. A slot connected after the push or pop hears of
    // that change only; an application follows every change through the
    // delegate or the screens' signals. TransitionComplete comes when the new
    // screen starts animating in, while the change still runs (a push or pop
    // there is ignored); TransitionFailed comes once the change has ended, so
    // a slot may push or pop again. A slot may delete the manager.
    CVUSignal<> TransitionComplete;
    CVUSignal<> TransitionFailed;

    // ---- Set-up ------------------------------------------------------------------
    void UseTransition(CVUScreenTransition* transition);
    void SetTransitionDelegate(ScreenTransitionDelegate* transitionDelegate) { m_pTransitionDelegate = transitionDelegate; }
    // Every screen is connected once before it takes part in a change.
    void Connect(CVUAbstractScreenViewController* screen);
    void Disconnect(CVUAbstractScreenViewController* screen);
    // 0: no limit.
    void SetMaxScreenStackSize(VU_UINT32 size) { m_maxScreenStackSize = size; }

    // ---- Navigation ----------------------------------------------------------------
    // Ignored while a change runs.
    void PushScreen(CVUAbstractScreenViewController* screen);
    void PushScreen(CVUAbstractScreenViewController* screen, const CVUBundle& bundle);
    void PushScreen(CVUAbstractScreenViewController* screen, const CVUBundle& bundle,
                    const std::vector<ScreenTransitionBundle>& intermediateScreens);
    // True when a change back started or one was already running; false when
    // there is nothing to go back to (an empty stack included, with a warning).
    bool PopScreen();
    // Takes the top screen away and empties the stack.
    void PopAllScreens();
    // Empties the stack without a visible change; every screen is reported.
    void ClearScreenNavigationHistory();

    // ---- Queries -----------------------------------------------------------------
    CVUAbstractScreenViewController* PeekScreen() const;
    CVUBundle PeekScreenBundle() const;
    bool IsTransitionActive() const { return m_eTransitionState == TRANSITION_STATE_RUNNING; }
    bool IsSurfaceChangeRequired(const CVUAbstractScreenViewController* a,
                                 const CVUAbstractScreenViewController* b) const;
    // From the bottom (front) to the top (back).
    const std::deque<StackData>& GetScreenStack() const { return m_screenStack; }
    bool IsLoadAnimationComplete() const { return m_bLoadAnimationComplete; }
    bool IsAppSpecificLoadingComplete() const { return m_bAppSpecificLoadingComplete; }

    // The application's own loading for the new screen is done.
    void AppSpecificLoadingComplete();

    // ---- Steps and slots -----------------------------------------------------------
    void OnPreloadValidateSucceeded(CVUAbstractScreenViewController* screen);
    void OnPreloadValidateFailed(CVUAbstractScreenViewController* screen, CVUBundle bundle);
    void OnUnloadComplete(CVUAbstractScreenViewController* screen);
    void OnPreloadComplete(CVUAbstractScreenViewController* screen);
    void OnLoadAnimationStarted();
    void OnLoadAnimationComplete();
    void OnScreenTransitionStopped();
    void OnPushTransitionComplete();
    void OnPushTransitionFail();
    void OnPopTransitionComplete();
    void OnPopTransitionFail();
    void OnPopScreenTransitionComplete();

private:
    CVUScreenTransitionManager(const CVUScreenTransitionManager&) = delete;
    CVUScreenTransitionManager& operator=(const CVUScreenTransitionManager&) = delete;

    void InitiateTransition(CVUAbstractScreenViewController* from, const CVUBundle& fromBundle,
                            CVUAbstractScreenViewController* to, const CVUBundle& toBundle,
                            const CVUPersistentStore& toScreenState,
                            const std::vector<ScreenTransitionBundle>& intermediateScreens);
    void RequestSurface();
    void CheckForLoad();
    void Load();
    StackData EntryFor(CVUAbstractScreenViewController* screen, bool backAllowed, const CVUBundle& bundle) const;
    // False when the delegate deleted the manager.
    bool ReportPopped(CVUAbstractScreenViewController* screen);
    bool ClearHistory();

    TRANSITION_STATE m_eTransitionState;
    CVUAbstractScreenViewController* m_pFromScreen;
    CVUAbstractScreenViewController* m_pToScreen;
    CVUBundle m_fromBundle;
    CVUBundle m_toBundle;
    std::vector<ScreenTransitionBundle> m_intermediateScreens;
    bool m_bLoadAnimationComplete;
    bool m_bAppSpecificLoadingComplete;
    CVUPersistentStore m_fromScreenState;
    CVUPersistentStore m_toScreenState;
    std::deque<StackData> m_screenStack;
    CVUScreenTransition* m_pTransition;
    ScreenTransitionDelegate* m_pTransitionDelegate;
    VU_UINT32 m_maxScreenStackSize;
    // Serial of the current change, and the serials of changes without a to
    // screen that ended before their queued load-start step arrived.
    VU_UINT32 m_uChangeSerial;
    std::deque<VU_UINT32> m_endedBeforeLoadStart;
    // Changed by each change of screen.
    CVUCourse m_course;
};

#endif
