#ifndef TRANSITION_H
#define TRANSITION_H

#include <map>

#include "framework/VuBundle.h"
#include "input/VuBackButtonHandler.h"
#include "screen/VuScreenTransitionManager.h"
#include "signal/VuSignal.h"
#include "signal/VuSignalHandler.h"
#include "utility/VuString.h"

class CVUAbstractScreenViewController;
class CVUScreenTransition;

// The sample's screen router: maps screen ids to screens, turns requests to
// go to a screen or back into pushes and pops of its transition manager, and
// applies the screens' orientation and bar preferences. It is also a back-button
// listener, so a system back action pops the current screen.
class Transition : public CVUSignalHandler,
                   public CVUBackButtonHandler::Listener,
                   public CVUScreenTransitionManager::ScreenTransitionDelegate
{
public:
    enum SCREEN_ID : VU_INT32
    {
        BUTTON_SCREEN = 0,
        TEXT_EDIT_SCREEN = 1,
        MAIN_SCREEN = 2
    };

    // Any code emits these to go to a screen or back.
    static CVUSignal<SCREEN_ID, CVUBundle> ToScreen;
    static CVUSignal<> Back;
    // Title and message; emitted when a screen failed to validate.
    static CVUSignal<CVUString, CVUString> TransitionErrorOccurred;

    Transition();
    virtual ~Transition();

    void RegisterScreenTransition(CVUScreenTransition* transition);
    // A null screen stops the process.
    void RegisterScreen(SCREEN_ID id, CVUAbstractScreenViewController* screen);
    // An id without a screen stops the process; a push during a running
    // change is ignored.
    void GoToScreen(SCREEN_ID id, CVUBundle bundle);

    virtual void onSurfaceChangeRequested(CVUScreenTransitionManager* manager, VUViewProperty::Orientation orientation,
                                          VUViewProperty::StatusBar statusBar,
                                          VUViewProperty::NavigationBar navigationBar) override;
    virtual void onSurfaceReady(CVUScreenTransitionManager* manager, VUViewProperty::Orientation orientation,
                                VUViewProperty::StatusBar statusBar,
                                VUViewProperty::NavigationBar navigationBar) override;
    virtual void onTransitionError(CVUScreenTransitionManager* manager, CVUBundle bundle) override;
    // True when the press was consumed: a pop started or a change is running.
    virtual bool OnBackButtonPressed() override;
    // The slot of Back (a signal's slot returns nothing).
    void OnBack() { OnBackButtonPressed(); }

    CVUScreenTransitionManager& GetScreenTransitionManager() { return m_screenTransitionManager; }

private:
    void ApplySurfacePreferences(VUViewProperty::Orientation orientation, VUViewProperty::StatusBar statusBar,
                                 VUViewProperty::NavigationBar navigationBar);

    CVUScreenTransitionManager m_screenTransitionManager;
    std::map<SCREEN_ID, CVUAbstractScreenViewController*> m_screens;
};

#endif
