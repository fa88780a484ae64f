/*
 * Declares a compound state that adds to its children a default entry, an error target and a list
 * of histories. The overrides let the machine ask for these through the base types, and the
 * removal override keeps the links in step with the child list.
 */
#ifndef VUSTATEPRIV_H
#define VUSTATEPRIV_H

#include "state/VuCompoundStatePriv.h"

class CVUHistoryStatePriv;

// The standard state: initial state, error state and history states.
class CVUStatePriv : public CVUCompoundStatePriv
{
public:
    typedef std::vector<CVUHistoryStatePriv*> HistoryList;

    CVUStatePriv();
    virtual ~CVUStatePriv();

    virtual bool IsInFinalState() override;
    virtual bool IsStandard() override;
    virtual void AddStatesToEnter(CVUCompoundStatePriv* domain, StateList& statesToEnter,
                                  StateList& statesForDefaultEntry) override;
    virtual CVUAbstractStatePriv* GetErrorState() override;
    virtual CVUAbstractStatePriv* FindErrorState() override;
    virtual bool RemoveState(CVUAbstractStatePriv* state) override;

    bool SetInitialState(CVUAbstractStatePriv* state);
    CVUAbstractStatePriv* GetInitialState() const { return m_pInitialState; }
    bool SetErrorState(CVUAbstractStatePriv* state);

    void AddHistoryState(CVUHistoryStatePriv* history);
    bool RemoveHistoryState(CVUHistoryStatePriv* history);
    // Returns a copy, which stays usable while histories are added or removed; the reference below
    // follows such edits, which can invalidate its iterators.
    HistoryList GetHistoryStates() const { return m_histories; }
    const HistoryList& HistoryStates() const { return m_histories; }

    // Position in the child list of the child that is or holds the state; -1 when none.
    int IndexOfDescendant(const CVUAbstractStatePriv* state);

private:
    // Null or a direct child; not deleted through this pointer.
    CVUAbstractStatePriv* m_pInitialState;
    CVUAbstractStatePriv* m_pErrorState;
    HistoryList m_histories;
};

#endif
