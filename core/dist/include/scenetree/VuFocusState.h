#ifndef VUFOCUSSTATE_H
#define VUFOCUSSTATE_H

#include <deque>
#include <vector>

#include <glm/vec2.hpp>

#include "animation/VuTimeInterpolator.h"
#include "smartptr/VuSharedPtr.h"
#include "thread/VuTime.h"
#include "view/VuSceneView.h"

class CVUKeyEvent;
class CVUSceneNode;
class CVUSceneNodeProxy;
class CVUTrackpadEvent;

// The easing of a focus swipe's moves: they come close together first and
// further apart towards the end. Runs from 0 at t = 0 to 1 at t = 1.
class CVUFocusStateInterpolator : public CVUTimeInterpolator
{
public:
    virtual ~CVUFocusStateInterpolator();
    virtual float Interpolate(float t) override;

    // One instance serves every focus state.
    static CVUFocusStateInterpolator g_instance;
};

// The keyboard focus of one scene manager: which view has it, which requests
// are granted, the focus-out and focus-in events and capture changes of each
// change, the history of focus roots entered, and the repair of a focus that
// became invalid, and its moves by arrow keys, tab and trackpad drags and
// swipes. Main thread only.
class CVUFocusState : public CVUTime::UpdateListener
{
public:
    // One focus root entered and the view last focused inside it.
    struct FocusContext
    {
        FocusContext(const CVUSharedPtr<CVUSceneNodeProxy>& root, const CVUSharedPtr<CVUSceneNodeProxy>& view)
            : m_focusRootProxy(root), m_viewProxy(view)
        {
        }
        CVUSharedPtr<CVUSceneNodeProxy> m_focusRootProxy;
        CVUSharedPtr<CVUSceneNodeProxy> m_viewProxy;
    };

    // A planned move of a swipe, due that many microseconds after the swipe
    // was planned.
    struct TimedFocusMove
    {
        TimedFocusMove(CVUSceneView::FOCUS_DIRECTION direction, VU_UINT64 timeUs)
            : m_eDirection(direction), m_nTimeUs(timeUs)
        {
        }
        CVUSceneView::FOCUS_DIRECTION m_eDirection;
        VU_UINT64 m_nTimeUs;
    };

    // Trackpad travel per focus step, x then y.
    static const glm::vec2 s_MoveGestureThreshold;
    // The swipe speed that gives the most moves, horizontal then vertical.
    static const glm::vec2 s_swipeUpperBound;
    // The most moves one swipe makes, horizontal then vertical.
    static const glm::vec2 s_swipeMaxFocusMoves;

    // Focus may live only below root (the logical root).
    explicit CVUFocusState(CVUSceneNode* root);
    virtual ~CVUFocusState();

    // Refused when the view cannot be focused, already has the focus, has no
    // focus root, or lies outside the focus root the focus is in now.
    bool RequestFocus(const CVUSceneView* view);
    CVUSceneView* GetViewWithFocus() const;
    bool CanBeFocused(const CVUSceneView* view) const;
    // The old view loses its captures and gets a focus-out, the new one gains
    // them and gets a focus-in; both are posted to the default dispatcher.
    void SetNewFocusView(CVUSceneView* view);
    void ClearFocus();
    // Drops the contexts whose roots are gone, hidden, transparent or outside the root.
    void CleanupFocusContextList();
    // Once per scene update: a focused view that can no longer be focused
    // loses the focus, which goes back to the view remembered in the
    // innermost focus root still on screen.
    void VerifyAndUpdate();

    // Arrow keys move in their direction, tab forward (backward with shift);
    // only key downs that no view handled come here.
    void HandleInputs(CVUKeyEvent* event);
    // Trackpad drags move one step per threshold travelled; a fast release
    // becomes a swipe. Only events that no view handled come here.
    void HandleInputs(CVUTrackpadEvent* event);
    // One step from the focused view; with no usable focus, the focus is
    // established instead (the remembered view, or the first in reading order).
    void MoveFocus(CVUSceneView::FOCUS_DIRECTION direction);
    // Plans the moves of a swipe and runs them on the frame clock.
    void HandleSwipe(const glm::vec2& velocity);
    void CancelSwipe();
    // Shows the keyboard when a text edit view takes the focus and hides it
    // when any other view does.
    void ConfigureSoftKeyboard(CVUSceneView* oldView, CVUSceneView* newView);
    static const glm::vec2& GetMoveGestureThreshold() { return s_MoveGestureThreshold; }

    const std::vector<FocusContext>& GetFocusContexts() const { return m_focusContexts; }
    bool IsTrackingGesture() const { return m_bTrackingGesture; }
    const glm::vec2& GetGestureOrigin() const { return m_gestureOrigin; }
    const std::deque<TimedFocusMove>& GetPendingMoves() const { return m_pendingMoves; }

    // Runs the swipe moves that are due; false (off the clock) once none is left.
    virtual bool OnFrameTimeUpdated(VU_UINT64 frameTimeMs) override;

private:
    CVUFocusState(const CVUFocusState&) = delete;
    // One focus step per threshold travelled from the origin along one axis;
    // the origin follows the steps.
    void StepTowards(float position, float& origin, float threshold, CVUSceneView::FOCUS_DIRECTION growing,
                     CVUSceneView::FOCUS_DIRECTION shrinking);
    CVUFocusState& operator=(const CVUFocusState&) = delete;

    CVUSharedPtr<CVUSceneNodeProxy> m_pFocusedViewProxy;
    std::vector<FocusContext> m_focusContexts;
    CVUSceneNode* m_pRoot;
    bool m_bTrackingGesture;
    glm::vec2 m_gestureOrigin;
    VU_UINT64 m_nSwipeElapsedUs;
    std::deque<TimedFocusMove> m_pendingMoves;
};

#endif
