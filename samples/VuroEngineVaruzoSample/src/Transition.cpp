/*
 * Turns navigation signals and system back presses into calls on one transition manager. ToScreen
 * leads to a lookup of the id and a push; Back and the back button both lead to the same pop. In
 * the other direction the manager calls the delegate methods, which pass surface preferences to
 * the platform bridges or emit an error signal. A screen has to be registered before its id is
 * requested, since an unknown id aborts.
 */
#include "Transition.h"

#include <stdlib.h>

#include "logging/VuLog.h"
#include "platform/VuApplicationNavigationBarBridge.h"
#include "platform/VuApplicationOrientationBridge.h"
#include "platform/VuApplicationStatusBarBridge.h"
#include "platform/VuApplicationUIBridgeLocator.h"
#include "screen/VuAbstractScreenViewController.h"

namespace
{
const char* const TAG = "Transition";
}

// Static, so an emitter needs no Transition object; the slots are connected in the constructor,
// and an emission before that does not reach the router.
CVUSignal<Transition::SCREEN_ID, CVUBundle> Transition::ToScreen;
CVUSignal<> Transition::Back;
CVUSignal<CVUString, CVUString> Transition::TransitionErrorOccurred;

Transition::Transition()
{
    ToScreen.Connect(*this, &Transition::GoToScreen);
    Back.Connect(*this, &Transition::OnBack);
    // From here on the back-button handler and the manager know this object by its address; the
    // destructor withdraws it from both.
    CVUBackButtonHandler::AddListener(this);
    m_screenTransitionManager.SetTransitionDelegate(this);
}

Transition::~Transition()
{
    CVUBackButtonHandler::RemoveListener(this);
    m_screenTransitionManager.SetTransitionDelegate(nullptr);
}

void Transition::RegisterScreenTransition(CVUScreenTransition* transition)
{
    m_screenTransitionManager.UseTransition(transition);
}

void Transition::RegisterScreen(SCREEN_ID id, CVUAbstractScreenViewController* screen)
{
    if (screen == nullptr)
    {
        VU_LOG(TAG, VU_LOG_SEVERITY_FATAL, "Assertion failed: Attempting to register a null screen with ID [%d]",
               static_cast<int>(id));
        abort();
    }
    // The map holds a plain pointer and deletes nothing; a second registration under the same id
    // replaces the first entry.
    m_screens[id] = screen;
    m_screenTransitionManager.Connect(screen);
}

void Transition::GoToScreen(SCREEN_ID id, CVUBundle bundle)
{
    // A lookup with operator[] would insert a null screen for an unknown id; find leaves the map
    // unchanged.
    std::map<SCREEN_ID, CVUAbstractScreenViewController*>::const_iterator it = m_screens.find(id);
    if (it == m_screens.end())
    {
        VU_LOG(TAG, VU_LOG_SEVERITY_FATAL, "Assertion failed: No screen registered with ID [%d]", static_cast<int>(id));
        abort();
    }
    m_screenTransitionManager.PushScreen(it->second, bundle);
}

bool Transition::OnBackButtonPressed()
{
    return m_screenTransitionManager.PopScreen();
}

void Transition::ApplySurfacePreferences(VUViewProperty::Orientation orientation, VUViewProperty::StatusBar statusBar,
                                         VUViewProperty::NavigationBar navigationBar)
{
    // The bridges are looked up and tested one by one: where one is null its preference is skipped
    // and the others still apply.
    if (CVUApplicationOrientationBridge* bridge = CVUApplicationUIBridgeLocator::GetApplicationOrientationBridge())
        bridge->SetOrientation(orientation);
    if (CVUApplicationStatusBarBridge* bridge = CVUApplicationUIBridgeLocator::GetApplicationStatusBarBridge())
        bridge->SetStatusBarVisibility(statusBar);
    if (CVUApplicationNavigationBarBridge* bridge = CVUApplicationUIBridgeLocator::GetApplicationNavigationBarBridge())
        bridge->SetNavigationBarVisibility(navigationBar);
}

void Transition::onSurfaceChangeRequested(CVUScreenTransitionManager* manager, VUViewProperty::Orientation orientation,
                                          VUViewProperty::StatusBar statusBar,
                                          VUViewProperty::NavigationBar navigationBar)
{
    ApplySurfacePreferences(orientation, statusBar, navigationBar);
}

void Transition::onSurfaceReady(CVUScreenTransitionManager* manager, VUViewProperty::Orientation orientation,
                                VUViewProperty::StatusBar statusBar, VUViewProperty::NavigationBar navigationBar)
{
    ApplySurfacePreferences(orientation, statusBar, navigationBar);
}

void Transition::onTransitionError(CVUScreenTransitionManager* manager, CVUBundle bundle)
{
    // The title and message are fixed; nothing from the manager or the bundle goes into them.
    TransitionErrorOccurred(CVUString("Screen Failed to Load"),
                            CVUString("There was a problem loading that screen. Please try again."));
}
