/*
 * Keeps the links between a transition, its source state and its targets, and runs the hooks and
 * signals when it is taken. Targets are told of each link, so adding and removing must update both
 * sides. OnTransition runs the start and end in one call, holding the event in m_pEvent between
 * them. Temporary transitions skip the bookkeeping and have to be cleared before destruction.
 */
#include "VuTransitionPriv.h"

#include "VuAbstractStatePriv.h"
#include "VuCompoundStatePriv.h"
#include "VuStateMachinePriv.h"
#include "state/VuTransition.h"

#include <algorithm>

CVUTransitionPriv::CVUTransitionPriv() : m_pPublic(nullptr), m_pSource(nullptr), m_name("<no name>"), m_pEvent(nullptr)
{
}

CVUTransitionPriv::~CVUTransitionPriv()
{
    // Fetched up front because m_pSource is cleared before the configuration is unlocked.
    CVUStateMachinePriv* machine = m_pSource != nullptr ? m_pSource->GetMachine() : nullptr;
    if (machine != nullptr)
    {
        // The lock spans the whole detachment and is paired with the unlock at the end.
        machine->LockConfiguration();
    }
    for (size_t i = 0; i < m_targets.size(); ++i)
    {
        m_targets[i]->RemoveTransitionIn(this);
    }
    m_targets.clear();
    if (m_pSource != nullptr)
    {
        CVUCompoundStatePriv* source = m_pSource;
        UnregisterWithMachine(machine);
        // Cleared before the source is called, so this object no longer points to it while it
        // drops the transition.
        m_pSource = nullptr;
        source->RemoveTransition(this);
    }
    if (machine != nullptr)
    {
        machine->UnlockConfiguration();
    }
}

bool CVUTransitionPriv::TestEvent(CVUEvent* event)
{
    // Without a public part there is nothing to refuse the event, so the answer is true.
    return m_pPublic == nullptr || m_pPublic->TestEvent(event);
}

void CVUTransitionPriv::OnTransition(CVUEvent* event)
{
    m_pEvent = event;
    if (m_pPublic != nullptr)
    {
        m_pPublic->OnTransitionStart(event);
        m_pPublic->TransitionStarted();
    }
    OnTransitionEnd();
}

void CVUTransitionPriv::OnTransitionEnd()
{
    CVUEvent* event = m_pEvent;
    // The event is held only for the length of the transition; the local copy still serves the end
    // hook and signal.
    m_pEvent = nullptr;
    if (m_pPublic != nullptr)
    {
        m_pPublic->OnTransitionEnd(event);
        m_pPublic->TransitionEnded();
    }
}

void CVUTransitionPriv::RegisterWithMachine(CVUStateMachinePriv*)
{
}

void CVUTransitionPriv::UnregisterWithMachine(CVUStateMachinePriv*)
{
}

void CVUTransitionPriv::SetSourceState(CVUCompoundStatePriv* state)
{
    if (m_pSource != nullptr)
    {
        UnregisterWithMachine(m_pSource->GetMachine());
    }
    m_pSource = state;
    if (m_pSource != nullptr)
    {
        RegisterWithMachine(m_pSource->GetMachine());
    }
}

void CVUTransitionPriv::AddTargetState(CVUAbstractStatePriv* state)
{
    if (state == nullptr)
    {
        return;
    }
    m_targets.push_back(state);
    state->AddTransitionIn(this);
}

void CVUTransitionPriv::RemoveTargetState(CVUAbstractStatePriv* state)
{
    if (state == nullptr)
    {
        return;
    }
    // Removes every entry for the state: targets A, B, A without A leave just B.
    m_targets.erase(std::remove(m_targets.begin(), m_targets.end(), state), m_targets.end());
    state->RemoveTransitionIn(this);
}

void CVUTransitionPriv::ForgetTargetState(CVUAbstractStatePriv* state)
{
    m_targets.erase(std::remove(m_targets.begin(), m_targets.end(), state), m_targets.end());
}

void CVUTransitionPriv::SetTemporary(CVUCompoundStatePriv* source, CVUAbstractStatePriv* target)
{
    m_pSource = source;
    // Replaces the whole list with one entry. The target is not told, so a destructor run before
    // ClearTemporary would try to undo links that were never made.
    m_targets.assign(1, target);
}

void CVUTransitionPriv::ClearTemporary()
{
    m_pSource = nullptr;
    m_targets.clear();
}
