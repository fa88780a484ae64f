/*
 * Turns a matching event from a watched target into a high-priority event for the state machine
 * and reports other types as unhandled. The event is cloned, so the posted wrapper does not depend
 * on the one passed in.
 */
#include "state/VuEventTransitionHandler.h"

#include "state/VuStateMachinePriv.h"
#include "event/VuStateMachineEvent.h"

CVUEventTransitionHandler::CVUEventTransitionHandler(CVUStateMachinePriv* machine, CVUEventTarget* target,
                                                     VU_EVENT_TYPE kind)
    : m_pMachine(machine), m_pEventTarget(target), m_kind(kind)
{
}

CVUEventTransitionHandler::~CVUEventTransitionHandler()
{
}

bool CVUEventTransitionHandler::HandleEvent(const CVUSharedPtr<CVUEventDispatcher>&, CVUEvent* event)
{
    if (event == nullptr || event->GetType() != m_kind)
    {
        return false;
    }
    // The target goes into the wrapper because CVUEventTransition::TestEvent compares it with its
    // own.
    m_pMachine->PostEvent(new CVUStateMachineEvent(event->Clone(), m_pEventTarget), VU_STATEMACHINE_PRIORITY_HIGH);
    return true;
}
