#ifndef VUTRANSITION_H
#define VUTRANSITION_H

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
// machine's step (a hook or a directly connected slot).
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

    // "<no name>" until set.
    void SetName(const CVUString& name);
    const CVUString& GetName() const;

    // The base accepts every event.
    virtual bool TestEvent(CVUEvent* event);
    virtual void OnTransitionStart(CVUEvent* event);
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
