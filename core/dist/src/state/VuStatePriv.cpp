/*
 * Keeps the initial, error and history links of a standard state and uses them to answer what is
 * entered, where errors lead and whether parallel regions are done. Entry runs down the initial
 * states, filling two lists shared by the whole recursion. Setters accept only a direct child, and
 * removing a child first clears the links to it.
 */
#include "state/VuStatePriv.h"

#include "state/VuHistoryStatePriv.h"
#include "state/VuStateMachinePriv.h"

#include <algorithm>

CVUStatePriv::CVUStatePriv() : m_pInitialState(nullptr), m_pErrorState(nullptr)
{
}

CVUStatePriv::~CVUStatePriv()
{
    // The history states are children: they go with the other children.
    m_histories.clear();
    m_pInitialState = nullptr;
    m_pErrorState = nullptr;
}

bool CVUStatePriv::IsInFinalState()
{
    const StateList& children = States();
    // One child is not enough, but a history counts here: one region plus one history passes, and
    // then only the region is judged.
    if (children.size() < 2)
    {
        return false;
    }
    CVUStateMachinePriv* machine = GetMachine();
    if (machine == nullptr)
    {
        return false;
    }
    // Every region (child that is not a history) has reached an active final child.
    for (size_t i = 0; i < children.size(); ++i)
    {
        CVUAbstractStatePriv* child = children[i];
        if (child->IsHistory())
        {
            continue;
        }
        CVUCompoundStatePriv* region = child->AsCompound();
        // A child that is not a compound can hold no final state, so the whole state is not done.
        if (region == nullptr)
        {
            return false;
        }
        bool done = false;
        const StateList& grandchildren = region->States();
        for (size_t j = 0; j < grandchildren.size() && !done; ++j)
        {
            // Being final is not enough: the state must also be in the machine's configuration.
            // The loop ends at the first match.
            done = grandchildren[j]->IsFinal() && machine->IsActiveState(grandchildren[j]);
        }
        if (!done)
        {
            return false;
        }
    }
    return true;
}

bool CVUStatePriv::IsStandard()
{
    return true;
}

void CVUStatePriv::AddStatesToEnter(CVUCompoundStatePriv*, StateList& statesToEnter, StateList& statesForDefaultEntry)
{
    // Added before its descendants, so parents come first. With A starting in B and B in a leaf C,
    // the lists become A, B, C and A, B.
    statesToEnter.push_back(this);
    if (States().empty())
    {
        return;
    }
    statesForDefaultEntry.push_back(this);
    if (m_pInitialState != nullptr)
    {
        m_pInitialState->AddStatesToEnter(this, statesToEnter, statesForDefaultEntry);
        return;
    }
    CVUStateMachinePriv* machine = GetMachine();
    if (machine != nullptr)
    {
        machine->OnError(VU_STATEMACHINE_ERROR_NO_INITIAL_STATE, this);
    }
    // The lists are shared with the callers, so this also drops ancestors already added: no
    // half-built path is entered.
    statesToEnter.clear();
    statesForDefaultEntry.clear();
}

CVUAbstractStatePriv* CVUStatePriv::GetErrorState()
{
    return m_pErrorState;
}

CVUAbstractStatePriv* CVUStatePriv::FindErrorState()
{
    if (m_pErrorState != nullptr)
    {
        return m_pErrorState;
    }
    // The nearest ancestor with an error state wins, as the loop climbs one parent at a time.
    for (CVUCompoundStatePriv* ancestor = GetParent(); ancestor != nullptr; ancestor = ancestor->GetParent())
    {
        CVUAbstractStatePriv* errorState = ancestor->GetErrorState();
        if (errorState != nullptr)
        {
            return errorState;
        }
    }
    return nullptr;
}

bool CVUStatePriv::RemoveState(CVUAbstractStatePriv* state)
{
    if (m_pInitialState == state)
    {
        m_pInitialState = nullptr;
    }
    if (m_pErrorState == state)
    {
        m_pErrorState = nullptr;
    }
    for (size_t i = 0; i < m_histories.size(); ++i)
    {
        if (m_histories[i]->GetDefaultState() == state)
        {
            // A history may name any state as default, so each one is checked.
            m_histories[i]->ClearDefaultState();
        }
    }
    return CVUCompoundStatePriv::RemoveState(state);
}

bool CVUStatePriv::SetInitialState(CVUAbstractStatePriv* state)
{
    // Null is refused and leaves the old link in place; removing the child is what resets it.
    if (state == nullptr || state->GetParent() != this)
    {
        return false;
    }
    m_pInitialState = state;
    return true;
}

bool CVUStatePriv::SetErrorState(CVUAbstractStatePriv* state)
{
    if (state == nullptr || state->GetParent() != this)
    {
        return false;
    }
    m_pErrorState = state;
    return true;
}

void CVUStatePriv::AddHistoryState(CVUHistoryStatePriv* history)
{
    m_histories.push_back(history);
}

bool CVUStatePriv::RemoveHistoryState(CVUHistoryStatePriv* history)
{
    const size_t before = m_histories.size();
    m_histories.erase(std::remove(m_histories.begin(), m_histories.end(), history), m_histories.end());
    // The erase takes out duplicates too; a smaller size tells that the history was listed.
    return m_histories.size() < before;
}

int CVUStatePriv::IndexOfDescendant(const CVUAbstractStatePriv* state)
{
    const StateList& children = States();
    for (size_t i = 0; i < children.size(); ++i)
    {
        CVUAbstractStatePriv* child = children[i];
        // With children A and B, a state deep inside B gives 1. Null matches no child and ends in
        // -1.
        if (child == state || (!child->IsAtomic() && state != nullptr && state->IsDescendantOf(child)))
        {
            return static_cast<int>(i);
        }
    }
    return -1;
}
