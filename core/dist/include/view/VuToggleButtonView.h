#ifndef VUTOGGLEBUTTONVIEW_H
#define VUTOGGLEBUTTONVIEW_H

#include "signal/VuCourse.h"
#include "signal/VuSignal.h"
#include "view/VuAbstractButtonView.h"

// A button with an on/off state that a release flips. Every state animation
// has an off variant and an on variant (the "-Checked" markers); five groups
// of signals report press, press end, toggle, release and release end, each
// with one signal carrying the state and one per state. Programmatic changes
// (SetToggled, ToggleOn(), ToggleOff(), SetState) emit nothing themselves.
// A slot may delete the button or change its state: the signals and the
// animation of the change it interrupted are then dropped.
class CVUToggleButtonView : public CVUAbstractButtonView
{
    VU_DECLARE_RTTI(CVUToggleButtonView, CVUAbstractButtonView, VU_RTTI_INSTANTIABLE)

public:
    enum TOGGLE_STATE : VU_INT32
    {
        TOGGLED_OFF = 0,
        TOGGLED_ON = 1
    };

    enum EMIT_SIGNALS : VU_INT32
    {
        EMIT = 0,
        DONT_EMIT = 1
    };

    CVUToggleButtonView();
    virtual ~CVUToggleButtonView();

    CVUSignal<bool, int> ButtonPressed;
    CVUSignal<int> ButtonPressedOn;
    CVUSignal<int> ButtonPressedOff;
    CVUSignal<bool, int> ButtonPressCompleted;
    CVUSignal<int> ButtonPressOnCompleted;
    CVUSignal<int> ButtonPressOffCompleted;
    CVUSignal<bool, int> ButtonToggled;
    CVUSignal<int> ButtonToggledOn;
    CVUSignal<int> ButtonToggledOff;
    CVUSignal<bool, int> ButtonReleased;
    CVUSignal<int> ButtonReleasedOn;
    CVUSignal<int> ButtonReleasedOff;
    CVUSignal<bool, int> ButtonReleaseCompleted;
    CVUSignal<int> ButtonReleaseOnCompleted;
    CVUSignal<int> ButtonReleaseOffCompleted;

    // The button, its state timelines, focus and keys with a FocusIn marker,
    // and the off look.
    virtual bool Init() override;
    // The on-state focus timelines; everything else goes to the button base.
    virtual bool HandleEvent(const CVUSharedPtr<CVUEventDispatcher>& dispatcher, CVUEvent* event) override;

    void SetToggled(bool on);
    void ToggleOn() { ToggleOn(DONT_EMIT); }
    void ToggleOff() { ToggleOff(DONT_EMIT); }
    void ToggleOn(EMIT_SIGNALS emit);
    void ToggleOff(EMIT_SIGNALS emit);
    bool IsToggledOn() const { return m_eToggleState == TOGGLED_ON; }
    // Both states at once, without signals; the enable part runs first.
    void SetState(ENABLE_STATE enable, TOGGLE_STATE toggle);

    virtual void OnEnable() override;
    virtual void OnDisable() override;
    virtual void OnPress() override;
    virtual void OnRelease() override;
    virtual void OnEnter() override;
    virtual void OnLeave() override;
    virtual void OnCancel() override;
    virtual void FinishAllPlayingTimelines() override;

    virtual void OnToggleOn(EMIT_SIGNALS emit);
    virtual void OnToggleOff(EMIT_SIGNALS emit);
    virtual void FinishAllPlayingFocusTimelines();

    // Completion slots.
    void OnPressOnCompleted();
    void OnPressOffCompleted();
    void OnReleaseOnCompleted();
    void OnReleaseOffCompleted();

private:
    // The timeline of the on variant while on, else of the off variant.
    CVUAbstractTimeline* Pick(CVUAbstractTimeline* off, CVUAbstractTimeline* on) const
    {
        return IsToggledOn() ? on : off;
    }
    // Plays first forward when it exists, else second in reverse.
    void ForwardOrReverse(CVUAbstractTimeline* first, CVUAbstractTimeline* second, const char* hook);

    TOGGLE_STATE m_eToggleState;
    CVUAbstractTimeline* m_pPressTimeline;
    CVUAbstractTimeline* m_pPressCheckedTimeline;
    CVUAbstractTimeline* m_pToggleOnTimeline;
    CVUAbstractTimeline* m_pToggleOffTimeline;
    CVUAbstractTimeline* m_pDisableTimeline;
    CVUAbstractTimeline* m_pDisableCheckedTimeline;
    CVUAbstractTimeline* m_pUpOverTimeline;
    CVUAbstractTimeline* m_pUpOverCheckedTimeline;
    CVUAbstractTimeline* m_pOverUpTimeline;
    CVUAbstractTimeline* m_pOverUpCheckedTimeline;
    CVUAbstractTimeline* m_pDownUpTimeline;
    CVUAbstractTimeline* m_pDownUpCheckedTimeline;
    CVUAbstractTimeline* m_pFocusInCheckedTimeline;
    CVUAbstractTimeline* m_pFocusOutCheckedTimeline;
    // Changed by every change of the toggle state.
    CVUCourse m_course;
};

#endif
