/*
 * Public face of the state machine: calls go straight to the CVUStateMachinePriv created in the
 * constructor. Destruction has an order to keep, since the shared event thread must let go of the
 * machine while its public part is still whole. PrintConfiguration works on a copy of the active
 * states and logs the named ones.
 */
#include "state/VuStateMachine.h"

#include "state/VuStateMachinePriv.h"
#include "logging/VuLog.h"

CVUStateMachine::CVUStateMachine(CVUState* parent) : CVUState(new CVUStateMachinePriv(), parent)
{
}

CVUStateMachine::~CVUStateMachine()
{
    // The shared thread lets go of the machine before any of it is destroyed.
    GetMachinePriv()->DetachFromSharedThread();
}

CVUStateMachinePriv* CVUStateMachine::GetMachinePriv() const
{
    // Valid because the constructor passes a CVUStateMachinePriv to the base.
    return static_cast<CVUStateMachinePriv*>(GetStatePriv());
}

bool CVUStateMachine::Start()
{
    return GetMachinePriv()->Start();
}

bool CVUStateMachine::Stop()
{
    return GetMachinePriv()->Stop();
}

bool CVUStateMachine::IsRunning() const
{
    return GetMachinePriv()->IsRunning();
}

VU_STATEMACHINE_ERROR_ENUM CVUStateMachine::GetError() const
{
    return GetMachinePriv()->GetError();
}

void CVUStateMachine::ClearError()
{
    GetMachinePriv()->ClearError();
}

// The event belongs to the machine from here on, even when it is not queued, so the caller must
// not use it again.
void CVUStateMachine::PostEvent(CVUEvent* event, VU_STATEMACHINE_PRIORITY_ENUM priority)
{
    GetMachinePriv()->PostEvent(event, priority);
}

std::vector<CVUAbstractState*> CVUStateMachine::GetConfiguration() const
{
    return GetMachinePriv()->GetConfiguration();
}

void CVUStateMachine::PrintConfiguration() const
{
    VU_LOG("CVUStateMachine::PrintConfiguration", VU_LOG_SEVERITY_DEBUG, "Print StateMachine");
    // Must not run on a thread that holds the configuration lock, as a hook called from a step
    // does: GetConfiguration aborts there.
    std::vector<CVUAbstractState*> states = GetConfiguration();
    for (size_t i = 0; i < states.size(); ++i)
    {
        if (states[i]->GetName().IsNotEmpty())
        {
            VU_LOG("CVUStateMachine::PrintConfiguration", VU_LOG_SEVERITY_DEBUG, "%s", states[i]->GetName().GetData());
        }
    }
}
