#ifndef VUABSTRACTSTATE_H
#define VUABSTRACTSTATE_H

#include "signal/VuSignal.h"
#include "utility/VuString.h"

class CVUAbstractStatePriv;
class CVUCompoundState;
class CVUEvent;
class CVUStateMachine;

// Base of every state of a statechart. A state is added to its parent when it is
// constructed, so a chart is built top-down from its machine; the parent owns it and
// deletes it with itself. OnEntry and OnExit run on the thread that runs the
// machine's step: the "StateMachine" thread for events, the calling thread for
// CVUStateMachine::Start and for the removal of an active state. A hook or a
// directly connected slot must not delete a state of its own machine (the step
// keeps lists of the states it exits and enters), but may delete the machine.
class CVUAbstractState
{
public:
    virtual ~CVUAbstractState();

    // The parent's public object, null for a root.
    CVUCompoundState* GetParent() const;
    // The machine whose tree holds this state, null when none.
    CVUStateMachine* GetMachine() const;
    const CVUString& GetName() const;

    // Hooks of entry and exit; the event caused the step (not owned, may be null).
    virtual void OnEntry(CVUEvent* event);
    virtual void OnExit(CVUEvent* event);

    // The engine's part of this state.
    CVUAbstractStatePriv* GetPriv() const { return m_pPriv; }

    CVUSignal<> Entered;
    CVUSignal<> Exited;

protected:
    // Takes ownership of the private part and adds it to the parent (when given).
    CVUAbstractState(CVUAbstractStatePriv* priv, CVUCompoundState* parent, const CVUString& name);

private:
    CVUAbstractState(const CVUAbstractState&) = delete;
    CVUAbstractState& operator=(const CVUAbstractState&) = delete;

    CVUAbstractStatePriv* m_pPriv;
};

#endif
