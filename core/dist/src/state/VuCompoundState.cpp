/*
 * Offers the public operations of a state that has children and outgoing transitions, and turns
 * the private lists into lists of public objects. Adding a transition settles its source before
 * listing it, and removing one requires this state to be its source.
 */
#include "state/VuCompoundState.h"

#include "state/VuCompoundStatePriv.h"
#include "state/VuTransitionPriv.h"
#include "logging/VuLog.h"
#include "state/VuTransition.h"

CVUCompoundState::CVUCompoundState(CVUCompoundStatePriv* priv, CVUCompoundState* parent, const CVUString& name)
    : CVUAbstractState(priv, parent, name)
{
}

CVUCompoundState::~CVUCompoundState()
{
}

CVUCompoundStatePriv* CVUCompoundState::GetCompoundPriv() const
{
    // The constructor takes only a CVUCompoundStatePriv, which is what makes this downcast valid.
    return static_cast<CVUCompoundStatePriv*>(GetPriv());
}

std::vector<CVUAbstractState*> CVUCompoundState::GetStates() const
{
    return CVUAbstractStatePriv::PublicStates(GetCompoundPriv()->States());
}

bool CVUCompoundState::AddTransition(CVUTransition* transition)
{
    if (transition == nullptr)
    {
        VU_LOG("CVUState::AddTransition", VU_LOG_SEVERITY_ERROR, "Transition is null.");
        return false;
    }
    CVUCompoundStatePriv* source = transition->GetPriv()->GetSourceState();
    // A transition that already belongs to another state is refused, not moved; it has to be
    // removed there first.
    if (source != nullptr && source != GetCompoundPriv())
    {
        return false;
    }
    if (source == nullptr)
    {
        transition->SetSourceState(this);
    }
    // The private list refuses duplicates, so the result is false when the transition is already
    // in it.
    return GetCompoundPriv()->AddTransition(transition->GetPriv());
}

bool CVUCompoundState::RemoveTransition(CVUTransition* transition)
{
    if (transition == nullptr)
    {
        VU_LOG("CVUState::RemoveTransition", VU_LOG_SEVERITY_ERROR, "Transition is null.");
        return false;
    }
    if (transition->GetPriv()->GetSourceState() != GetCompoundPriv())
    {
        VU_LOG("CVUState::RemoveTransition", VU_LOG_SEVERITY_ERROR, "Transition does not belong to this state.");
        return false;
    }
    // This also clears the transition's source, so it can be added to another state afterwards.
    return GetCompoundPriv()->RemoveTransition(transition->GetPriv());
}

std::vector<CVUTransition*> CVUCompoundState::GetTransitions() const
{
    const CVUCompoundStatePriv::TransitionList& list = GetCompoundPriv()->Transitions();
    std::vector<CVUTransition*> transitions;
    transitions.reserve(list.size());
    for (size_t i = 0; i < list.size(); ++i)
    {
        // Transitions without a public object cannot be shown to the caller and are skipped.
        if (list[i]->GetPublic() != nullptr)
        {
            transitions.push_back(list[i]->GetPublic());
        }
    }
    return transitions;
}
