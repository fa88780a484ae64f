/*
 * Wraps an event for a state machine and owns it: the wrapped event is deleted here, the target is
 * not.
 */
#include "event/VuStateMachineEvent.h"

CVUStateMachineEvent::CVUStateMachineEvent(CVUEvent* event, CVUEventTarget* target)
    : CVUEvent(VU_STATEMACHINE_WRAPPED), m_pEvent(event), m_pEventTarget(target)
{
}

CVUStateMachineEvent::~CVUStateMachineEvent()
{
    delete m_pEvent;
}
