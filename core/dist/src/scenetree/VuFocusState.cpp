/*
 * Holds the focus of one scene tree and moves it in answer to keys and trackpad input. Key
 * presses, drag steps and queued swipe moves all end in MoveFocus, which asks for the next view
 * and lets that view request the focus. RequestFocus checks the request and records it, and
 * SetNewFocusView carries out the change, with its events, input capture and soft keyboard. A list
 * of contexts remembers the last focused view for each focus root, newest last, so that focus can
 * return when the current view goes away. Views and roots are held through proxies, because they
 * may be deleted meanwhile.
 */
#include "scenetree/VuFocusState.h"

#include <cmath>
#include <cstdlib>

#include "animation/VuInterpolateCircularEaseIn.h"
#include "event/VuEventDispatcher.h"
#include "event/VuFocusEvent.h"
#include "event/VuKeyEvent.h"
#include "event/VuTrackpadEvent.h"
#include "framework/VuFramework.h"
#include "view/VuInputMethodManager.h"
#include "view/VuKeyboardInputMethod.h"
#include "logging/VuLog.h"
#include "scenetree/VuFocus.h"
#include "scenetree/VuSceneNode.h"
#include "scenetree/VuSceneNodeProxy.h"
#include "view/VuSceneView.h"
#include "view/VuTextEditView.h"

// Drag distance for one focus step, sideways and vertical, in the units of the trackpad position.
const glm::vec2 CVUFocusState::s_MoveGestureThreshold(0.2f, 0.25f);
// Release speed, sideways and vertical, from which a swipe makes its full number of moves.
const glm::vec2 CVUFocusState::s_swipeUpperBound(15.0f, 45.5f);
// The most moves one swipe can make: six sideways, three vertical.
const glm::vec2 CVUFocusState::s_swipeMaxFocusMoves(6.0f, 3.0f);

CVUFocusStateInterpolator CVUFocusStateInterpolator::g_instance;

namespace
{
const char* const LOG_TAG = "CVUFocusState";
// A trackpad release faster than this on either axis is a swipe.
const float SWIPE_MIN_SPEED = 0.7f;
// A full swipe lasts half a second.
const VU_UINT64 SWIPE_DURATION_US = 500000;
const float QUARTER_PI = 0.7853982f;
const float THREE_QUARTERS_PI = 2.3561945f;

float CircularEaseIn(float t)
{
    static CVUInterpolateCircularEaseIn s_ease;
    return s_ease.Interpolate(t);
}

// Gives null for an empty proxy, for one whose node is gone and for a node that is not a view, so
// callers need just one test.
CVUSceneView* ViewOf(const CVUSharedPtr<CVUSceneNodeProxy>& proxy)
{
    return proxy ? VuDynamicCast<CVUSceneView>(proxy->GetNode()) : nullptr;
}

// Each event names the view it concerns and the other side of the change, either of which may be
// an empty proxy. Without a default dispatcher the focus still changes, but no event is posted.
void PostFocusEvent(VU_EVENT_TYPE kind, const CVUSharedPtr<CVUSceneNodeProxy>& node,
                    const CVUSharedPtr<CVUSceneNodeProxy>& related)
{
    CVUSharedPtr<CVUEventDispatcher> dispatcher = CVUEventDispatcher::GetDefaultDispatcher();
    if (!dispatcher)
    {
        return;
    }
    CVUFocusEvent* event = new CVUFocusEvent(kind);
    event->SetNode(node);
    event->SetRelatedNode(related);
    dispatcher->PostEvent(event, 0, false);
}

// Alive, visible, not faded out and at or below the root.
bool IsOnScreenBelow(const CVUSceneNode* node, const CVUSceneNode* root)
{
    return node != nullptr && node->GetCompositeOpacity() > CVUSceneNode::OPACITY_NOT_VISIBLE_EPSILON &&
           node->IsTrulyVisible() && (node == root || (root != nullptr && root->IsAncestorOf(node)));
}
}  // namespace

CVUFocusStateInterpolator::~CVUFocusStateInterpolator() {}

// Uses only the first quarter of the easing curve and scales it so that t = 1 gives exactly 1.
// HandleSwipe relies on this to place the last move at the end of the swipe's duration.
float CVUFocusStateInterpolator::Interpolate(float t)
{
    static const float fIntepolatedValueAtPercentage = CircularEaseIn(0.25f);
    return CircularEaseIn(0.25f * t) / fIntepolatedValueAtPercentage;
}

CVUFocusState::CVUFocusState(CVUSceneNode* root)
    : m_pRoot(root), m_bTrackingGesture(false), m_gestureOrigin(0.0f, 0.0f), m_nSwipeElapsedUs(0)
{
}

CVUFocusState::~CVUFocusState() {}

CVUSceneView* CVUFocusState::GetViewWithFocus() const
{
    return ViewOf(m_pFocusedViewProxy);
}

// Accepts null and answers false, so results of ViewOf can be passed straight in. The opacity and
// visibility are tested at the moment of the call; a view that passes now may fail later, which is
// why VerifyAndUpdate asks again.
bool CVUFocusState::CanBeFocused(const CVUSceneView* view) const
{
    return view != nullptr && view->IsFocusable() && m_pRoot != nullptr && m_pRoot->IsAncestorOf(view) &&
           IsOnScreenBelow(view, m_pRoot);
}

bool CVUFocusState::RequestFocus(const CVUSceneView* view)
{
    const CVUSceneView* current = GetViewWithFocus();
    const CVUSceneNode* currentRoot = current != nullptr ? current->GetFocusRoot() : nullptr;
    // While a view has the focus, requests from outside its focus root are refused. Focus can
    // leave that root only after it was cleared or its view deleted.
    if (currentRoot != nullptr && !currentRoot->IsAncestorOf(view))
    {
        return false;
    }
    // Asking for the view that already has the focus also returns false, and no events are sent.
    if (!CanBeFocused(view) || view == current)
    {
        return false;
    }
    CVUSceneNode* root = view->GetFocusRoot();
    if (root == nullptr)
    {
        return false;
    }
    CVUSceneView* target = const_cast<CVUSceneView*>(view);
    std::vector<FocusContext>::iterator it = m_focusContexts.begin();
    // A context whose root was deleted cannot match, because root is not null here.
    while (it != m_focusContexts.end() && !(it->m_focusRootProxy && it->m_focusRootProxy->GetNode() == root))
    {
        ++it;
    }
    if (it != m_focusContexts.end())
    {
        it->m_viewProxy = target->GetSceneNodeProxy();
        // Going back to an earlier root drops the contexts after it. With contexts for A, B and C,
        // a focus in A leaves only A, now with the new view.
        m_focusContexts.erase(it + 1, m_focusContexts.end());
    }
    else
    {
        m_focusContexts.push_back(FocusContext(root->GetSceneNodeProxy(), target->GetSceneNodeProxy()));
    }
    // The contexts are updated first, since the keyboard step inside this call may lead to another
    // focus change, which must find them current.
    SetNewFocusView(target);
    return true;
}

void CVUFocusState::SetNewFocusView(CVUSceneView* view)
{
    // Copied before the member is overwritten, because the events for both views need the old and
    // the new proxy.
    const CVUSharedPtr<CVUSceneNodeProxy> oldProxy = m_pFocusedViewProxy;
    const CVUSharedPtr<CVUSceneNodeProxy> newProxy =
        view != nullptr ? view->GetSceneNodeProxy() : CVUSharedPtr<CVUSceneNodeProxy>();
    CVUSceneView* old = ViewOf(m_pFocusedViewProxy);
    if (old != nullptr)
    {
        old->StopCaptureKeyboardEvents();
        old->StopCaptureTrackpadEvents();
        PostFocusEvent(VU_FOCUS_OUT, oldProxy, newProxy);
    }
    m_pFocusedViewProxy = newProxy;
    if (view != nullptr)
    {
        view->StartCaptureKeyboardEvents();
        view->StartCaptureTrackpadEvents();
        PostFocusEvent(VU_FOCUS_IN, newProxy, oldProxy);
    }
    // The keyboard comes last: the receiver told that it hides may move the
    // focus again or delete its view, and this change is complete by then.
    ConfigureSoftKeyboard(old, view);
}

// Leaves the contexts alone, so the remembered view can still be found after clearing.
void CVUFocusState::ClearFocus()
{
    if (GetViewWithFocus() != nullptr)
    {
        SetNewFocusView(nullptr);
    }
    else
    {
        // A focused view that was deleted leaves a dead proxy.
        m_pFocusedViewProxy.Reset();
    }
}

// Judges a context by its root alone; the remembered view may be hidden or deleted, so users of
// the list test it with CanBeFocused. After this call the root proxies left in the list lead to
// live nodes, and their order is unchanged.
void CVUFocusState::CleanupFocusContextList()
{
    std::vector<FocusContext> kept;
    for (const FocusContext& context : m_focusContexts)
    {
        if (context.m_focusRootProxy && IsOnScreenBelow(context.m_focusRootProxy->GetNode(), m_pRoot))
        {
            kept.push_back(context);
        }
    }
    m_focusContexts.swap(kept);
}

// Repairs the focus after the tree has changed. It acts only if there was a focus: with no proxy
// at all it does nothing, while a proxy whose view was deleted counts as a lost focus and is
// replaced.
void CVUFocusState::VerifyAndUpdate()
{
    CleanupFocusContextList();
    if (!m_pFocusedViewProxy || CanBeFocused(GetViewWithFocus()))
    {
        return;
    }
    // Must come before the requests below, as RequestFocus would refuse a view outside the old
    // view's focus root.
    ClearFocus();
    if (m_focusContexts.empty())
    {
        return;
    }
    CVUSceneView* remembered = ViewOf(m_focusContexts.back().m_viewProxy);
    if (CanBeFocused(remembered))
    {
        RequestFocus(remembered);
        return;
    }
    // Tries the roots from the newest back to the oldest and takes the first one that offers a
    // view.
    for (std::vector<FocusContext>::reverse_iterator it = m_focusContexts.rbegin(); it != m_focusContexts.rend(); ++it)
    {
        CVUSceneView* first = CVUFocus::FindNextFocus(it->m_focusRootProxy->GetNode(), CVUAABB(),
                                                      CVUSceneView::FOCUS_FORWARD);
        if (first != nullptr)
        {
            // RequestFocus may add or erase contexts, which invalidates the iterator, so the loop
            // must be left right after it.
            RequestFocus(first);
            return;
        }
    }
}

void CVUFocusState::HandleInputs(CVUKeyEvent* event)
{
    if (event == nullptr)
    {
        return;
    }
    switch (event->GetKeyCode())
    {
        case VU_KEY_UP_ARROW:
            MoveFocus(CVUSceneView::FOCUS_UP);
            break;
        case VU_KEY_DOWN_ARROW:
            MoveFocus(CVUSceneView::FOCUS_DOWN);
            break;
        case VU_KEY_LEFT_ARROW:
            MoveFocus(CVUSceneView::FOCUS_LEFT);
            break;
        case VU_KEY_RIGHT_ARROW:
            MoveFocus(CVUSceneView::FOCUS_RIGHT);
            break;
        case VU_KEY_TAB:
            MoveFocus(event->IsShift() ? CVUSceneView::FOCUS_BACKWARD : CVUSceneView::FOCUS_FORWARD);
            break;
        default:
            break;
    }
}

// Unlike VerifyAndUpdate, this goes through the view's own RequestFocus, passing the direction and
// the screen region the focus comes from. If no view lies in the direction, the focus stays where
// it is.
void CVUFocusState::MoveFocus(CVUSceneView::FOCUS_DIRECTION direction)
{
    CVUSceneView* current = GetViewWithFocus();
    if (CanBeFocused(current))
    {
        CVUSceneView* next = current->FindNextFocus(direction);
        if (next != nullptr)
        {
            next->RequestFocus(direction, CVUFocus::GetScreenSpaceFocusRegion(current));
        }
        return;
    }
    // No usable focus: the direction does not matter, the focus is established.
    const CVUAABB none;
    CleanupFocusContextList();
    if (m_focusContexts.empty())
    {
        CVUSceneView* first = CVUFocus::FindNextFocus(m_pRoot, none, CVUSceneView::FOCUS_FORWARD);
        if (first != nullptr)
        {
            first->RequestFocus(CVUSceneView::FOCUS_FORWARD, none);
        }
        return;
    }
    // A reference into the context list. It must not be used after a focus request, which may
    // change the list.
    const FocusContext& last = m_focusContexts.back();
    CVUSceneView* remembered = ViewOf(last.m_viewProxy);
    if (CanBeFocused(remembered))
    {
        remembered->RequestFocus(CVUSceneView::FOCUS_FORWARD, none);
        return;
    }
    CVUSceneView* first =
        CVUFocus::FindNextFocus(last.m_focusRootProxy->GetNode(), none, CVUSceneView::FOCUS_FORWARD);
    if (first != nullptr)
    {
        first->RequestFocus(CVUSceneView::FOCUS_FORWARD, none);
    }
}

void CVUFocusState::HandleInputs(CVUTrackpadEvent* event)
{
    if (event == nullptr)
    {
        return;
    }
    const VU_EVENT_TYPE kind = event->GetType();
    if (kind == VU_TRACKPAD_DOWN)
    {
        if (m_bTrackingGesture)
        {
            VU_LOG(LOG_TAG, VU_LOG_SEVERITY_WARNING,
                   "VU_TRACKPAD_DOWN event received while a gesture is already being tracked! Has the "
                   "VU_TRACKPAD_UP not been sent? The previous gesture will be discarded.");
        }
        m_bTrackingGesture = true;
        m_gestureOrigin = glm::vec2(0.0f, 0.0f);
        // A new touch stops the moves still queued from the last swipe.
        CancelSwipe();
    }
    if (!m_bTrackingGesture)
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_DEBUG,
               "Received trackpad event while not in a gesture. An 'event start' will be simulated.");
        m_bTrackingGesture = true;
        // Starting at the event's own position means that this first event makes no drag steps.
        m_gestureOrigin = event->GetPosition();
    }
    if (kind == VU_TRACKPAD_UP)
    {
        m_bTrackingGesture = false;
        const glm::vec2& velocity = event->GetVelocity();
        // A slower release falls through and is handled like a last drag position.
        if (std::fabs(velocity.x) > SWIPE_MIN_SPEED || std::fabs(velocity.y) > SWIPE_MIN_SPEED)
        {
            HandleSwipe(velocity);
            return;
        }
    }
    const glm::vec2& position = event->GetPosition();
    StepTowards(position.x, m_gestureOrigin.x, s_MoveGestureThreshold.x, CVUSceneView::FOCUS_RIGHT,
                CVUSceneView::FOCUS_LEFT);
    StepTowards(position.y, m_gestureOrigin.y, s_MoveGestureThreshold.y, CVUSceneView::FOCUS_DOWN,
                CVUSceneView::FOCUS_UP);
}

// Makes one move per full threshold and advances the origin by the same amount, so the rest
// carries over to the next event. With a threshold of 0.2, going from 0 to 0.5 makes two moves and
// leaves the origin at 0.4. The threshold must be positive, or the loops would not end.
void CVUFocusState::StepTowards(float position, float& origin, float threshold,
                                CVUSceneView::FOCUS_DIRECTION growing, CVUSceneView::FOCUS_DIRECTION shrinking)
{
    while (position - origin >= threshold)
    {
        MoveFocus(growing);
        origin += threshold;
    }
    while (position - origin <= -threshold)
    {
        MoveFocus(shrinking);
        origin -= threshold;
    }
}

void CVUFocusState::HandleSwipe(const glm::vec2& velocity)
{
    CancelSwipe();
    // The arguments are x, then y, so the angle is measured from the downward axis: 0 is down and
    // a quarter turn is right. A velocity of (3, 1) gives about 1.25, which lies in the right
    // sector. A NaN fails the range tests and lands in the last branch, where the count becomes 0.
    const float angle = std::atan2(velocity.x, velocity.y);
    CVUSceneView::FOCUS_DIRECTION direction;
    float magnitude;
    if (angle >= -QUARTER_PI && angle < QUARTER_PI)
    {
        direction = CVUSceneView::FOCUS_DOWN;
        magnitude = velocity.y;
    }
    else if (angle >= QUARTER_PI && angle < THREE_QUARTERS_PI)
    {
        direction = CVUSceneView::FOCUS_RIGHT;
        magnitude = velocity.x;
    }
    else if (angle >= -THREE_QUARTERS_PI && angle < -QUARTER_PI)
    {
        direction = CVUSceneView::FOCUS_LEFT;
        magnitude = -velocity.x;
    }
    else
    {
        direction = CVUSceneView::FOCUS_UP;
        magnitude = -velocity.y;
    }
    const bool horizontal = direction == CVUSceneView::FOCUS_RIGHT || direction == CVUSceneView::FOCUS_LEFT;
    const unsigned int most = static_cast<unsigned int>(horizontal ? s_swipeMaxFocusMoves.x : s_swipeMaxFocusMoves.y);
    const float upperBound = horizontal ? s_swipeUpperBound.x : s_swipeUpperBound.y;
    // Maps the speed above the minimum linearly to a number of moves. A sideways speed of 8 gives
    // 6 * 7.3 / 14.3, about 3.06, so three moves.
    const float share = static_cast<float>(most) * (std::fabs(magnitude) - SWIPE_MIN_SPEED) /
                        (upperBound - SWIPE_MIN_SPEED);
    // Clamped before the conversion: a slower release would make the share
    // negative, and a NaN velocity no number at all.
    unsigned int count = 0;
    if (share >= static_cast<float>(most))
    {
        count = most;
    }
    else if (share > 0.0f)
    {
        count = static_cast<unsigned int>(share);
    }
    // A release just above the minimum speed can still round down to no move: a sideways speed of
    // 2 gives a share of about 0.55.
    if (count == 0)
    {
        return;
    }
    // Shorter swipes take less time at the same average pace: three of six moves take 250000
    // microseconds. Multiplying first keeps the integer division from losing the fraction.
    const VU_UINT64 duration = SWIPE_DURATION_US * count / most;
    for (unsigned int i = 0; i < count; ++i)
    {
        // A single move gets t = 1, which avoids dividing by zero and puts it at the end of its
        // duration. Three moves get 0, 0.5 and 1.
        const float t = count == 1 ? 1.0f : static_cast<float>(i) / static_cast<float>(count - 1);
        const VU_UINT64 due =
            static_cast<VU_UINT64>(CVUFocusStateInterpolator::g_instance.Interpolate(t) * static_cast<float>(duration));
        m_pendingMoves.push_back(TimedFocusMove(direction, due));
    }
    m_nSwipeElapsedUs = 0;
    CVUFramework::GetInstance()->GetTime()->RegisterTimeUpdateListener(this);
}

// Clearing the queue is what stops the moves. The framework is only peeked at and tested, so the
// call also works when there is none.
void CVUFocusState::CancelSwipe()
{
    m_pendingMoves.clear();
    if (IsRegistered())
    {
        CVUFramework* framework = CVUFramework::PeekInstance();
        if (framework != nullptr && framework->GetTime() != nullptr)
        {
            framework->GetTime()->UnregisterTimeUpdateListener(this);
        }
    }
}

// Adds the frame's milliseconds to the elapsed microseconds and makes the moves that are due. A
// long frame can make several: after 300 ms, the three moves of a 250 ms swipe are all made.
// Returns true while moves are left.
bool CVUFocusState::OnFrameTimeUpdated(VU_UINT64 frameTimeMs)
{
    m_nSwipeElapsedUs += frameTimeMs * 1000;
    while (!m_pendingMoves.empty())
    {
        if (m_nSwipeElapsedUs < m_pendingMoves.front().m_nTimeUs)
        {
            return true;
        }
        // Copied and removed before the move, because changing the focus can lead to other code
        // that clears the queue.
        const CVUSceneView::FOCUS_DIRECTION direction = m_pendingMoves.front().m_eDirection;
        m_pendingMoves.pop_front();
        MoveFocus(direction);
    }
    return false;
}

void CVUFocusState::ConfigureSoftKeyboard(CVUSceneView* oldView, CVUSceneView* newView)
{
    CVUFramework* framework = CVUFramework::PeekInstance();
    CVUInputMethodManager* methods = framework != nullptr ? framework->GetInputMethodManager() : nullptr;
    CVUKeyboardInputMethod* keyboard = methods != nullptr ? methods->GetKeyboardInputMethod() : nullptr;
    if (keyboard == nullptr)
    {
        return;
    }
    CVUTextEditView* oldEdit = VuDynamicCast<CVUTextEditView>(oldView);
    CVUTextEditView* newEdit = VuDynamicCast<CVUTextEditView>(newView);
    if (newEdit == nullptr)
    {
        // Reached for a null view as well, so clearing the focus also hides the keyboard.
        keyboard->HideKeyboard();
        return;
    }
    const int newType = newEdit->GetInputType();
    // Without an old text view the type is 0, so a new view of type 0 counts as the same type.
    const int oldType = oldEdit != nullptr ? oldEdit->GetInputType() : 0;
    CVUKeyboardInputMethod::Receiver* receiver = newEdit;
    // When the keyboard is already showing for no old text view, or the type stays the same, it is
    // reset only if the new view is empty. Otherwise it is reset in any case.
    if ((oldEdit == nullptr && keyboard->IsKeyboardShowing()) || oldType == newType)
    {
        if (newEdit->GetValue().IsEmpty())
        {
            keyboard->ResetKeyboard(receiver);
        }
    }
    else
    {
        keyboard->ResetKeyboard(receiver);
    }
    keyboard->ShowKeyboard(receiver);
}
