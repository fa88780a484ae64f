/*
 * Ties a signal transition to the generator that its machine keeps for the signal. Registering
 * fetches that generator from the machine and then connects the public transition. Unregistering
 * gives the use back, and the destructor does the same through the source state. Register and
 * unregister calls must pair up, because the machine counts the uses of each generator.
 */
#include "state/VuSignalTransitionPriv.h"

#include "state/VuCompoundStatePriv.h"
#include "state/VuStateMachinePriv.h"
#include "logging/VuLog.h"
#include "state/VuAbstractSignalTransition.h"

CVUSignalTransitionPriv::CVUSignalTransitionPriv(CVUSignalBase* signal) : m_pSignal(signal), m_pGenerator(nullptr)
{
}

CVUSignalTransitionPriv::~CVUSignalTransitionPriv()
{
    // The base destructor can no longer reach this override.
    CVUCompoundStatePriv* source = GetSourceState();
    // A transition without a source state has no way to its machine, so there is nothing to give
    // back.
    if (source != nullptr)
    {
        UnregisterWithMachine(source->GetMachine());
    }
}

void CVUSignalTransitionPriv::RegisterWithMachine(CVUStateMachinePriv* machine)
{
    if (machine == nullptr)
    {
        VuLog(__FILE__, "virtual void CVUSignalTransitionPriv::RegisterWithMachine(CVUStateMachinePriv *)", __LINE__,
              "CVUSignalTransitionPriv::RegisterWithMachine", "Cannot register - no machine.", VU_LOG_SEVERITY_ERROR);
        return;
    }
    // Stored before Connect runs, so GetGenerator already answers with it there.
    m_pGenerator = machine->RegisterSignalTransition(this);
    CVUAbstractSignalTransition* transition = static_cast<CVUAbstractSignalTransition*>(GetPublic());
    if (transition != nullptr)
    {
        transition->Connect();
    }
}

void CVUSignalTransitionPriv::UnregisterWithMachine(CVUStateMachinePriv* machine)
{
    if (machine != nullptr)
    {
        // A null generator, as left by an earlier unregistration, is not counted by the machine,
        // so a repeated call changes nothing.
        machine->UnregisterSignalTransition(m_pSignal, m_pGenerator);
        m_pGenerator = nullptr;  // the machine may have deleted it
    }
}
