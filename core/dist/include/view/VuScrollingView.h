#ifndef VUSCROLLINGVIEW_H
#define VUSCROLLINGVIEW_H

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "signal/VuCourse.h"
#include "signal/VuSignal.h"
#include "input/VuScrollController.h"
#include "utility/VuAABB.h"
#include "view/VuSceneView.h"

class CVUActionEvent;
class CVUPerspectiveCameraSceneNode;
class CVUTimeInterpolator;

// A view whose children (its content) may be larger than the view and are
// scrolled horizontally and vertically under a camera of its own, named after
// the view with "_ScrollingCamera". One scroll controller per axis turns
// pointer drags into gestures; the camera moves by minus every scrolled delta;
// the controllers' data ranges follow the extent of the content; a focused
// descendant is scrolled into view. Read from the layout file: "overpull",
// "overpull-rule", "scroll" and their "horizontal-" and "vertical-" forms.
// A slot may delete the view or call any of its methods: a scroll or a stop
// from a slot stands, and what the interrupted call still had to do is
// dropped. Main thread only.
class CVUScrollingView : public CVUSceneView, public CVUScrollController::ScrollListener
{
    VU_DECLARE_RTTI(CVUScrollingView, CVUSceneView, VU_RTTI_INSTANTIABLE)

public:
    enum DIRECTION
    {
        DIRECTION_HORIZONTAL = 0,
        DIRECTION_VERTICAL = 1,
        DIRECTION_INVALID = 2
    };

    enum OVERPULL_RULE
    {
        OVERPULL_RULE_ALWAYS = 0,
        OVERPULL_RULE_IF_OVERFLOWING = 1
    };

    CVUScrollingView();
    ~CVUScrollingView() override;

    CVUSignal<> Pressed;
    CVUSignal<float> HorizontalPositionChanged;
    CVUSignal<float> VerticalPositionChanged;
    CVUSignal<> Released;
    // The new overflow, when a change of the content or of the view's size
    // changed it from what Init found or the last report gave (horizontal
    // first). Init reports nothing: HasOverflow tells the overflow then.
    CVUSignal<bool> HorizontalOverflowChanged;
    CVUSignal<bool> VerticalOverflowChanged;

    // Clipping and hit zone, the view's Init, the camera, the properties, the
    // scrollable region and its overflow, the controllers sized to the
    // content, the start position and the pointer listeners. A template that
    // brings its own camera stops the process.
    bool Init() override;
    void FocusGainedInDescendants() override;
    void FocusChangedInDescendants() override;
    void BoundingBoxesUpdated() override;
    void ChildAdded(CVUSceneNode* child) override;
    void SizeChanged() override;
    bool HandlesFocusInDescendants() const override { return true; }
    bool RequestFocus(FOCUS_DIRECTION direction, const CVUAABB& region) override;
    CVUSceneView* FindNextFocusInDescendants(const CVUSceneView* from, FOCUS_DIRECTION direction) const override;
    bool HandleEvent(const CVUSharedPtr<CVUEventDispatcher>& dispatcher, CVUEvent* event) override;

    virtual void ParseProperties();
    // Scrolls so that the child of the view holding the node is visible.
    virtual void RevealItem(CVUSceneNode* node, VU_UINT32 durationMs, CVUTimeInterpolator* interpolator);
    // The view's own rectangle enlarged by the content, in the view's space.
    virtual CVUAABB CalculateScrollableRegion() const;
    void OnScrolled(CVUScrollController* controller, VU_SCROLLED_INFO info) override;

    // Fractions 0..1; with a duration the move is animated.
    void ScrollToHorizontalPosition(float fraction, VU_UINT32 durationMs, CVUTimeInterpolator* interpolator);
    void ScrollToVerticalPosition(float fraction, VU_UINT32 durationMs, CVUTimeInterpolator* interpolator);
    void ScrollToPosition(const glm::vec2& fractions, VU_UINT32 durationMs, CVUTimeInterpolator* interpolator);
    float GetHorizontalPosition() const;
    float GetVerticalPosition() const;

    void EnableHorizontalScrolling() { m_bHorizontalScrollingEnabled = true; }
    void DisableHorizontalScrolling() { m_bHorizontalScrollingEnabled = false; }
    void SetHorizontalScrollingEnabled(bool enabled) { m_bHorizontalScrollingEnabled = enabled; }
    bool IsHorizontalScrollingEnabled() const { return m_bHorizontalScrollingEnabled; }
    void EnableVerticalScrolling() { m_bVerticalScrollingEnabled = true; }
    void DisableVerticalScrolling() { m_bVerticalScrollingEnabled = false; }
    void SetVerticalScrollingEnabled(bool enabled) { m_bVerticalScrollingEnabled = enabled; }
    bool IsVerticalScrollingEnabled() const { return m_bVerticalScrollingEnabled; }

    void SetHorizontalOverpullDistance(float distance);
    void SetVerticalOverpullDistance(float distance);
    float GetHorizontalOverpullDistance() const { return m_fOverpullDistance[DIRECTION_HORIZONTAL]; }
    float GetVerticalOverpullDistance() const { return m_fOverpullDistance[DIRECTION_VERTICAL]; }
    void SetHorizontalOverpullRule(OVERPULL_RULE rule);
    void SetVerticalOverpullRule(OVERPULL_RULE rule);
    OVERPULL_RULE GetHorizontalOverpullRule() const { return m_eOverpullRule[DIRECTION_HORIZONTAL]; }
    OVERPULL_RULE GetVerticalOverpullRule() const { return m_eOverpullRule[DIRECTION_VERTICAL]; }

    bool HasHorizontalOverflow() const { return HasOverflow(DIRECTION_HORIZONTAL); }
    bool HasVerticalOverflow() const { return HasOverflow(DIRECTION_VERTICAL); }
    // The scrollable region is wider (taller) than the view.
    bool HasOverflow(DIRECTION direction) const;

    void StopScrolling();
    void StopHorizontalScrolling();
    void StopVerticalScrolling();

    // The union of the visible children's boxes other than the camera.
    CVUAABB CalculateContentSize() const;
    const CVUAABB& GetScrollableRegion() const { return m_ScrollableRegion; }
    CVUPerspectiveCameraSceneNode* GetCamera() const { return m_pCamera; }
    CVUScrollController* GetHorizontalController() const { return m_pHorizontalController; }
    CVUScrollController* GetVerticalController() const { return m_pVerticalController; }

protected:
    // These emit signals whose slots may delete the view: false then, and
    // the caller leaves the view alone.
    bool ConfigureScrollControllers();
    bool ConfigureScrollingRange(DIRECTION direction, float size);
    bool ConfigureOverpull(DIRECTION direction, float viewSize);
    bool InitializeScrollPosition();
    void OffsetCameraByRegionTopLeft();
    bool CheckAndNotifyOverflowChanged();

    bool InterpretEventForScroll(CVUActionEvent* event);
    void ScrollStart(const glm::vec3& position, VU_UINT64 time, VU_UINT8 pointer);
    void ScrollMove(const glm::vec3& position, VU_UINT64 time, VU_UINT8 pointer);
    void ScrollEnd(const glm::vec3& position, VU_UINT64 time, VU_UINT8 pointer);

private:
    CVUScrollingView(const CVUScrollingView&) = delete;
    CVUScrollingView& operator=(const CVUScrollingView&) = delete;

    CVUScrollController* Controller(DIRECTION direction) const;
    bool IsEnabled(DIRECTION direction) const;
    void SetOverpullRuleFromText(const CVUString& value, DIRECTION first, DIRECTION last);
    void SetOverpullDistanceFromText(const CVUString& value, DIRECTION first, DIRECTION last);
    void SetScrollingFromText(const CVUString& value, DIRECTION first, DIRECTION last);
    void StoreOverflow();
    // Recomputes the scrollable region; true when it changed.
    bool RecalculateScrollableRegion();
    // The direction's overpull distance when its rule lets it apply, else 0.
    float OverpullLimit(DIRECTION direction) const;
    // After a change of the direction's overpull distance, rule or region:
    // an axis at rest is configured afresh; a moving one (a drag or an
    // animated move under way) takes the new overpull limits alone, its
    // window kept, and goes on within them.
    bool UpdateOverpull(DIRECTION direction, bool moving);
    // Moves the controller back within its range without animation.
    void SnapBackAtOnce(CVUScrollController* controller);
    // A scroll on one axis, animated with a duration.
    void ScrollAxis(CVUScrollController* controller, float fraction, VU_UINT32 durationMs,
                    CVUTimeInterpolator* interpolator);
    // One gesture step on each enabled axis, x to the horizontal controller.
    // False when a slot deleted the view or scrolled or stopped it.
    bool FeedGesture(void (CVUScrollController::*step)(float, VU_UINT64), const glm::vec3& position,
                     VU_UINT64 time);

    CVUScrollController* m_pHorizontalController;
    CVUScrollController* m_pVerticalController;
    VU_UINT32 m_uRevealDuration;
    bool m_bScrollGestureStarted;
    glm::vec3 m_PressPosition;
    bool m_bPressed;
    bool m_bHorizontalScrollingEnabled;
    bool m_bVerticalScrollingEnabled;
    OVERPULL_RULE m_eOverpullRule[2];
    float m_fOverpullDistance[2];
    // Overflow per direction as found at Init or last reported.
    bool m_bHadOverflow[2];
    CVUAABB m_ScrollableRegion;
    CVUPerspectiveCameraSceneNode* m_pCamera;
    // Changed by every scroll or stop asked of the view.
    CVUCourse m_course;
};

#endif
