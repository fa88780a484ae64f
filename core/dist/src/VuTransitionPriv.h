#ifndef VUTRANSITIONPRIV_H
#define VUTRANSITIONPRIV_H

#include "signal/VuSignalHandler.h"
#include "utility/VuString.h"

#include <vector>

class CVUAbstractStatePriv;
class CVUCompoundStatePriv;
class CVUEvent;
class CVUStateMachinePriv;
class CVUTransition;

// The engine's part of a transition.
class CVUTransitionPriv : public CVUSignalHandler
{
public:
    typedef std::vector<CVUAbstractStatePriv*> StateList;

    CVUTransitionPriv();
    virtual ~CVUTransitionPriv();

    virtual bool TestEvent(CVUEvent* event);
    // The transition's content: start hook and signal, then its end.
    virtual void OnTransition(CVUEvent* event);
    virtual void RegisterWithMachine(CVUStateMachinePriv* machine);
    virtual void UnregisterWithMachine(CVUStateMachinePriv* machine);

    // End hook and signal.
    void OnTransitionEnd();

    CVUTransition* GetPublic() const { return m_pPublic; }
    void SetPublic(CVUTransition* transition) { m_pPublic = transition; }

    CVUCompoundStatePriv* GetSourceState() const { return m_pSource; }
    // Unregisters from the old source's machine, registers with the new one's.
    void SetSourceState(CVUCompoundStatePriv* state);
    StateList GetTargetStates() const { return m_targets; }
    const StateList& TargetStates() const { return m_targets; }
    void AddTargetState(CVUAbstractStatePriv* state);
    void RemoveTargetState(CVUAbstractStatePriv* state);
    // Forgets a target that is being destroyed, without touching it.
    void ForgetTargetState(CVUAbstractStatePriv* state);

    // A transition the engine makes for one step: source and target are set without
    // registration or bookkeeping, and must be cleared with ClearTemporary.
    void SetTemporary(CVUCompoundStatePriv* source, CVUAbstractStatePriv* target);
    void ClearTemporary();

    const CVUString& GetName() const { return m_name; }
    void SetName(const CVUString& name) { m_name = name; }

private:
    CVUTransition* m_pPublic;
    CVUCompoundStatePriv* m_pSource;
    StateList m_targets;
    CVUString m_name;
    CVUEvent* m_pEvent;
};

#endif
