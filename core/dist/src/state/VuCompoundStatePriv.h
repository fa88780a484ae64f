#ifndef VUCOMPOUNDSTATEPRIV_H
#define VUCOMPOUNDSTATEPRIV_H

#include "state/VuAbstractStatePriv.h"

// A state with children (document order) and outgoing transitions.
class CVUCompoundStatePriv : public CVUAbstractStatePriv
{
public:
    typedef std::vector<CVUTransitionPriv*> TransitionList;

    CVUCompoundStatePriv();
    virtual ~CVUCompoundStatePriv();

    virtual bool IsInFinalState() override = 0;
    virtual bool IsAtomic() override;
    virtual void RegisterTransitions() override;
    virtual void UnregisterTransitions() override;
    virtual CVUCompoundStatePriv* AsCompound() override { return this; }

    virtual CVUAbstractStatePriv* GetErrorState();
    virtual CVUAbstractStatePriv* FindErrorState();
    virtual bool AddState(CVUAbstractStatePriv* state);
    virtual bool RemoveState(CVUAbstractStatePriv* state);
    virtual bool IsParallel();

    StateList GetStates() const { return m_states; }
    TransitionList GetTransitions() const { return m_transitions; }
    // The lists themselves, for the engine's walks.
    const StateList& States() const { return m_states; }
    const TransitionList& Transitions() const { return m_transitions; }

    bool AddTransition(CVUTransitionPriv* transition);
    bool RemoveTransition(CVUTransitionPriv* transition);

    // Gives the state and its descendants the machine (none: null): the
    // transitions below leave the previous machine's registries, join the new
    // one's, and their timelines are placed again.
    static void MoveSubtreeToMachine(CVUAbstractStatePriv* root, CVUStateMachinePriv* machine);

protected:
    // Takes the children and outgoing transitions down as the destructor does: active
    // children leave the configuration (unless this is the machine), every public
    // child and transition is deleted.
    void DestroyChildrenAndTransitions();

private:
    StateList m_states;
    TransitionList m_transitions;
};

#endif
