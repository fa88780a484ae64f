/*
 * Keeps a state's links to its parent, its machine and the transitions that target it, and
 * supplies the default answers for a state without children. Entry and exit run the public hook
 * first and the public notification second, checking in between that the machine survived. On
 * destruction the state leaves its parent and then tells the incoming transitions to forget it.
 */
#include "state/VuAbstractStatePriv.h"

#include "state/VuCompoundStatePriv.h"
#include "state/VuStateMachinePriv.h"
#include "state/VuTransitionPriv.h"
#include "state/VuAbstractState.h"

#include <algorithm>

CVUAbstractStatePriv::CVUAbstractStatePriv() : m_pPublic(nullptr), m_pParent(nullptr), m_pMachine(nullptr)
{
}

CVUAbstractStatePriv::~CVUAbstractStatePriv()
{
    // A parent that is deleting its own children clears this link first, so its list is not edited
    // a second time from here.
    if (m_pParent != nullptr)
    {
        m_pParent->RemoveState(this);
    }
    m_pMachine = nullptr;
    // Transitions that still target this state forget it.
    std::vector<CVUTransitionPriv*> incoming;
    // The list is emptied before the walk, so a RemoveTransitionIn call made during it cannot
    // shift the entries being visited.
    incoming.swap(m_transitionsIn);
    for (size_t i = 0; i < incoming.size(); ++i)
    {
        incoming[i]->ForgetTargetState(this);
    }
}

bool CVUAbstractStatePriv::IsInFinalState()
{
    return false;
}

bool CVUAbstractStatePriv::IsAtomic()
{
    return true;
}

bool CVUAbstractStatePriv::IsHistory()
{
    return false;
}

bool CVUAbstractStatePriv::IsFinal()
{
    return false;
}

bool CVUAbstractStatePriv::IsStandard()
{
    return false;
}

void CVUAbstractStatePriv::RegisterTransitions()
{
}

void CVUAbstractStatePriv::UnregisterTransitions()
{
}

void CVUAbstractStatePriv::AddStatesToEnter(CVUCompoundStatePriv*, StateList& statesToEnter, StateList&)
{
    statesToEnter.push_back(this);
}

void CVUAbstractStatePriv::OnEntry(CVUEvent* event)
{
    if (m_pPublic == nullptr)
    {
        return;
    }
    // With no machine there is no life flag to consult, so the notification follows the hook
    // directly.
    if (m_pMachine == nullptr)
    {
        m_pPublic->OnEntry(event);
        m_pPublic->Entered();
        return;
    }
    // The hook may delete the machine, and this state with it.
    const CVUStateMachinePriv::Life life = m_pMachine->GetLife();
    m_pPublic->OnEntry(event);
    // The flag is held in a local variable, so it can be read even when this object is gone. If it
    // is false, no member may be touched any more, not even m_pPublic.
    if (*life)
    {
        m_pPublic->Entered();
    }
}

void CVUAbstractStatePriv::OnExit(CVUEvent* event)
{
    if (m_pPublic == nullptr)
    {
        return;
    }
    if (m_pMachine == nullptr)
    {
        m_pPublic->OnExit(event);
        m_pPublic->Exited();
        return;
    }
    // Fetched before the hook for the same reason as in OnEntry: afterwards m_pMachine itself may
    // no longer be readable.
    const CVUStateMachinePriv::Life life = m_pMachine->GetLife();
    m_pPublic->OnExit(event);
    if (*life)
    {
        m_pPublic->Exited();
    }
}

CVUAbstractStatePriv::StateList CVUAbstractStatePriv::ProperAncestors(CVUCompoundStatePriv* upTo) const
{
    // For a state in C, with C in B and B in the root A, upTo = A gives C, B, and a null upTo
    // gives C, B, A.
    StateList ancestors;
    for (CVUCompoundStatePriv* state = m_pParent; state != nullptr && state != upTo; state = state->GetParent())
    {
        // Meeting a state twice means the parent links form a loop; the walk ends with each
        // ancestor listed once.
        if (std::find(ancestors.begin(), ancestors.end(), state) != ancestors.end())
        {
            break;
        }
        ancestors.push_back(state);
    }
    return ancestors;
}

bool CVUAbstractStatePriv::IsDescendantOf(const CVUAbstractStatePriv* ancestor) const
{
    if (ancestor == nullptr)
    {
        return false;
    }
    for (const CVUCompoundStatePriv* state = m_pParent; state != nullptr; state = state->GetParent())
    {
        if (state == ancestor)
        {
            return true;
        }
        if (state == this)
        {
            break;  // a loop in the tree
        }
    }
    return false;
}

std::vector<CVUAbstractState*> CVUAbstractStatePriv::PublicStates(const StateList& states)
{
    std::vector<CVUAbstractState*> result;
    result.reserve(states.size());
    for (size_t i = 0; i < states.size(); ++i)
    {
        // States without a public object are dropped, so the result can be shorter than the input
        // and positions need not match.
        if (states[i]->GetPublic() != nullptr)
        {
            result.push_back(states[i]->GetPublic());
        }
    }
    return result;
}

void CVUAbstractStatePriv::AddTransitionIn(CVUTransitionPriv* transition)
{
    // A transition is listed once however often it is added, so the destructor notifies it only
    // once.
    if (std::find(m_transitionsIn.begin(), m_transitionsIn.end(), transition) == m_transitionsIn.end())
    {
        m_transitionsIn.push_back(transition);
    }
}

void CVUAbstractStatePriv::RemoveTransitionIn(CVUTransitionPriv* transition)
{
    m_transitionsIn.erase(std::remove(m_transitionsIn.begin(), m_transitionsIn.end(), transition),
                          m_transitionsIn.end());
}
