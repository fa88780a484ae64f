#ifndef VUCOMPOUNDSTATE_H
#define VUCOMPOUNDSTATE_H

#include "state/VuAbstractState.h"

#include <vector>

class CVUCompoundStatePriv;
class CVUTransition;

// A state with child states and outgoing transitions, both owned.
class CVUCompoundState : public CVUAbstractState
{
public:
    virtual ~CVUCompoundState();

    // The children's public objects in document order.
    std::vector<CVUAbstractState*> GetStates() const;
    // Makes this state the transition's source when it has none; false for null, for
    // a transition of another state and for one already listed.
    bool AddTransition(CVUTransition* transition);
    // Clears the transition's source; false for null and for another state's transition.
    bool RemoveTransition(CVUTransition* transition);
    std::vector<CVUTransition*> GetTransitions() const;

    CVUCompoundStatePriv* GetCompoundPriv() const;

    // Emitted by the engine when the state is done.
    CVUSignal<> Finished;

protected:
    CVUCompoundState(CVUCompoundStatePriv* priv, CVUCompoundState* parent, const CVUString& name);
};

#endif
