/*
 * Moves an application between screens and keeps the stack used for going back. A push or pop
 * hooks its own slots to TransitionComplete and TransitionFailed, then starts a chain of
 * callbacks: the to screen validates, the from screen unloads, the to screen preloads and the load
 * animation starts. That start updates the stack, and the to screen loads once both the animation
 * and the application's own loading are done. The steps share the from and to screens, bundles and
 * states as members, so pushes and pops are refused while a change runs. Callbacks may delete the
 * manager, hence the watches on m_course.
 */
#include "screen/VuScreenTransitionManager.h"

#include <cstdlib>

#include "logging/VuLog.h"
#include "screen/VuAbstractScreenViewController.h"
#include "screen/VuScreenTransition.h"

namespace
{
const char* const LOG_TAG = "CVUScreenTransitionManager";
}

// ---- StackData --------------------------------------------------------------------

CVUScreenTransitionManager::StackData::StackData()
    : m_pScreen(nullptr), m_eBackBehaviour(NAVIGATE_BACK_DISALLOWED), m_bNavigationHistoryEnabled(false), m_screenState(0)
{
}

// The bundle is kept with the entry because a later pop back to this screen hands it to
// PreloadValidate and Preload again. The screen state starts at 0 and is filled in when another
// screen is pushed on top.
CVUScreenTransitionManager::StackData::StackData(CVUAbstractScreenViewController* screen,
                                                 NAVIGATE_BACK_BEHAVIOUR backBehaviour, const CVUString& title,
                                                 bool navigationHistoryEnabled, CVUBundle bundle)
    : m_pScreen(screen),
      m_eBackBehaviour(backBehaviour),
      m_bNavigationHistoryEnabled(navigationHistoryEnabled),
      m_titleText(title),
      m_screenState(0),
      m_bundle(bundle)
{
}

// Copies the controller pointer, so both entries refer to the same screen. The members are listed
// by hand here and in operator=, so a new field has to be added in both places or it is lost when
// entries move on and off the stack.
CVUScreenTransitionManager::StackData::StackData(const StackData& other)
    : m_pScreen(other.m_pScreen),
      m_eBackBehaviour(other.m_eBackBehaviour),
      m_bNavigationHistoryEnabled(other.m_bNavigationHistoryEnabled),
      m_titleText(other.m_titleText),
      m_screenState(other.m_screenState),
      m_bundle(other.m_bundle)
{
}

CVUScreenTransitionManager::StackData& CVUScreenTransitionManager::StackData::operator=(const StackData& other)
{
    if (this != &other)
    {
        m_pScreen = other.m_pScreen;
        m_eBackBehaviour = other.m_eBackBehaviour;
        m_bNavigationHistoryEnabled = other.m_bNavigationHistoryEnabled;
        m_titleText = other.m_titleText;
        m_screenState = other.m_screenState;
        m_bundle = other.m_bundle;
    }
    return *this;
}

// Called while a push completes, to save what the from screen left in m_fromScreenState. PopScreen
// later passes it back as the to screen's state.
void CVUScreenTransitionManager::StackData::SetScreenState(CVUPersistentStore& state)
{
    m_screenState = state;
}

// ---- Delegate defaults ------------------------------------------------------------

void CVUScreenTransitionManager::ScreenTransitionDelegate::onTransitionStart(CVUScreenTransitionManager*,
                                                                            CVUPersistentStore&)
{
}

void CVUScreenTransitionManager::ScreenTransitionDelegate::onPreloadStart(CVUScreenTransitionManager*,
                                                                         CVUAbstractScreenViewController*, CVUBundle)
{
}

// An override has to see that AppSpecificLoadingComplete is called sooner or later. Until then
// CheckForLoad holds back Load, the change stays running and further pushes are ignored.
void CVUScreenTransitionManager::ScreenTransitionDelegate::OnLoadingAnimationsStart(
    CVUScreenTransitionManager* manager, CVUAbstractScreenViewController*, const CVUPersistentStore&)
{
    // With no application loading to wait for, that half of the condition is met at once and the
    // load animation alone decides when Load runs.
    manager->AppSpecificLoadingComplete();
}

void CVUScreenTransitionManager::ScreenTransitionDelegate::onTransitionError(CVUScreenTransitionManager*, CVUBundle)
{
}

void CVUScreenTransitionManager::ScreenTransitionDelegate::OnPopScreen(CVUScreenTransitionManager*,
                                                                      CVUAbstractScreenViewController*)
{
}

// ---- Manager ----------------------------------------------------------------------

CVUScreenTransitionManager::CVUScreenTransitionManager()
    : m_eTransitionState(TRANSITION_STATE_STOPPED),
      m_pFromScreen(nullptr),
      m_pToScreen(nullptr),
      m_bLoadAnimationComplete(false),
      m_bAppSpecificLoadingComplete(false),
      m_fromScreenState(0),
      m_toScreenState(0),
      m_pTransition(nullptr),
      m_pTransitionDelegate(nullptr),
      m_maxScreenStackSize(0),
      m_uChangeSerial(0)
{
}

// Destroying m_course clears the course pointer of the watches still open on it, which is how a
// method further up the call stack learns that the manager was deleted inside a callback.
CVUScreenTransitionManager::~CVUScreenTransitionManager()
{
}

// Swaps the transition that drives the animations; null leaves the manager without one. The old
// transition is disconnected first, so that its late signals cannot advance a change run by the
// new one.
void CVUScreenTransitionManager::UseTransition(CVUScreenTransition* transition)
{
    if (m_pTransition != nullptr)
    {
        m_pTransition->LoadAnimationStarted.Disconnect(*this, &CVUScreenTransitionManager::OnLoadAnimationStarted);
        m_pTransition->LoadAnimationComplete.Disconnect(*this, &CVUScreenTransitionManager::OnLoadAnimationComplete);
        m_pTransition->ScreenTransitionStopped.Disconnect(*this,
                                                          &CVUScreenTransitionManager::OnScreenTransitionStopped);
    }
    m_pTransition = transition;
    if (transition == nullptr)
    {
        return;
    }
    // Queued, so the stack update does not run inside the transition's own call. For a change
    // without a to screen this means that LoadAnimationComplete can be handled before this step, a
    // case OnLoadAnimationComplete deals with.
    transition->LoadAnimationStarted.Connect(*this, &CVUScreenTransitionManager::OnLoadAnimationStarted,
                                             VU_CONNECTION_QUEUED);
    transition->LoadAnimationComplete.Connect(*this, &CVUScreenTransitionManager::OnLoadAnimationComplete,
                                              VU_CONNECTION_AUTOMATIC);
    transition->ScreenTransitionStopped.Connect(*this, &CVUScreenTransitionManager::OnScreenTransitionStopped,
                                                VU_CONNECTION_AUTOMATIC);
}

// Neither PushScreen nor PopScreen makes these connections. A screen has to be connected before it
// takes part in a change, because its signals are what call the next step of the chain.
void CVUScreenTransitionManager::Connect(CVUAbstractScreenViewController* screen)
{
    if (screen == nullptr)
    {
        return;
    }
    screen->PreloadComplete.Connect(*this, &CVUScreenTransitionManager::OnPreloadComplete, VU_CONNECTION_QUEUED);
    screen->PreloadValidateSucceeded.Connect(*this, &CVUScreenTransitionManager::OnPreloadValidateSucceeded,
                                             VU_CONNECTION_QUEUED);
    screen->PreloadValidateFailed.Connect(*this, &CVUScreenTransitionManager::OnPreloadValidateFailed,
                                          VU_CONNECTION_QUEUED);
    screen->UnloadComplete.Connect(*this, &CVUScreenTransitionManager::OnUnloadComplete, VU_CONNECTION_QUEUED);
}

void CVUScreenTransitionManager::Disconnect(CVUAbstractScreenViewController* screen)
{
    if (screen == nullptr)
    {
        return;
    }
    screen->PreloadComplete.Disconnect(*this, &CVUScreenTransitionManager::OnPreloadComplete);
    screen->PreloadValidateSucceeded.Disconnect(*this, &CVUScreenTransitionManager::OnPreloadValidateSucceeded);
    screen->PreloadValidateFailed.Disconnect(*this, &CVUScreenTransitionManager::OnPreloadValidateFailed);
    screen->UnloadComplete.Disconnect(*this, &CVUScreenTransitionManager::OnUnloadComplete);
}

// ---- Push ---------------------------------------------------------------------------

void CVUScreenTransitionManager::PushScreen(CVUAbstractScreenViewController* screen)
{
    PushScreen(screen, CVUBundle(), std::vector<ScreenTransitionBundle>());
}

void CVUScreenTransitionManager::PushScreen(CVUAbstractScreenViewController* screen, const CVUBundle& bundle)
{
    PushScreen(screen, bundle, std::vector<ScreenTransitionBundle>());
}

// Ignored without notice while another change is running. The intermediate screens are not shown;
// they are put on the stack between the current screen and the new one, so that going back passes
// through them.
void CVUScreenTransitionManager::PushScreen(CVUAbstractScreenViewController* screen, const CVUBundle& bundle,
                                            const std::vector<ScreenTransitionBundle>& intermediateScreens)
{
    if (IsTransitionActive())
    {
        return;
    }
    // Drops the slots of the previous change, including any the application connected, so
    // application slots have to be connected again for each push. The stack update is connected
    // first here.
    TransitionComplete.DisconnectAll();
    TransitionFailed.DisconnectAll();
    TransitionComplete.Connect(*this, &CVUScreenTransitionManager::OnPushTransitionComplete, VU_CONNECTION_DIRECT);
    TransitionFailed.Connect(*this, &CVUScreenTransitionManager::OnPushTransitionFail, VU_CONNECTION_DIRECT);
    // On an empty stack PeekScreen gives null and PeekScreenBundle an empty bundle, so the first
    // push runs without a from screen. The new screen starts with state 0, as it has nothing to
    // restore.
    InitiateTransition(PeekScreen(), PeekScreenBundle(), screen, bundle, CVUPersistentStore(0), intermediateScreens);
}

// Starts the chain shared by push, pop and PopAllScreens. It does not touch the stack itself: that
// is left to the slots the caller connected to TransitionComplete and TransitionFailed before this
// call.
void CVUScreenTransitionManager::InitiateTransition(CVUAbstractScreenViewController* from, const CVUBundle& fromBundle,
                                                    CVUAbstractScreenViewController* to, const CVUBundle& toBundle,
                                                    const CVUPersistentStore& toScreenState,
                                                    const std::vector<ScreenTransitionBundle>& intermediateScreens)
{
    VU_LOG(LOG_TAG, VU_LOG_SEVERITY_DEBUG, "Transition started.");
    // Marks a new change, so watches taken during an earlier one no longer hold and their methods
    // return instead of working on the new change's members. The watch for this change has to be
    // taken after the mark.
    m_course.Change();
    CVUCourse::Watch watch(m_course);
    m_eTransitionState = TRANSITION_STATE_RUNNING;
    ++m_uChangeSerial;
    // The members are cleared before the arguments are read, so the arguments must not refer to
    // m_fromBundle, m_toBundle, m_toScreenState or m_intermediateScreens; they would arrive empty.
    m_pFromScreen = nullptr;
    m_pToScreen = nullptr;
    m_intermediateScreens.clear();
    m_fromBundle.Clear();
    m_toBundle.Clear();
    m_fromScreenState.Clear();
    m_toScreenState.Clear();

    m_fromBundle = fromBundle;
    m_toBundle = toBundle;
    m_toScreenState = toScreenState;
    m_pFromScreen = from;
    m_pToScreen = to;
    m_intermediateScreens = intermediateScreens;

    if (m_pTransitionDelegate != nullptr)
    {
        // Passes the freshly cleared from state by reference, so the delegate can write to it.
        // Unload receives the same store later, and a completed push saves it in the from screen's
        // stack entry.
        m_pTransitionDelegate->onTransitionStart(this, m_fromScreenState);
        if (!watch.Holds())
        {
            return;
        }
    }
    if (m_pTransition != nullptr)
    {
        m_pTransition->Start(from, to);
        if (!watch.Holds())
        {
            return;
        }
    }
    if (to != nullptr)
    {
        to->Init();
        // Passes a copy, since m_toBundle is needed again for Preload and, after a push, for the
        // new stack entry.
        to->PreloadValidate(CVUBundle(m_toBundle));
    }
    else
    {
        // With no to screen there is nothing to validate and no signal to wait for, so the next
        // step is called directly. The unload and preload steps bridge a missing screen in the
        // same way.
        OnPreloadValidateSucceeded(nullptr);
    }
}

// The from screen is unloaded only after the to screen has accepted its bundle, so a refused
// change leaves the from screen loaded.
void CVUScreenTransitionManager::OnPreloadValidateSucceeded(CVUAbstractScreenViewController*)
{
    VU_LOG(LOG_TAG, VU_LOG_SEVERITY_DEBUG, "PreloadValidate Succeeded.");
    if (m_pFromScreen != nullptr)
    {
        m_pFromScreen->Unload(m_fromScreenState);
    }
    else
    {
        OnUnloadComplete(nullptr);
    }
}

// Tells the delegate why the change is refused, then stops the transition. TransitionFailed is not
// raised here but in OnScreenTransitionStopped, when the transition signals that it has stopped.
void CVUScreenTransitionManager::OnPreloadValidateFailed(CVUAbstractScreenViewController*, CVUBundle bundle)
{
    VU_LOG(LOG_TAG, VU_LOG_SEVERITY_DEBUG, "PreloadValidate Failed.");
    if (m_pTransitionDelegate != nullptr)
    {
        CVUCourse::Watch watch(m_course);
        m_pTransitionDelegate->onTransitionError(this, CVUBundle(bundle));
        if (!watch.Holds())
        {
            return;
        }
    }
    if (m_pTransition != nullptr)
    {
        m_pTransition->Stop();
    }
}

void CVUScreenTransitionManager::OnUnloadComplete(CVUAbstractScreenViewController*)
{
    VU_LOG(LOG_TAG, VU_LOG_SEVERITY_DEBUG, "Unload Completed.");
    if (m_pTransitionDelegate != nullptr)
    {
        // Taken before the delegate runs, because m_pToScreen and m_toBundle belong to another
        // change, or no longer exist, if the delegate starts one or deletes the manager.
        CVUCourse::Watch watch(m_course);
        m_pTransitionDelegate->onPreloadStart(this, m_pToScreen, CVUBundle(m_toBundle));
        if (!watch.Holds())
        {
            return;
        }
    }
    if (m_pToScreen != nullptr)
    {
        // The state is 0 after a push. After a pop it is the one saved in the target's stack
        // entry, which lets the screen come back as it was left.
        m_pToScreen->Preload(CVUBundle(m_toBundle), m_toScreenState);
    }
    else
    {
        OnPreloadComplete(nullptr);
    }
}

void CVUScreenTransitionManager::OnPreloadComplete(CVUAbstractScreenViewController*)
{
    VU_LOG(LOG_TAG, VU_LOG_SEVERITY_DEBUG, "Preload Completed.");
    if (m_pTransition != nullptr)
    {
        // The transition holds its loading animation back until this call, so the animation does
        // not begin before the to screen has preloaded. The chain then continues in
        // OnLoadAnimationStarted.
        m_pTransition->UnblockLoadingAnimation();
    }
}

// With no from screen the delegate is told that the surface is ready, with the to screen's
// settings. Between two screens it is asked for a change only if orientation, status bar or
// navigation bar differ, so moving between alike screens leaves the surface alone.
void CVUScreenTransitionManager::RequestSurface()
{
    if (m_pTransitionDelegate == nullptr || m_pToScreen == nullptr)
    {
        return;
    }
    if (m_pFromScreen == nullptr)
    {
        m_pTransitionDelegate->onSurfaceReady(this, m_pToScreen->GetOrientation(),
                                              m_pToScreen->GetStatusBarVisibility(),
                                              m_pToScreen->GetNavigationBarVisibility());
    }
    else if (IsSurfaceChangeRequired(m_pFromScreen, m_pToScreen))
    {
        m_pTransitionDelegate->onSurfaceChangeRequested(this, m_pToScreen->GetOrientation(),
                                                        m_pToScreen->GetStatusBarVisibility(),
                                                        m_pToScreen->GetNavigationBarVisibility());
    }
}

void CVUScreenTransitionManager::OnLoadAnimationStarted()
{
    if (!m_endedBeforeLoadStart.empty())
    {
        // The late load-start step of a change without a to screen that has
        // already ended: nothing is left to do.
        m_endedBeforeLoadStart.pop_front();
        return;
    }
    VU_LOG(LOG_TAG, VU_LOG_SEVERITY_DEBUG, "Load Animation Started.");
    CVUCourse::Watch watch(m_course);
    RequestSurface();
    if (!watch.Holds())
    {
        return;
    }
    // The stack update, then the application's slots: one may delete the manager.
    TransitionComplete();
    if (!watch.Holds())
    {
        return;
    }
    // Both flags are reset before the delegate is called, because the default delegate reports its
    // loading complete within that call. Resetting them afterwards would wipe that report and Load
    // would never run.
    m_bLoadAnimationComplete = false;
    m_bAppSpecificLoadingComplete = false;
    if (m_pTransitionDelegate != nullptr)
    {
        m_pTransitionDelegate->OnLoadingAnimationsStart(this, m_pToScreen, m_toScreenState);
    }
    else
    {
        AppSpecificLoadingComplete();
    }
}

void CVUScreenTransitionManager::AppSpecificLoadingComplete()
{
    VU_LOG(LOG_TAG, VU_LOG_SEVERITY_DEBUG, "App Specific Loading Completed.");
    m_bAppSpecificLoadingComplete = true;
    CheckForLoad();
}

// Normally this meets one of the two conditions for Load. A change without a to screen has nothing
// to load and finishes here instead.
void CVUScreenTransitionManager::OnLoadAnimationComplete()
{
    VU_LOG(LOG_TAG, VU_LOG_SEVERITY_DEBUG, "Load Animation Completed.");
    if (m_pToScreen == nullptr && IsTransitionActive())
    {
        // Without a to screen the transition completes in the same call that
        // queued its load-start step: the change runs that step's stack
        // update now and ends here; the queued step is then skipped.
        m_endedBeforeLoadStart.push_back(m_uChangeSerial);
        CVUCourse::Watch watch(m_course);
        TransitionComplete();
        if (!watch.Holds())
        {
            return;
        }
        m_bLoadAnimationComplete = false;
        m_bAppSpecificLoadingComplete = false;
        m_eTransitionState = TRANSITION_STATE_STOPPED;
        return;
    }
    m_bLoadAnimationComplete = true;
    CheckForLoad();
}

// The two reports can come in either order. If the animation ends first, the flags are true and
// false and nothing happens; when the application then reports, both are true and Load runs.
void CVUScreenTransitionManager::CheckForLoad()
{
    if (m_bLoadAnimationComplete && m_bAppSpecificLoadingComplete)
    {
        Load();
    }
}

void CVUScreenTransitionManager::Load()
{
    VU_LOG(LOG_TAG, VU_LOG_SEVERITY_DEBUG, "Proceeding with Load.");
    if (m_pToScreen != nullptr)
    {
        // The screen's Load may delete the manager, so the state is written only if the watch
        // still holds.
        CVUCourse::Watch watch(m_course);
        m_pToScreen->Load(m_toScreenState);
        if (!watch.Holds())
        {
            return;
        }
    }
    // The change counts as running until the to screen's Load has returned. From here on, pushes
    // and pops are accepted again.
    m_eTransitionState = TRANSITION_STATE_STOPPED;
}

void CVUScreenTransitionManager::OnScreenTransitionStopped()
{
    // The change is over before its failure is reported: a slot may push or
    // pop again (a retry), or delete the manager.
    m_eTransitionState = TRANSITION_STATE_STOPPED;
    TransitionFailed();
}

// Builds a stack entry from the screen's title and history rule as they are now. A null screen
// gets an entry with history disabled, so PopScreen skips it; backAllowed is not used in that
// case.
CVUScreenTransitionManager::StackData CVUScreenTransitionManager::EntryFor(CVUAbstractScreenViewController* screen,
                                                                           bool backAllowed,
                                                                           const CVUBundle& bundle) const
{
    if (screen == nullptr)
    {
        return StackData(nullptr, NAVIGATE_BACK_ALLOWED, CVUString("TITLE_NULL"), false, bundle);
    }
    return StackData(screen, backAllowed ? NAVIGATE_BACK_ALLOWED : NAVIGATE_BACK_DISALLOWED, screen->GetTitle(),
                     screen->GetNavigationHistoryRule() != CVUAbstractScreenViewController::NAVIGATION_HISTORY_RULE_NEVER,
                     bundle);
}

// Returns false only when the manager was deleted by the delegate, and the caller must then return
// without touching a member. A new change started by the delegate does not count, which is why
// this asks Lives() and not Holds().
bool CVUScreenTransitionManager::ReportPopped(CVUAbstractScreenViewController* screen)
{
    if (screen == nullptr || m_pTransitionDelegate == nullptr)
    {
        return true;
    }
    CVUCourse::Watch watch(m_course);
    m_pTransitionDelegate->OnPopScreen(this, screen);
    return watch.Lives();
}

// Stack update of a push, run from OnLoadAnimationStarted. With A on the stack, pushing B with
// intermediate X gives A, X, B, where A now holds the state saved on leaving it. If the stack is
// empty or B clears the history, intermediates are not added.
void CVUScreenTransitionManager::OnPushTransitionComplete()
{
    if (!m_screenStack.empty())
    {
        if (m_pToScreen != nullptr && m_pToScreen->ShouldClearNavigationHistory())
        {
            if (!ClearHistory())
            {
                return;
            }
        }
        else
        {
            StackData top = m_screenStack.back();
            m_screenStack.pop_back();
            top.SetScreenState(m_fromScreenState);
            // Pushing a no-repeat screen onto itself disables history on the older entry. With A,
            // B on the stack, pushing B again gives A, B (disabled), B; a pop removes the last B,
            // skips the disabled one and lands on A, provided A has history enabled.
            if (m_pToScreen != nullptr &&
                m_pToScreen->GetNavigationHistoryRule() ==
                    CVUAbstractScreenViewController::NAVIGATION_HISTORY_RULE_NO_REPEAT &&
                top.GetScreen() == m_pToScreen)
            {
                top.SetNavigationHistoryEnabled(false);
            }
            m_screenStack.push_back(top);
            // Intermediate screens take their back behaviour from the to screen, not from their
            // own setting.
            const bool backAllowed = m_pToScreen != nullptr && m_pToScreen->IsBackNavigationEnabled();
            for (const ScreenTransitionBundle& intermediate : m_intermediateScreens)
            {
                if (intermediate.m_pScreen != nullptr && intermediate.m_pScreen->ShouldClearNavigationHistory())
                {
                    // Removes everything below this intermediate screen, including intermediates
                    // added earlier in the loop. Those that follow are stacked on top of it.
                    if (!ClearHistory())
                    {
                        return;
                    }
                }
                if (intermediate.m_pScreen == nullptr)
                {
                    m_screenStack.push_back(EntryFor(nullptr, true, intermediate.m_bundle));
                }
                else
                {
                    m_screenStack.push_back(EntryFor(intermediate.m_pScreen, backAllowed, intermediate.m_bundle));
                }
            }
        }
    }
    m_screenStack.push_back(
        EntryFor(m_pToScreen, m_pToScreen != nullptr && m_pToScreen->IsBackNavigationEnabled(), m_toBundle));
    // A maximum of 0 means no limit. Otherwise the oldest entries go first: with a maximum of 3
    // and 4 entries, one is taken from the front and reported. The entry just pushed stays, as the
    // maximum is at least 1.
    if (m_maxScreenStackSize != 0)
    {
        while (m_screenStack.size() > m_maxScreenStackSize)
        {
            CVUAbstractScreenViewController* bottom = m_screenStack.front().GetScreen();
            m_screenStack.pop_front();
            if (!ReportPopped(bottom))
            {
                return;
            }
        }
    }
}

void CVUScreenTransitionManager::OnPushTransitionFail()
{
}

// ---- Pop ------------------------------------------------------------------------------

bool CVUScreenTransitionManager::PopScreen()
{
    if (m_screenStack.empty())
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_WARNING, "No screen to pop off stack");
        return false;
    }
    if (IsTransitionActive())
    {
        return true;
    }
    // A copy, because pop_back destroys the entry while its screen and bundle are still needed to
    // start the change or to put it back.
    StackData leaving = m_screenStack.back();
    m_screenStack.pop_back();
    // Entries with history disabled are dropped for good and reported as popped. With A, X
    // (disabled), B on the stack, popping B also removes X and leaves A as the target.
    while (!m_screenStack.empty() && !m_screenStack.back().IsNavigationHistoryEnabled())
    {
        CVUAbstractScreenViewController* skipped = m_screenStack.back().GetScreen();
        m_screenStack.pop_back();
        if (!ReportPopped(skipped))
        {
            return true;
        }
    }
    if (m_screenStack.empty())
    {
        // No entry below can be returned to, so the current screen stays. With A (disabled), B on
        // the stack, A is removed and reported, B is put back and the result is false.
        m_screenStack.push_back(leaving);
        return false;
    }
    const StackData& target = m_screenStack.back();
    TransitionComplete.DisconnectAll();
    TransitionFailed.DisconnectAll();
    TransitionComplete.Connect(*this, &CVUScreenTransitionManager::OnPopTransitionComplete, VU_CONNECTION_DIRECT);
    TransitionFailed.Connect(*this, &CVUScreenTransitionManager::OnPopTransitionFail, VU_CONNECTION_DIRECT);
    InitiateTransition(leaving.GetScreen(), leaving.GetBundle(), target.GetScreen(), target.GetBundle(),
                       target.GetScreenState(), std::vector<ScreenTransitionBundle>());
    return true;
}

// PopScreen has already removed the entries, so the top of the stack is the to screen. An empty
// stack here means that rule was broken, and the process aborts.
void CVUScreenTransitionManager::OnPopTransitionComplete()
{
    if (m_screenStack.empty())
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_FATAL, "Assertion failed: OnPopTransitionComplete - stack empty");
        abort();
    }
    const StackData& top = m_screenStack.back();
    if (m_pToScreen != nullptr)
    {
        // Restores the title and back setting from the entry, since the same controller can stand
        // in several entries with different values.
        m_pToScreen->SetTitle(top.GetTitleText());
        m_pToScreen->SetBackNavigationEnabled(top.IsBackNavigationAllowed());
    }
    if (m_pTransitionDelegate == nullptr)
    {
        return;
    }
    if (m_pTransition != nullptr)
    {
        // The from screen is still part of the running animation, so its pop is reported when the
        // load animation completes. Without a transition there is nothing to wait for and it is
        // reported at once.
        m_pTransition->LoadAnimationComplete.Connect(*this, &CVUScreenTransitionManager::OnPopScreenTransitionComplete,
                                                     VU_CONNECTION_AUTOMATIC);
    }
    else
    {
        ReportPopped(m_pFromScreen);
    }
}

// Disconnects itself first, so it serves one change only; otherwise the next push would report its
// from screen as popped.
void CVUScreenTransitionManager::OnPopScreenTransitionComplete()
{
    if (m_pTransition != nullptr)
    {
        m_pTransition->LoadAnimationComplete.Disconnect(*this,
                                                        &CVUScreenTransitionManager::OnPopScreenTransitionComplete);
    }
    ReportPopped(m_pFromScreen);
}

// PopScreen took the leaving entry off the stack before the change began. As the screen was not
// left, an entry is built again from the from screen and its bundle and put back on top.
void CVUScreenTransitionManager::OnPopTransitionFail()
{
    if (IsTransitionActive())
    {
        // Connected by a change that a slot of the failed one started: that
        // change has not failed.
        return;
    }
    if (m_pFromScreen == nullptr)
    {
        m_screenStack.push_back(EntryFor(nullptr, true, m_fromBundle));
        return;
    }
    m_screenStack.push_back(EntryFor(m_pFromScreen, m_pFromScreen->IsBackNavigationEnabled(), m_fromBundle));
}

void CVUScreenTransitionManager::ClearScreenNavigationHistory()
{
    ClearHistory();
}

// Empties the stack from the top down, reporting the screens to the delegate. Returns false if the
// delegate deleted the manager. Each entry is removed before its report, so the delegate never
// sees the reported entry on the stack.
bool CVUScreenTransitionManager::ClearHistory()
{
    while (!m_screenStack.empty())
    {
        CVUAbstractScreenViewController* screen = m_screenStack.back().GetScreen();
        m_screenStack.pop_back();
        if (screen == nullptr || m_pTransitionDelegate == nullptr)
        {
            continue;
        }
        // The from screen of a running change is still being left: it is
        // reported when that change completes.
        if (m_pTransition != nullptr && IsTransitionActive() && screen == m_pFromScreen)
        {
            m_pTransition->LoadAnimationComplete.Connect(
                *this, &CVUScreenTransitionManager::OnPopScreenTransitionComplete, VU_CONNECTION_AUTOMATIC);
        }
        else if (!ReportPopped(screen))
        {
            return false;
        }
    }
    return true;
}

// Leaves the top screen for no screen at all, then empties the stack. Does nothing on an empty
// stack or while a change is running.
void CVUScreenTransitionManager::PopAllScreens()
{
    if (m_screenStack.empty() || IsTransitionActive())
    {
        return;
    }
    const StackData top = m_screenStack.back();
    // Drops the slots of the last push or pop. Without this, a push's slot would add an entry for
    // the null to screen when the change completes.
    TransitionComplete.DisconnectAll();
    CVUCourse::Watch watch(m_course);
    InitiateTransition(top.GetScreen(), top.GetBundle(), nullptr, CVUBundle(), CVUPersistentStore(0),
                       std::vector<ScreenTransitionBundle>());
    // InitiateTransition marks a new change itself, so Holds() would fail here even when all went
    // well. The question is whether the manager still exists.
    if (!watch.Lives())
    {
        return;
    }
    ClearHistory();
}

// ---- Queries ---------------------------------------------------------------------------

CVUAbstractScreenViewController* CVUScreenTransitionManager::PeekScreen() const
{
    return m_screenStack.empty() ? nullptr : m_screenStack.back().GetScreen();
}

CVUBundle CVUScreenTransitionManager::PeekScreenBundle() const
{
    return m_screenStack.empty() ? CVUBundle() : m_screenStack.back().GetBundle();
}

// Two missing screens need no change, while one missing screen does. Otherwise a difference in any
// one of the three settings is enough.
bool CVUScreenTransitionManager::IsSurfaceChangeRequired(const CVUAbstractScreenViewController* a,
                                                         const CVUAbstractScreenViewController* b) const
{
    if (a == nullptr || b == nullptr)
    {
        return a != b;
    }
    return a->GetOrientation() != b->GetOrientation() || a->GetStatusBarVisibility() != b->GetStatusBarVisibility() ||
           a->GetNavigationBarVisibility() != b->GetNavigationBarVisibility();
}
