#ifndef VUSTATE_H
#define VUSTATE_H

#include "state/VuCompoundState.h"

class CVUStatePriv;

// The standard state: a compound state with an initial state, an error state and
// history states. Its initial and error states must be direct children.
class CVUState : public CVUCompoundState
{
public:
    CVUState(CVUCompoundState* parent, const CVUString& name);
    virtual ~CVUState();

    // False (with an error line) when the state is not a direct child.
    bool SetInitialState(CVUAbstractState* state);
    CVUAbstractState* GetInitialState() const;
    bool SetErrorState(CVUAbstractState* state);
    CVUAbstractState* GetErrorState() const;

    CVUStatePriv* GetStatePriv() const;

protected:
    // For kinds of state made by a private subclass; the name is empty.
    CVUState(CVUStatePriv* priv, CVUCompoundState* parent);
};

#endif
