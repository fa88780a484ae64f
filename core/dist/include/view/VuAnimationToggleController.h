#ifndef VUANIMATIONTOGGLECONTROLLER_H
#define VUANIMATIONTOGGLECONTROLLER_H

#include "signal/VuCourse.h"
#include "signal/VuSignal.h"
#include "signal/VuSignalHandler.h"
#include "utility/VuTypes.h"

class CVUAbstractTimeline;

// Drives a two-state show/hide animation over an ON timeline (forward shows,
// reverse hides) and an optional OFF timeline (forward hides, reverse shows).
// A toggle that arrives while an animation runs turns that animation around
// from where it stands instead of restarting it. StateChanged reports the new
// state at once, AnimationEnded the state an animation reached. A slot may
// delete the controller or toggle it again: the toggle it interrupted then
// emits nothing more. Main thread only.
class CVUAnimationToggleController : public CVUSignalHandler
{
public:
    enum STATE : VU_INT32
    {
        OFF = 0,
        ON = 1
    };

    enum TIMELINE_OWNERSHIP : VU_INT32
    {
        // The controller deletes its timelines when replaced and when destroyed.
        CONTROLLER_OWNS = 0,
        // The controller never deletes them.
        CALLER_OWNS = 1
    };

    CVUAnimationToggleController();
    ~CVUAnimationToggleController();

    // Installs the timelines and poses them in the current state. An OFF
    // timeline without an ON timeline is kept but never played. Always true.
    bool SetTimelines(CVUAbstractTimeline* on, CVUAbstractTimeline* off, TIMELINE_OWNERSHIP ownership);
    // Deletes the timelines when the controller owns them, then forgets them.
    void RemoveTimelines();
    // Jumps to a state without animation and without signals.
    void ResetToState(STATE state);
    STATE GetState() const { return m_eState; }

    void ToggleOn();
    void ToggleOff();
    void ToggleToState(STATE state);
    void Toggle();

    void OnOnAnimationEnded();
    void OnOffAnimationEnded();

    CVUSignal<STATE> StateChanged;
    CVUSignal<STATE> AnimationEnded;

private:
    CVUAnimationToggleController(const CVUAnimationToggleController&) = delete;
    CVUAnimationToggleController& operator=(const CVUAnimationToggleController&) = delete;

    STATE m_eState;
    CVUAbstractTimeline* m_pOnTimeline;
    CVUAbstractTimeline* m_pOffTimeline;
    TIMELINE_OWNERSHIP m_eOwnership;
    // Set while ResetToState seeks: the ends a seek reaches are not animations ending.
    bool m_bPosing;
    // Changed by every toggle, reset and change of timelines.
    CVUCourse m_course;
};

#endif
