/*
 * Drives an on/off state whose changes are animated by an optional ON and an optional OFF
 * timeline. A toggle announces the new state at once through StateChanged, and AnimationEnded
 * follows when the timelines report completion to OnOnAnimationEnded or OnOffAnimationEnded. A
 * toggle in mid-animation turns the running timeline round instead of starting another. Toggles,
 * resets and timeline changes mark m_course, so that an outer toggle returning from a slot can
 * tell that it has been overtaken.
 */
#include "view/VuAnimationToggleController.h"

#include "animation/VuAbstractTimeline.h"
#include "logging/VuLog.h"

namespace
{
const char* const LOG_TAG = "CVUAnimationToggleController";

// False for a null timeline, so callers can ask about the optional OFF timeline without a null
// check of their own.
bool PlayingIn(const CVUAbstractTimeline* timeline, CVUAbstractTimeline::DIRECTION direction)
{
    return timeline != nullptr && timeline->GetStatus() == CVUAbstractTimeline::STATUS_PLAYING &&
           timeline->GetDirection() == direction;
}
}  // namespace

CVUAnimationToggleController::CVUAnimationToggleController()
    : m_eState(OFF), m_pOnTimeline(nullptr), m_pOffTimeline(nullptr), m_eOwnership(CONTROLLER_OWNS), m_bPosing(false)
{
}

CVUAnimationToggleController::~CVUAnimationToggleController()
{
    RemoveTimelines();
}

// The present state is kept: the new timelines are posed to match it, so with the state ON the ON
// timeline goes to its end and the OFF timeline to its start.
bool CVUAnimationToggleController::SetTimelines(CVUAbstractTimeline* on, CVUAbstractTimeline* off,
                                                TIMELINE_OWNERSHIP ownership)
{
    RemoveTimelines();
    m_pOnTimeline = on;
    m_pOffTimeline = off;
    m_eOwnership = ownership;

    if (off != nullptr && on == nullptr)
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_INFO, "OFF timeline will be ignored because ON timeline does not exist");
    }
    if (on != nullptr)
    {
        // Played backwards, the ON timeline ends in the off state, so its two ends report opposite
        // states. The OFF timeline below is wired the other way round.
        on->CompletedForwardEvent.Connect(*this, &CVUAnimationToggleController::OnOnAnimationEnded);
        on->CompletedReverseEvent.Connect(*this, &CVUAnimationToggleController::OnOffAnimationEnded);
    }
    if (off != nullptr)
    {
        off->CompletedForwardEvent.Connect(*this, &CVUAnimationToggleController::OnOffAnimationEnded);
        off->CompletedReverseEvent.Connect(*this, &CVUAnimationToggleController::OnOnAnimationEnded);
    }
    ResetToState(m_eState);
    return true;
}

void CVUAnimationToggleController::RemoveTimelines()
{
    // A toggle still waiting for a slot to return must not go on with timelines that are about to
    // be dropped.
    m_course.Change();
    // The controller's slots are connected to its timelines only: drop every
    // connection, so that timelines it no longer holds (the caller's, which
    // live on) stop reporting their ends to it.
    DisconnectAll();
    if (m_eOwnership == CONTROLLER_OWNS)
    {
        // One timeline given as both ON and OFF is deleted once.
        if (m_pOffTimeline != m_pOnTimeline)
        {
            delete m_pOffTimeline;
        }
        delete m_pOnTimeline;
    }
    m_pOnTimeline = nullptr;
    m_pOffTimeline = nullptr;
}

// Jumps to a state without playing anything and without emitting StateChanged; m_bPosing makes the
// two end slots swallow the completions that the seeks cause.
void CVUAnimationToggleController::ResetToState(STATE state)
{
    m_course.Change();
    m_eState = state;
    // A seek to a timeline's end reports it completed; the jump stays silent.
    const bool wasPosing = m_bPosing;
    m_bPosing = true;
    if (m_pOnTimeline != nullptr)
    {
        m_pOnTimeline->SeekToPercentage(state == ON ? 1.0f : 0.0f);
    }
    if (m_pOffTimeline != nullptr)
    {
        m_pOffTimeline->SeekToPercentage(state == ON ? 0.0f : 1.0f);
    }
    // The former value is put back rather than false, so that a nested reset does not end the
    // silence of the outer one.
    m_bPosing = wasPosing;
}

void CVUAnimationToggleController::ToggleOn()
{
    if (m_eState == ON)
    {
        return;
    }
    // The timelines' own signals and StateChanged may reach slots that delete
    // the controller or toggle it again.
    m_course.Change();
    // Taken after Change, so that this toggle's own change does not count against it.
    CVUCourse::Watch watch(m_course);
    const CVUAbstractTimeline::DIRECTION forward = CVUAbstractTimeline::DIRECTION_FORWARD;
    const CVUAbstractTimeline::DIRECTION reverse = CVUAbstractTimeline::DIRECTION_REVERSE;
    if (m_pOnTimeline != nullptr)
    {
        if (PlayingIn(m_pOnTimeline, forward))
        {
            // Already showing.
        }
        else if (PlayingIn(m_pOnTimeline, reverse))
        {
            // A hide in progress is turned round where it stands.
            m_pOnTimeline->ContinueForward();
        }
        else if (PlayingIn(m_pOffTimeline, forward))
        {
            m_pOffTimeline->ContinueReverse();
        }
        else if (PlayingIn(m_pOffTimeline, reverse))
        {
            // Already showing.
        }
        else
        {
            m_pOnTimeline->StartForward();
        }
    }
    // Asked before any member is touched, because the controller may be gone.
    if (!watch.Holds())
    {
        return;
    }
    // Set before the signal, so that a slot which toggles back finds the new state and is not
    // turned away by the early return.
    m_eState = ON;
    StateChanged(ON);
    // With no ON timeline nothing is played, even if there is an OFF one, so the end is reported
    // here. The watch is asked first, as the member may no longer exist.
    if (watch.Holds() && m_pOnTimeline == nullptr)
    {
        AnimationEnded(ON);
    }
}

// Mirrors ToggleOn, except at rest: the OFF timeline is preferred, and without one the ON timeline
// is played backwards.
void CVUAnimationToggleController::ToggleOff()
{
    if (m_eState == OFF)
    {
        return;
    }
    // The timelines' own signals and StateChanged may reach slots that delete
    // the controller or toggle it again.
    m_course.Change();
    CVUCourse::Watch watch(m_course);
    const CVUAbstractTimeline::DIRECTION forward = CVUAbstractTimeline::DIRECTION_FORWARD;
    const CVUAbstractTimeline::DIRECTION reverse = CVUAbstractTimeline::DIRECTION_REVERSE;
    if (m_pOnTimeline != nullptr)
    {
        if (PlayingIn(m_pOnTimeline, forward))
        {
            m_pOnTimeline->ContinueReverse();
        }
        else if (PlayingIn(m_pOnTimeline, reverse))
        {
            // Already hiding.
        }
        else if (PlayingIn(m_pOffTimeline, forward))
        {
            // Already hiding.
        }
        else if (PlayingIn(m_pOffTimeline, reverse))
        {
            m_pOffTimeline->ContinueForward();
        }
        else if (m_pOffTimeline != nullptr)
        {
            m_pOffTimeline->StartForward();
        }
        else
        {
            m_pOnTimeline->StartReverse();
        }
    }
    if (!watch.Holds())
    {
        return;
    }
    m_eState = OFF;
    StateChanged(OFF);
    if (watch.Holds() && m_pOnTimeline == nullptr)
    {
        AnimationEnded(OFF);
    }
}

void CVUAnimationToggleController::ToggleToState(STATE state)
{
    if (state == ON)
    {
        ToggleOn();
    }
    else
    {
        ToggleOff();
    }
}

void CVUAnimationToggleController::Toggle()
{
    if (m_eState == ON)
    {
        ToggleOff();
    }
    else
    {
        ToggleOn();
    }
}

// Reached when the ON timeline completes forwards or the OFF timeline completes in reverse.
void CVUAnimationToggleController::OnOnAnimationEnded()
{
    if (!m_bPosing)
    {
        AnimationEnded(ON);
    }
}

void CVUAnimationToggleController::OnOffAnimationEnded()
{
    if (!m_bPosing)
    {
        AnimationEnded(OFF);
    }
}
