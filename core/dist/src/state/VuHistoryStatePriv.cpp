/*
 * Expands a history state into the states to enter: the remembered ones if there are any,
 * otherwise the default, otherwise an error reported to the machine. Remembered states are used up
 * by one expansion. Both the remembered list and the default are plain pointers, so Forget must be
 * called for states that leave the tree.
 */
#include "state/VuHistoryStatePriv.h"

#include "state/VuStateMachinePriv.h"
#include "state/VuStatePriv.h"
#include "logging/VuLog.h"

#include <algorithm>

CVUHistoryStatePriv::CVUHistoryStatePriv(VU_STATEMACHINE_HISTORY_TYPE_ENUM type)
    : m_pDefaultState(nullptr), m_type(type)
{
}

CVUHistoryStatePriv::~CVUHistoryStatePriv()
{
    CVUCompoundStatePriv* parent = GetParent();
    // The IsStandard check protects the downcast. This has to happen before the base destructor
    // runs, because that clears the parent link.
    if (parent != nullptr && parent->IsStandard())
    {
        static_cast<CVUStatePriv*>(parent)->RemoveHistoryState(this);
    }
    m_remembered.clear();
}

bool CVUHistoryStatePriv::IsInFinalState()
{
    return false;
}

bool CVUHistoryStatePriv::IsHistory()
{
    return true;
}

void CVUHistoryStatePriv::AddStatesToEnter(CVUCompoundStatePriv* domain, StateList& statesToEnter,
                                           StateList& statesForDefaultEntry)
{
    CVUCompoundStatePriv* parent = GetParent();
    if (parent == nullptr)
    {
        return;  // a detached history is never entered
    }
    if (!m_remembered.empty())
    {
        StateList remembered;
        // The swap empties the memory before anything is expanded, so the next entry without a new
        // exit falls back to the default.
        remembered.swap(m_remembered);
        for (size_t i = 0; i < remembered.size(); ++i)
        {
            CVUAbstractStatePriv* state = remembered[i];
            state->AddStatesToEnter(domain, statesToEnter, statesForDefaultEntry);
            // Adds the levels between the remembered state and this history's parent, but not that
            // parent. With parent P, its child A and a remembered leaf B inside A, the result is
            // B, then A.
            for (CVUCompoundStatePriv* ancestor = state->GetParent(); ancestor != nullptr && ancestor != parent;
                 ancestor = ancestor->GetParent())
            {
                // Remembered states can share ancestors, as in parallel regions; each ancestor is
                // added once.
                if (std::find(statesToEnter.begin(), statesToEnter.end(), ancestor) == statesToEnter.end())
                {
                    statesToEnter.push_back(ancestor);
                }
            }
        }
        return;
    }
    if (m_pDefaultState != nullptr)
    {
        // The default was accepted only because it has the same parent as this history, so there
        // are no levels in between to add.
        m_pDefaultState->AddStatesToEnter(domain, statesToEnter, statesForDefaultEntry);
        return;
    }
    CVUStateMachinePriv* machine = GetMachine();
    if (machine != nullptr)
    {
        machine->OnError(VU_STATEMACHINE_ERROR_NO_HISTORY_DEFAULT, this);
    }
}

bool CVUHistoryStatePriv::SetDefaultState(CVUAbstractStatePriv* state)
{
    // A detached history refuses any default. Without the check on its own parent, two null
    // parents would compare as equal.
    if (state == nullptr || GetParent() == nullptr || state->GetParent() != GetParent())
    {
        VuLog(__FILE__, "bool CVUHistoryStatePriv::SetDefaultState(CVUAbstractStatePriv *)", __LINE__,
              "CVUHistoryStatePriv::SetDefaultState", "States do not have the same parent.", VU_LOG_SEVERITY_ERROR);
        return false;
    }
    m_pDefaultState = state;
    return true;
}

void CVUHistoryStatePriv::Forget(const CVUAbstractStatePriv* state)
{
    for (size_t i = 0; i < m_remembered.size();)
    {
        // The index moves on only when nothing is erased, because erasing shifts the next entry
        // into its place. With X, Y, Z and X forgotten, Y is tested next, again at index 0.
        if (m_remembered[i] == state || m_remembered[i]->IsDescendantOf(state))
        {
            m_remembered.erase(m_remembered.begin() + i);
        }
        else
        {
            ++i;
        }
    }
    // The default is also dropped when it lies below the forgotten state. An expansion with
    // nothing remembered then reports the error until a new default is set.
    if (m_pDefaultState != nullptr && (m_pDefaultState == state || m_pDefaultState->IsDescendantOf(state)))
    {
        m_pDefaultState = nullptr;
    }
}
