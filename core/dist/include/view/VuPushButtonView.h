#ifndef VUPUSHBUTTONVIEW_H
#define VUPUSHBUTTONVIEW_H

#include "signal/VuSignal.h"
#include "view/VuAbstractButtonView.h"

// The ordinary button: plays the Press, Release, Disable, Up-Over, Over-Up
// and Down-Up timelines its template marks, and reports press, click and
// release with the button id current at emission.
class CVUPushButtonView : public CVUAbstractButtonView
{
    VU_DECLARE_RTTI(CVUPushButtonView, CVUAbstractButtonView, VU_RTTI_INSTANTIABLE)

public:
    CVUPushButtonView();
    virtual ~CVUPushButtonView();

    CVUSignal<int> ButtonPressed;
    CVUSignal<int> ButtonPressCompleted;
    CVUSignal<int> ButtonClicked;
    CVUSignal<int> ButtonReleased;
    CVUSignal<int> ButtonReleaseCompleted;

    virtual bool Init() override;

    virtual void OnEnable() override;
    virtual void OnDisable() override;
    virtual void OnPress() override;
    virtual void OnRelease() override;
    virtual void OnEnter() override;
    virtual void OnLeave() override;
    virtual void OnCancel() override;
    virtual void FinishAllPlayingTimelines() override;

    // Completion slots of the press and release animations.
    void OnPressCompleted();
    void OnReleaseCompleted();

private:
    CVUAbstractTimeline* m_pPressTimeline;
    CVUAbstractTimeline* m_pReleaseTimeline;
    CVUAbstractTimeline* m_pDisableTimeline;
    CVUAbstractTimeline* m_pUpOverTimeline;
    CVUAbstractTimeline* m_pOverUpTimeline;
    CVUAbstractTimeline* m_pDownUpTimeline;
};

#endif
