/*
 * Marks an event as a state machine signal and keeps the signal pointer without deleting it.
 */
#include "event/VuStateMachineAbstractSignalEvent.h"

CVUStateMachineAbstractSignalEvent::CVUStateMachineAbstractSignalEvent(CVUSignalBase* signal)
    : CVUEvent(VU_STATEMACHINE_SIGNAL), m_pSignal(signal)
{
}

CVUStateMachineAbstractSignalEvent::~CVUStateMachineAbstractSignalEvent()
{
}
