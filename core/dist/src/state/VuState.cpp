/*
 * Offers the initial and error state of a compound state to callers in terms of public objects.
 * The setters pass the private object of the given state down to CVUStatePriv, which decides
 * whether it is accepted, and the getters map the stored private object back to its public one.
 */
#include "state/VuState.h"

#include "state/VuStatePriv.h"
#include "logging/VuLog.h"

CVUState::CVUState(CVUCompoundState* parent, const CVUString& name) : CVUCompoundState(new CVUStatePriv(), parent, name)
{
}

// Lets a derived class bring its own private object, as CVUStateMachine does with a
// CVUStateMachinePriv. The name stays empty.
CVUState::CVUState(CVUStatePriv* priv, CVUCompoundState* parent) : CVUCompoundState(priv, parent, CVUString())
{
}

CVUState::~CVUState()
{
}

CVUStatePriv* CVUState::GetStatePriv() const
{
    // The cast relies on both constructors passing on a CVUStatePriv or a class derived from it.
    return static_cast<CVUStatePriv*>(GetPriv());
}

bool CVUState::SetInitialState(CVUAbstractState* state)
{
    // The null test comes first, so GetPriv is not called on a null state. A null state is logged
    // like a foreign one.
    if (state == nullptr || !GetStatePriv()->SetInitialState(state->GetPriv()))
    {
        VU_LOG("CVUState::SetInitialState", VU_LOG_SEVERITY_ERROR, "This state is not a child.");
        return false;
    }
    return true;
}

CVUAbstractState* CVUState::GetInitialState() const
{
    CVUAbstractStatePriv* state = GetStatePriv()->GetInitialState();
    return state != nullptr ? state->GetPublic() : nullptr;
}

bool CVUState::SetErrorState(CVUAbstractState* state)
{
    if (state == nullptr || !GetStatePriv()->SetErrorState(state->GetPriv()))
    {
        VU_LOG("CVUState::SetErrorState", VU_LOG_SEVERITY_ERROR, "This state is not a child.");
        return false;
    }
    return true;
}

CVUAbstractState* CVUState::GetErrorState() const
{
    CVUAbstractStatePriv* state = GetStatePriv()->GetErrorState();
    return state != nullptr ? state->GetPublic() : nullptr;
}
