/*
 * Connects an event transition to a handler obtained from its machine and gives it back on
 * leaving. The stored handler pointer doubles as the mark of being registered.
 */
#include "state/VuEventTransitionPriv.h"

#include "state/VuCompoundStatePriv.h"
#include "state/VuStateMachinePriv.h"

CVUEventTransitionPriv::CVUEventTransitionPriv(CVUEventTarget* target, VU_EVENT_TYPE kind)
    : m_pEventTarget(target), m_kind(kind), m_pHandler(nullptr)
{
}

CVUEventTransitionPriv::~CVUEventTransitionPriv()
{
    // The base destructor can no longer reach this override.
    CVUCompoundStatePriv* source = GetSourceState();
    if (source != nullptr)
    {
        UnregisterWithMachine(source->GetMachine());
    }
}

void CVUEventTransitionPriv::RegisterWithMachine(CVUStateMachinePriv* machine)
{
    // Without a machine or a target m_pHandler stays as it is, so a transition that never had a
    // handler has nothing to give back later.
    if (machine != nullptr && m_pEventTarget != nullptr)
    {
        m_pHandler = machine->RegisterEventTransition(this);
    }
}

void CVUEventTransitionPriv::UnregisterWithMachine(CVUStateMachinePriv* machine)
{
    if (machine != nullptr && m_pHandler != nullptr)
    {
        machine->UnregisterEventTransition(m_pEventTarget, m_pHandler);
        // With the pointer cleared, a repeated call does nothing.
        m_pHandler = nullptr;
    }
}
