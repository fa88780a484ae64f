#ifndef VUHISTORYSTATE_H
#define VUHISTORYSTATE_H

#include "state/VuAbstractState.h"
#include "state/VuStateMachineTypes.h"

class CVUState;

// A pseudo-state inside a standard state: a transition to it returns to the
// sub-states its parent had when the parent was last exited, else to its default
// state. The parent is required: a history state built without one is reported and
// stays detached, never entered.
class CVUHistoryState : public CVUAbstractState
{
public:
    // A shallow history.
    CVUHistoryState(CVUState* parent, const CVUString& name);
    CVUHistoryState(VU_STATEMACHINE_HISTORY_TYPE_ENUM type, CVUState* parent, const CVUString& name);
    virtual ~CVUHistoryState();

    // The default must be a sibling; false (with an error line) otherwise.
    bool SetDefaultState(CVUAbstractState* state);
    CVUAbstractState* GetDefaultState() const;
    VU_STATEMACHINE_HISTORY_TYPE_ENUM GetType() const;
};

#endif
