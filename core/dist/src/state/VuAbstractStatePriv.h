#ifndef VUABSTRACTSTATEPRIV_H
#define VUABSTRACTSTATEPRIV_H

#include "utility/VuString.h"

#include <vector>

class CVUAbstractState;
class CVUCompoundStatePriv;
class CVUEvent;
class CVUStateMachinePriv;
class CVUTransitionPriv;

// The engine's part of a state: its place in the tree and its kind. New kinds of
// state (final, parallel) are private subclasses that answer the kind queries.
class CVUAbstractStatePriv
{
public:
    typedef std::vector<CVUAbstractStatePriv*> StateList;

    CVUAbstractStatePriv();
    virtual ~CVUAbstractStatePriv();

    virtual bool IsInFinalState();
    virtual bool IsAtomic();
    virtual bool IsHistory();
    virtual bool IsFinal();
    virtual bool IsStandard();
    virtual void RegisterTransitions();
    virtual void UnregisterTransitions();
    // Appends this state and the states entered with it by default.
    virtual void AddStatesToEnter(CVUCompoundStatePriv* domain, StateList& statesToEnter,
                                  StateList& statesForDefaultEntry);
    // The public hook, then the public signal; nothing for a state without public object.
    virtual void OnEntry(CVUEvent* event);
    virtual void OnExit(CVUEvent* event);

    // This state as a compound state, null when it is not one.
    virtual CVUCompoundStatePriv* AsCompound() { return nullptr; }
    // The transition that placed this state as its intermediate state; null for every
    // other state.
    virtual CVUTransitionPriv* GetPlacingTransition() { return nullptr; }

    CVUAbstractState* GetPublic() const { return m_pPublic; }
    void SetPublic(CVUAbstractState* state) { m_pPublic = state; }
    CVUCompoundStatePriv* GetParent() const { return m_pParent; }
    void SetParent(CVUCompoundStatePriv* parent) { m_pParent = parent; }
    CVUStateMachinePriv* GetMachine() const { return m_pMachine; }
    void SetMachine(CVUStateMachinePriv* machine) { m_pMachine = machine; }
    const CVUString& GetName() const { return m_name; }
    void SetName(const CVUString& name) { m_name = name; }

    // Ancestors nearest first, stopping before upTo (null: up to the root).
    StateList ProperAncestors(CVUCompoundStatePriv* upTo) const;
    // True when the ancestor is a proper ancestor; false for null.
    bool IsDescendantOf(const CVUAbstractStatePriv* ancestor) const;

    // The public objects of the states that have one, in order.
    static std::vector<CVUAbstractState*> PublicStates(const StateList& states);

    void AddTransitionIn(CVUTransitionPriv* transition);
    void RemoveTransitionIn(CVUTransitionPriv* transition);

private:
    CVUAbstractStatePriv(const CVUAbstractStatePriv&) = delete;
    CVUAbstractStatePriv& operator=(const CVUAbstractStatePriv&) = delete;

    CVUAbstractState* m_pPublic;
    CVUCompoundStatePriv* m_pParent;
    CVUStateMachinePriv* m_pMachine;
    CVUString m_name;
    std::vector<CVUTransitionPriv*> m_transitionsIn;
};

#endif
