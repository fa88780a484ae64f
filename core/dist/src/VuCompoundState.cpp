/*
 * Lets a state hold child states and outgoing transitions. The lists live in the private object;
 * this class checks arguments, keeps a transition's source state consistent with its holder, and
 * translates private entries to public ones.
 */
#include "state/VuCompoundState.h"

#include "VuCompoundStatePriv.h"
#include "VuTransitionPriv.h"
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
    // The downcast holds because the constructor accepts nothing but a CVUCompoundStatePriv.
    return static_cast<CVUCompoundStatePriv*>(GetPriv());
}

std::vector<CVUAbstractState*> CVUCompoundState::GetStates() const
{
    return CVUAbstractStatePriv::PublicStates(GetCompoundPriv()->States());
}

// A transition that already starts from another state is refused without a log line and must be
// removed there first. One without a source is given this state before it is added.
bool CVUCompoundState::AddTransition(CVUTransition* transition)
{
    if (transition == nullptr)
    {
        VuLog(__FILE__, __PRETTY_FUNCTION__, __LINE__, "CVUState::AddTransition", "Transition is null.",
              VU_LOG_SEVERITY_ERROR);
        return false;
    }
    CVUCompoundStatePriv* source = transition->GetPriv()->GetSourceState();
    if (source != nullptr && source != GetCompoundPriv())
    {
        return false;
    }
    if (source == nullptr)
    {
        transition->SetSourceState(this);
    }
    return GetCompoundPriv()->AddTransition(transition->GetPriv());
}

// Only the state that is the transition's source can remove it; a transition with no source is
// refused too.
bool CVUCompoundState::RemoveTransition(CVUTransition* transition)
{
    if (transition == nullptr)
    {
        VuLog(__FILE__, __PRETTY_FUNCTION__, __LINE__, "CVUState::RemoveTransition", "Transition is null.",
              VU_LOG_SEVERITY_ERROR);
        return false;
    }
    if (transition->GetPriv()->GetSourceState() != GetCompoundPriv())
    {
        VuLog(__FILE__, __PRETTY_FUNCTION__, __LINE__, "CVUState::RemoveTransition",
              "Transition does not belong to this state.", VU_LOG_SEVERITY_ERROR);
        return false;
    }
    return GetCompoundPriv()->RemoveTransition(transition->GetPriv());
}

std::vector<CVUTransition*> CVUCompoundState::GetTransitions() const
{
    const CVUCompoundStatePriv::TransitionList& list = GetCompoundPriv()->Transitions();
    std::vector<CVUTransition*> transitions;
    transitions.reserve(list.size());
    for (size_t i = 0; i < list.size(); ++i)
    {
        // Private entries without a public object are skipped, so the result can be shorter than
        // the private list.
        if (list[i]->GetPublic() != nullptr)
        {
            transitions.push_back(list[i]->GetPublic());
        }
    }
    return transitions;
}
