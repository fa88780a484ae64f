#ifndef VUTRANSITION_H
#define VUTRANSITION_H

#include "animation/VuAbstractTimeline.h"
#include "signal/VuSignal.h"
#include "utility/VuString.h"

#include <vector>

class CVUAbstractState;
class CVUCompoundState;
class CVUEvent;
class CVUTransitionPriv;

// A transition from one source state to target states. The engine asks TestEvent
// whether an event enables it and, when it is taken, runs its content between the
// exit and the entry: OnTransitionStart, TransitionStarted, OnTransitionEnd and
// TransitionEnded, on the thread that runs the machine's step. The source owns the
// transition. A transition of a machine must not be destroyed from inside that
// machine's step (a hook or a directly connected slot): the step keeps the list of
// the transitions it takes and would go on with the destroyed one. Deleting the
// whole machine there is allowed (see CVUStateMachine).
//
// A transition may play a timeline between leaving its source and entering its
// targets. While it plays, the machine rests in a hidden intermediate state (never
// listed by GetStates or GetConfiguration); when the timeline pauses or completes in
// the chosen direction the machine enters the targets. The timeline is started on
// the UI thread at its next event pass (where the frame clock advances it); without
// a UI thread it starts on the machine's thread. OnTransitionEnd then runs when the
// timeline has ended, on the thread that created the transition (queued to it unless
// that is the machine's thread), and receives null: the event that started the
// transition is long gone by then. The timeline is the application's and must
// outlive the transition that plays it.
class CVUTransition
{
public:
    // Either may be null; a source adds the transition to its outgoing transitions.
    CVUTransition(CVUCompoundState* source, CVUAbstractState* target);
    virtual ~CVUTransition();

    CVUCompoundState* GetSourceState() const;
    // Changes only the source (and the registration with its machine); the states'
    // transition lists are changed by CVUCompoundState::AddTransition and RemoveTransition.
    void SetSourceState(CVUCompoundState* state);

    std::vector<CVUAbstractState*> GetTargetStates() const;
    // Both ignore null.
    void AddTargetState(CVUAbstractState* state);
    void RemoveTargetState(CVUAbstractState* state);

    // The timeline to play in the given direction (the current one when not given);
    // null or RemoveTimeline plays none. Placed once the source is in a machine.
    void SetTimeline(CVUAbstractTimeline* timeline);
    void SetTimeline(CVUAbstractTimeline* timeline, CVUAbstractTimeline::DIRECTION direction);
    void RemoveTimeline();
    CVUAbstractTimeline* GetTimeline() const;
    void SetTimelineDirection(CVUAbstractTimeline::DIRECTION direction);
    CVUAbstractTimeline::DIRECTION GetTimelineDirection() const;
    // The timeline's total time in milliseconds, 0 without a timeline.
    VU_UINT64 GetDuration() const;

    // "<no name>" until set.
    void SetName(const CVUString& name);
    const CVUString& GetName() const;

    // The base accepts every event.
    virtual bool TestEvent(CVUEvent* event);
    virtual void OnTransitionStart(CVUEvent* event);
    // Null after a timeline has played.
    virtual void OnTransitionEnd(CVUEvent* event);

    CVUTransitionPriv* GetPriv() const { return m_pPriv; }

    CVUSignal<> TransitionStarted;
    CVUSignal<> TransitionEnded;

protected:
    CVUTransition(CVUTransitionPriv* priv, CVUCompoundState* source, CVUAbstractState* target);

private:
    CVUTransition(const CVUTransition&) = delete;
    CVUTransition& operator=(const CVUTransition&) = delete;

    void Construct(CVUCompoundState* source, CVUAbstractState* target);

    CVUTransitionPriv* m_pPriv;
};

#endif
