#ifndef VUHISTORYSTATEPRIV_H
#define VUHISTORYSTATEPRIV_H

#include "state/VuAbstractStatePriv.h"
#include "state/VuStateMachineTypes.h"

// What a history state remembers, and how it expands into states to enter.
class CVUHistoryStatePriv : public CVUAbstractStatePriv
{
public:
    explicit CVUHistoryStatePriv(VU_STATEMACHINE_HISTORY_TYPE_ENUM type);
    virtual ~CVUHistoryStatePriv();

    virtual bool IsInFinalState() override;
    virtual bool IsHistory() override;
    virtual void AddStatesToEnter(CVUCompoundStatePriv* domain, StateList& statesToEnter,
                                  StateList& statesForDefaultEntry) override;

    bool SetDefaultState(CVUAbstractStatePriv* state);
    CVUAbstractStatePriv* GetDefaultState() const { return m_pDefaultState; }
    // Forgets the default without a check (its state left the tree).
    void ClearDefaultState() { m_pDefaultState = nullptr; }
    VU_STATEMACHINE_HISTORY_TYPE_ENUM GetType() const { return m_type; }

    // Remembered states: appended at the parent's exit, emptied when consumed or
    // when the parent is entered.
    void AddToConfiguration(CVUAbstractStatePriv* state) { m_remembered.push_back(state); }
    void ClearConfiguration() { m_remembered.clear(); }
    const StateList& GetConfiguration() const { return m_remembered; }
    // Forgets the state and its descendants.
    void Forget(const CVUAbstractStatePriv* state);

private:
    CVUAbstractStatePriv* m_pDefaultState;
    VU_STATEMACHINE_HISTORY_TYPE_ENUM m_type;
    StateList m_remembered;
};

#endif
