/*
 * Turns a call of slot0 into a high-priority event in the machine's queue, so the signal's
 * transitions are tested on the machine's thread.
 */
#include "state/VuSignalEventGenerator.h"

#include "event/VuStateMachineSignalEvent.h"
#include "state/VuStateMachine.h"

CVUSignalEventGenerator::CVUSignalEventGenerator(CVUSignalBase* signal, CVUStateMachine* machine)
    : m_pSignal(signal), m_pMachine(machine)
{
}

CVUSignalEventGenerator::~CVUSignalEventGenerator()
{
}

void CVUSignalEventGenerator::slot0()
{
    // PostEvent takes ownership of the new event and deletes it when it cannot be queued.
    m_pMachine->PostEvent(new CVUStateMachineSignalEvent<>(m_pSignal), VU_STATEMACHINE_PRIORITY_HIGH);
}
