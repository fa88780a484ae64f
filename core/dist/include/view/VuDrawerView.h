#ifndef VUDRAWERVIEW_H
#define VUDRAWERVIEW_H

#include "animation/VuAnimation.h"
#include "signal/VuCourse.h"
#include "signal/VuSignal.h"
#include "view/VuSceneView.h"

class CVUTimeInterpolator;

// A panel placed just beyond one edge of its parent view that slides in when
// opened and out when closed, by code or by a drag of the pointer along its
// one axis. A released drag completes the motion or springs back by a 25 %
// rule. Init reads the direction and the travel from the placement. The
// drawer can also be hidden entirely and shown again in the state it had.
// A slot may delete the drawer or call any of its methods: the call stands,
// and what the interrupted call still had to do is dropped (no DrawerOpened
// after a Close from DrawerStateChanged(OPEN)). Main thread only.
class CVUDrawerView : public CVUSceneView, public CVUAnimation::Listener
{
    VU_DECLARE_RTTI(CVUDrawerView, CVUSceneView, VU_RTTI_INSTANTIABLE)

public:
    enum DrawerOpenDirection : VU_INT32
    {
        OPEN_UP = 1,
        OPEN_DOWN = 2,
        OPEN_RIGHT = 4,
        OPEN_LEFT = 8
    };

    enum DrawerState : VU_INT32
    {
        CLOSED = 1,
        OPEN = 2,
        OPENING = 4,
        CLOSING = 8,
        HIDDEN_CLOSED = 16,
        HIDDEN_OPEN = 32
    };

    CVUDrawerView();
    ~CVUDrawerView() override;

    bool Init() override;
    bool HandleEvent(const CVUSharedPtr<CVUEventDispatcher>& dispatcher, CVUEvent* event) override;

    // Only while CLOSED: the closed and open positions follow from the
    // drawer's current position.
    void SetDrawerOpenDirection(DrawerOpenDirection direction, float offset);
    DrawerOpenDirection GetDrawerOpenDirection() const { return m_eOpenDirection; }
    // Emits DrawerStateChanged, also for an unchanged state.
    void SetDrawerState(DrawerState state);
    DrawerState GetDrawerState() const { return m_eDrawerState; }

    float GetClosedPosition() const { return m_fClosedPosition; }
    float GetOpenPosition() const { return m_fOpenPosition; }
    float GetHiddenPosition() const { return m_fHiddenPosition; }

    virtual void OnPropertyAnimationComplete(CVUSceneNode* node, VU_NODE_PROPERTY_TYPE property);
    virtual void Open();
    virtual void Close();
    virtual void ShowDrawer();
    virtual void HideDrawer();

    // The open fraction (position - closed) / (open - closed) at each drag step.
    CVUSignal<float> DrawerDragged;
    CVUSignal<> DrawerOpened;
    CVUSignal<> DrawerClosed;
    CVUSignal<DrawerState> DrawerStateChanged;

private:
    bool IsHorizontal() const { return m_eOpenDirection == OPEN_LEFT || m_eOpenDirection == OPEN_RIGHT; }
    VU_NODE_PROPERTY_TYPE Axis() const
    {
        return IsHorizontal() ? VU_NODE_PROPERTY_POSITION_X : VU_NODE_PROPERTY_POSITION_Y;
    }
    float Position() const;
    void MoveTo(float position);
    void AnimateTo(float target, unsigned int durationMs, CVUTimeInterpolator* interpolator);
    // Takes the state and reports it; false when a slot deleted the drawer
    // or called one of its methods.
    bool Enter(DrawerState state);

    DrawerOpenDirection m_eOpenDirection;
    DrawerState m_eDrawerState;
    float m_fDragStart;
    float m_fClosedPosition;
    float m_fOpenPosition;
    float m_fHiddenPosition;
    float m_fSnapThreshold;
    unsigned int m_uAnimationDuration;
    CVUTimeInterpolator* m_pOpenInterpolator;
    CVUTimeInterpolator* m_pCloseInterpolator;
    bool m_bPointerDown;
    // Changed by every call that sets the drawer moving or stopping.
    CVUCourse m_course;
};

#endif
