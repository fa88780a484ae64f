#ifndef VUACTIVITYINDICATORVIEW_H
#define VUACTIVITYINDICATORVIEW_H

#include "signal/VuSignal.h"
#include "thread/VuTimer.h"
#include "view/VuAnimationToggleController.h"
#include "view/VuSceneView.h"

class CVUTimeline;

// A view that shows a looping animation while the application is busy. Its
// template has the marker "Loop" (mandatory) and optionally "In" and "Out".
// Hidden until started; Start waits for the start delay, then shows the view,
// plays In and loops Loop; Stop plays Out (or In in reverse) and hides the
// view at its end. Main thread only.
class CVUActivityIndicatorView : public CVUSceneView
{
    VU_DECLARE_RTTI(CVUActivityIndicatorView, CVUSceneView, VU_RTTI_INSTANTIABLE)

public:
    CVUActivityIndicatorView();
    ~CVUActivityIndicatorView() override;

    bool OnInit() override;

    // Starts (or restarts) the start delay; StartNow follows when it ends.
    void Start();
    // Shows at once and starts the loop.
    void StartNow();
    // Cancels a pending start and hides.
    void Stop();
    // Plays the loop again from its beginning.
    void Restart();
    void SetStartDelay(unsigned int milliseconds);

    void OnVisibilityToggled(CVUAnimationToggleController::STATE state);

    // When the show animation has ended.
    CVUSignal<> IndicatorShown;
    // After the indicator has been hidden.
    CVUSignal<> IndicatorHidden;

private:
    CVUTimeline* m_pLoopTimeline;
    CVUAnimationToggleController m_visibilityController;
    CVUTimer m_startTimer;
};

#endif
