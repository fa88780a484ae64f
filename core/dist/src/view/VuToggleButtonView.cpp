/*
 * Runs a two-state button by turning presses, releases, focus and enable changes into timelines
 * and signals. Init looks the timelines up once; where one is absent a related one may stand in,
 * often played backwards. A press only reports and animates. The release flips m_eToggleState
 * through ToggleOn or ToggleOff, which emit first and then start the timeline whose end reports
 * the release as completed. Slots may delete the button or toggle it again, so code that emits
 * takes a Watch on m_course and stops once it no longer holds.
 */
#include "view/VuToggleButtonView.h"

#include <functional>
#include <initializer_list>

#include "animation/VuAbstractTimeline.h"
#include "event/VuEvent.h"

VU_DEFINE_RTTI(CVUToggleButtonView);

namespace
{
const char* const LOG_TAG = "CVUToggleButtonView";

// Emits in order while the watch holds: any slot may delete the button or
// change its state, and then nothing more goes out. False once it stops.
bool EmitWhileHeld(const CVUCourse::Watch& watch, std::initializer_list<std::function<void()> > emissions)
{
    for (const std::function<void()>& emission : emissions)
    {
        emission();
        // Checked after the last emission too, so true tells the caller that the button still
        // exists in the same state and that its members may be used. The list lives in the
        // caller's frame, so the loop itself reads nothing from the button between calls.
        if (!watch.Holds())
        {
            return false;
        }
    }
    return true;
}
}  // namespace

// Starts in the off state, with the timeline pointers null until Init looks them up. The
// destructor deletes none of them.
CVUToggleButtonView::CVUToggleButtonView()
    : m_eToggleState(TOGGLED_OFF), m_pPressTimeline(nullptr), m_pPressCheckedTimeline(nullptr),
      m_pToggleOnTimeline(nullptr), m_pToggleOffTimeline(nullptr), m_pDisableTimeline(nullptr),
      m_pDisableCheckedTimeline(nullptr), m_pUpOverTimeline(nullptr), m_pUpOverCheckedTimeline(nullptr),
      m_pOverUpTimeline(nullptr), m_pOverUpCheckedTimeline(nullptr), m_pDownUpTimeline(nullptr),
      m_pDownUpCheckedTimeline(nullptr), m_pFocusInCheckedTimeline(nullptr), m_pFocusOutCheckedTimeline(nullptr)
{
}

CVUToggleButtonView::~CVUToggleButtonView() {}

bool CVUToggleButtonView::Init()
{
    if (!CVUAbstractButtonView::Init())
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR, "Could not initialize");
        return false;
    }
    m_pPressTimeline = GetTimeline(CVUMarkerData::MARKER_PRESS);
    m_pPressCheckedTimeline = GetTimeline(CVUMarkerData::MARKER_PRESS_CHECKED);
    m_pToggleOnTimeline = GetTimeline(CVUMarkerData::MARKER_TOGGLE_ON);
    m_pToggleOffTimeline = GetTimeline(CVUMarkerData::MARKER_TOGGLE_OFF);
    m_pDisableTimeline = GetTimeline(CVUMarkerData::MARKER_DISABLE);
    m_pDisableCheckedTimeline = GetTimeline(CVUMarkerData::MARKER_DISABLE_CHECKED);
    m_pUpOverTimeline = GetTimeline(CVUMarkerData::MARKER_UP_OVER);
    m_pUpOverCheckedTimeline = GetTimeline(CVUMarkerData::MARKER_UP_OVER_CHECKED);
    m_pOverUpTimeline = GetTimeline(CVUMarkerData::MARKER_OVER_UP);
    m_pOverUpCheckedTimeline = GetTimeline(CVUMarkerData::MARKER_OVER_UP_CHECKED);
    m_pDownUpTimeline = GetTimeline(CVUMarkerData::MARKER_DOWN_UP);
    m_pDownUpCheckedTimeline = GetTimeline(CVUMarkerData::MARKER_DOWN_UP_CHECKED);
    // The checked focus timelines are looked up only when there is a plain focus-in timeline.
    // Otherwise both stay null, and HandleEvent has at most the plain focus-out timeline to play.
    if (GetFocusInTimeline() != nullptr)
    {
        m_pFocusInCheckedTimeline = GetTimeline(CVUMarkerData::MARKER_FOCUS_IN_CHECKED);
        m_pFocusOutCheckedTimeline = GetTimeline(CVUMarkerData::MARKER_FOCUS_OUT_CHECKED);
    }
    TakeKeysWithFocusIn();
    // Poses the button as off, to match the state set by the constructor: the end of Toggle-Off
    // or, lacking that, the start of Toggle-On. With neither timeline nothing is moved.
    if (m_pToggleOffTimeline != nullptr)
    {
        m_pToggleOffTimeline->SeekToPercentage(1.0f);
    }
    else if (m_pToggleOnTimeline != nullptr)
    {
        m_pToggleOnTimeline->SeekToPercentage(0.0f);
    }
    return true;
}

// Only a toggled-on button handles focus here, preferring the checked timelines to the plain ones.
// Other events, a null event, and focus changes with no timeline to play go to the base class; a
// focus change played here does not reach it.
bool CVUToggleButtonView::HandleEvent(const CVUSharedPtr<CVUEventDispatcher>& dispatcher, CVUEvent* event)
{
    if (event != nullptr && IsToggledOn())
    {
        CVUAbstractTimeline* focusIn = GetFocusInTimeline();
        CVUAbstractTimeline* focusOut = GetFocusOutTimeline();
        if (event->GetType() == VU_FOCUS_IN && (m_pFocusInCheckedTimeline != nullptr || focusIn != nullptr))
        {
            // Ends a focus-out that is still running, so that two focus timelines do not play
            // against each other.
            FinishAllPlayingFocusTimelines();
            (m_pFocusInCheckedTimeline != nullptr ? m_pFocusInCheckedTimeline : focusIn)->StartForward();
            return true;
        }
        if (event->GetType() == VU_FOCUS_OUT)
        {
            if (m_pFocusOutCheckedTimeline != nullptr || focusOut != nullptr)
            {
                FinishAllPlayingFocusTimelines();
                (m_pFocusOutCheckedTimeline != nullptr ? m_pFocusOutCheckedTimeline : focusOut)->StartForward();
                return true;
            }
            // With no focus-out timeline of either kind, leaving focus plays backwards the same
            // timeline that gaining focus would have chosen.
            CVUAbstractTimeline* back = m_pFocusInCheckedTimeline != nullptr ? m_pFocusInCheckedTimeline : focusIn;
            if (back != nullptr)
            {
                FinishAllPlayingFocusTimelines();
                back->StartReverse();
                return true;
            }
        }
    }
    return CVUAbstractButtonView::HandleEvent(dispatcher, event);
}

void CVUToggleButtonView::SetToggled(bool on)
{
    if (on)
    {
        ToggleOn();
    }
    else
    {
        ToggleOff();
    }
}

// Asking for the state already held does nothing, so no signal is repeated. A disabled button
// takes the new state but neither emits nor animates.
void CVUToggleButtonView::ToggleOn(EMIT_SIGNALS emit)
{
    if (IsToggledOn())
    {
        return;
    }
    // Must come before the Watch below is taken: it breaks watches held by calls further up the
    // stack, such as a press whose slot toggles the button, while the new watch notices only what
    // happens from here on.
    m_course.Change();
    m_eToggleState = TOGGLED_ON;
    if (!IsEnabled())
    {
        return;
    }
    const CVUCourse::Watch watch(m_course);
    const int id = GetButtonID();
    // If a slot turns the button off again, that nested call sees to the off animation. Going on
    // to OnToggleOn would then animate towards a state the button no longer has, and after a
    // deletion it would touch freed memory.
    if (emit == EMIT && !EmitWhileHeld(watch, {[&] { ButtonToggled(true, id); }, [&] { ButtonToggledOn(id); },
                                               [&] { ButtonReleased(true, id); }, [&] { ButtonReleasedOn(id); }}))
    {
        return;
    }
    OnToggleOn(emit);
}

// Mirrors ToggleOn, with the same order: mark the change, set the state, take the watch, emit,
// then animate.
void CVUToggleButtonView::ToggleOff(EMIT_SIGNALS emit)
{
    if (!IsToggledOn())
    {
        return;
    }
    m_course.Change();
    m_eToggleState = TOGGLED_OFF;
    if (!IsEnabled())
    {
        return;
    }
    const CVUCourse::Watch watch(m_course);
    const int id = GetButtonID();
    if (emit == EMIT && !EmitWhileHeld(watch, {[&] { ButtonToggled(false, id); }, [&] { ButtonToggledOff(id); },
                                               [&] { ButtonReleased(false, id); }, [&] { ButtonReleasedOff(id); }}))
    {
        return;
    }
    OnToggleOff(emit);
}

// Plays the first timeline found: Toggle-On forward, Toggle-Off in reverse, Press-Checked in
// reverse, then Press in reverse. The completion handler is connected to the event for the
// direction played, and only when emitting.
void CVUToggleButtonView::OnToggleOn(EMIT_SIGNALS emit)
{
    const bool connect = emit == EMIT;
    if (m_pToggleOnTimeline != nullptr)
    {
        if (connect)
        {
            m_pToggleOnTimeline->CompletedForwardEvent.Connect(*this, &CVUToggleButtonView::OnReleaseOnCompleted);
        }
        StartTimelineForward(m_pToggleOnTimeline, "OnToggleOn", "Toggle-On");
    }
    else if (m_pToggleOffTimeline != nullptr)
    {
        if (connect)
        {
            m_pToggleOffTimeline->CompletedReverseEvent.Connect(*this, &CVUToggleButtonView::OnReleaseOnCompleted);
        }
        StartTimelineReverse(m_pToggleOffTimeline, "OnToggleOn", "Toggle-Off");
    }
    else if (m_pPressCheckedTimeline != nullptr)
    {
        if (connect)
        {
            m_pPressCheckedTimeline->CompletedReverseEvent.Connect(*this,
                                                                   &CVUToggleButtonView::OnReleaseOnCompleted);
        }
        StartTimelineReverse(m_pPressCheckedTimeline, "OnToggleOn", "Press-Checked");
    }
    else if (m_pPressTimeline != nullptr)
    {
        if (connect)
        {
            // Both OnToggleOn and OnToggleOff can use the reverse end of Press. A handler left
            // from the last toggle must go first, or turning on could also report that turning off
            // had completed.
            m_pPressTimeline->CompletedReverseEvent.Disconnect(static_cast<CVUSignalHandler&>(*this));
            m_pPressTimeline->CompletedReverseEvent.Connect(*this, &CVUToggleButtonView::OnReleaseOnCompleted);
        }
        StartTimelineReverse(m_pPressTimeline, "OnToggleOn", "Press");
    }
    else if (connect)
    {
        // There is no timeline to wait for, so the release counts as completed at once.
        OnReleaseOnCompleted();
    }
}

// Tries Toggle-Off forward, Toggle-On in reverse, then Press in reverse. Press-Checked is not a
// fallback here, so a button with only that timeline reports completion at once.
void CVUToggleButtonView::OnToggleOff(EMIT_SIGNALS emit)
{
    const bool connect = emit == EMIT;
    if (m_pToggleOffTimeline != nullptr)
    {
        if (connect)
        {
            m_pToggleOffTimeline->CompletedForwardEvent.Connect(*this, &CVUToggleButtonView::OnReleaseOffCompleted);
        }
        StartTimelineForward(m_pToggleOffTimeline, "OnToggleOff", "Toggle-Off");
    }
    else if (m_pToggleOnTimeline != nullptr)
    {
        if (connect)
        {
            m_pToggleOnTimeline->CompletedReverseEvent.Connect(*this, &CVUToggleButtonView::OnReleaseOffCompleted);
        }
        StartTimelineReverse(m_pToggleOnTimeline, "OnToggleOff", "Toggle-On");
    }
    else if (m_pPressTimeline != nullptr)
    {
        if (connect)
        {
            m_pPressTimeline->CompletedReverseEvent.Disconnect(static_cast<CVUSignalHandler&>(*this));
            m_pPressTimeline->CompletedReverseEvent.Connect(*this, &CVUToggleButtonView::OnReleaseOffCompleted);
        }
        StartTimelineReverse(m_pPressTimeline, "OnToggleOff", "Press");
    }
    else if (connect)
    {
        OnReleaseOffCompleted();
    }
}

// Applies both states without the toggled and released signals. For example, ENABLED with
// TOGGLED_ON on a disabled, off button runs OnEnable first and then OnToggleOn. A state that
// already matches is skipped.
void CVUToggleButtonView::SetState(ENABLE_STATE enable, TOGGLE_STATE toggle)
{
    if (enable != m_eEnableState)
    {
        m_eEnableState = enable;
        if (enable == ENABLED)
        {
            OnEnable();
        }
        else
        {
            OnDisable();
        }
    }
    if (toggle != m_eToggleState)
    {
        m_course.Change();
        m_eToggleState = toggle;
        if (toggle == TOGGLED_ON)
        {
            // Called directly, not through ToggleOn, so the timeline starts even when the button
            // is disabled.
            OnToggleOn(DONT_EMIT);
        }
        else
        {
            OnToggleOff(DONT_EMIT);
        }
    }
}

void CVUToggleButtonView::OnPress()
{
    // Finishing timelines can run completion slots. This watch is asked only whether the button
    // survived, since a mere change of state is acceptable: a fresh watch is taken afterwards.
    const CVUCourse::Watch life(m_course);
    FinishAllPlayingTimelines();
    if (!life.Lives())
    {
        return;
    }
    // The press's signals follow the state as it is now.
    const CVUCourse::Watch watch(m_course);
    const int id = GetButtonID();
    if (IsToggledOn())
    {
        if (!EmitWhileHeld(watch, {[&] { ButtonPressed(true, id); }, [&] { ButtonPressedOn(id); }}))
        {
            return;
        }
        // The press is reported before its timeline starts, and its completion only when that
        // timeline ends.
        if (m_pPressCheckedTimeline != nullptr)
        {
            m_pPressCheckedTimeline->CompletedForwardEvent.Connect(*this, &CVUToggleButtonView::OnPressOnCompleted);
            StartTimelineForward(m_pPressCheckedTimeline, "OnPress", "Press-Checked");
        }
    }
    else
    {
        if (!EmitWhileHeld(watch, {[&] { ButtonPressed(false, id); }, [&] { ButtonPressedOff(id); }}))
        {
            return;
        }
        if (m_pPressTimeline != nullptr)
        {
            m_pPressTimeline->CompletedForwardEvent.Connect(*this, &CVUToggleButtonView::OnPressOffCompleted);
            StartTimelineForward(m_pPressTimeline, "OnPress", "Press");
        }
    }
}

// This is where a click changes the state. IsToggledOn is read after the timelines are finished,
// so a toggle made by a completion slot is taken into account.
void CVUToggleButtonView::OnRelease()
{
    const CVUCourse::Watch life(m_course);
    FinishAllPlayingTimelines();
    if (!life.Lives())
    {
        return;
    }
    if (IsToggledOn())
    {
        ToggleOff(EMIT);
    }
    else
    {
        ToggleOn(EMIT);
    }
}

// Returns the button to its unpressed look without changing the toggle state: Down-Up forward or,
// lacking that, the press timeline in reverse.
void CVUToggleButtonView::OnCancel()
{
    CVUAbstractTimeline* downUp = Pick(m_pDownUpTimeline, m_pDownUpCheckedTimeline);
    CVUAbstractTimeline* press = Pick(m_pPressTimeline, m_pPressCheckedTimeline);
    if (downUp != nullptr)
    {
        StartTimelineForward(downUp, "OnCancel", "Down-Up");
    }
    else if (press != nullptr)
    {
        // An earlier toggle may have left a release handler on this event. Without the disconnect,
        // a cancelled press would be reported as a completed release.
        press->CompletedReverseEvent.Disconnect(static_cast<CVUSignalHandler&>(*this));
        StartTimelineReverse(press, "OnCancel", "Press");
    }
}

// Lets one timeline serve both directions of a change. With Over-Up but no Up-Over, OnEnter plays
// Over-Up backwards; OnLeave passes the pair the other way round.
void CVUToggleButtonView::ForwardOrReverse(CVUAbstractTimeline* first, CVUAbstractTimeline* second, const char* hook)
{
    if (first != nullptr)
    {
        StartTimelineForward(first, hook, "forward");
    }
    else
    {
        StartTimelineReverse(second, hook, "reverse");
    }
}

void CVUToggleButtonView::OnEnter()
{
    ForwardOrReverse(Pick(m_pUpOverTimeline, m_pUpOverCheckedTimeline),
                     Pick(m_pOverUpTimeline, m_pOverUpCheckedTimeline), "OnEnter");
}

void CVUToggleButtonView::OnLeave()
{
    ForwardOrReverse(Pick(m_pOverUpTimeline, m_pOverUpCheckedTimeline),
                     Pick(m_pUpOverTimeline, m_pUpOverCheckedTimeline), "OnLeave");
}

void CVUToggleButtonView::OnEnable()
{
    StartTimelineReverse(Pick(m_pDisableTimeline, m_pDisableCheckedTimeline), "OnEnable", "Disable");
}

// Hover and press are ended before the Disable timeline starts. OnEnable plays that timeline in
// reverse.
void CVUToggleButtonView::OnDisable()
{
    EndHoverAndPress();
    StartTimelineForward(Pick(m_pDisableTimeline, m_pDisableCheckedTimeline), "OnDisable", "Disable");
}

// Leaves the focus timelines out, so a press or release does not cut a focus animation short.
// Entries are null for timelines that Init did not find.
void CVUToggleButtonView::FinishAllPlayingTimelines()
{
    FinishIfPlaying({m_pPressTimeline, m_pPressCheckedTimeline, m_pToggleOnTimeline, m_pToggleOffTimeline,
                     m_pDisableTimeline, m_pDisableCheckedTimeline, m_pUpOverTimeline, m_pUpOverCheckedTimeline,
                     m_pOverUpTimeline, m_pOverUpCheckedTimeline, m_pDownUpTimeline, m_pDownUpCheckedTimeline});
}

void CVUToggleButtonView::FinishAllPlayingFocusTimelines()
{
    FinishIfPlaying({GetFocusInTimeline(), m_pFocusInCheckedTimeline, GetFocusOutTimeline(), m_pFocusOutCheckedTimeline});
}

// This and the three handlers below end a timeline's run by emitting the general signal, then the
// one for the state. Nothing follows the emissions, so the result of EmitWhileHeld is not needed.
void CVUToggleButtonView::OnPressOnCompleted()
{
    const CVUCourse::Watch watch(m_course);
    const int id = GetButtonID();
    EmitWhileHeld(watch, {[&] { ButtonPressCompleted(true, id); }, [&] { ButtonPressOnCompleted(id); }});
}

void CVUToggleButtonView::OnPressOffCompleted()
{
    const CVUCourse::Watch watch(m_course);
    const int id = GetButtonID();
    EmitWhileHeld(watch, {[&] { ButtonPressCompleted(false, id); }, [&] { ButtonPressOffCompleted(id); }});
}

void CVUToggleButtonView::OnReleaseOnCompleted()
{
    const CVUCourse::Watch watch(m_course);
    const int id = GetButtonID();
    EmitWhileHeld(watch, {[&] { ButtonReleaseCompleted(true, id); }, [&] { ButtonReleaseOnCompleted(id); }});
}

void CVUToggleButtonView::OnReleaseOffCompleted()
{
    const CVUCourse::Watch watch(m_course);
    const int id = GetButtonID();
    EmitWhileHeld(watch, {[&] { ButtonReleaseCompleted(false, id); }, [&] { ButtonReleaseOffCompleted(id); }});
}
