/*
 * Matches wrapped events against one event target and one event type, both kept in the private
 * part. The wrapper carries the target along with the original event, so TestEvent can compare the
 * two.
 */
#include "state/VuEventTransition.h"

#include "state/VuEventTransitionPriv.h"
#include "event/VuStateMachineEvent.h"

CVUEventTransition::CVUEventTransition(CVUEventTarget* target, VU_EVENT_TYPE kind, CVUCompoundState* source,
                                       CVUAbstractState* targetState)
    : CVUTransition(new CVUEventTransitionPriv(target, kind), source, targetState)
{
}

CVUEventTransition::~CVUEventTransition()
{
}

bool CVUEventTransition::TestEvent(CVUEvent* event)
{
    // The type check has to precede the downcast below, which is valid only for a wrapped event.
    if (event == nullptr || event->GetType() != VU_STATEMACHINE_WRAPPED)
    {
        return false;
    }
    CVUStateMachineEvent* wrapped = static_cast<CVUStateMachineEvent*>(event);
    // Both parts must match: the right type from a different target is rejected.
    return wrapped->GetEventTarget() == GetEventTarget() && wrapped->GetEvent() != nullptr &&
           wrapped->GetEvent()->GetType() == GetEventType();
}

CVUEventTarget* CVUEventTransition::GetEventTarget() const
{
    return static_cast<CVUEventTransitionPriv*>(GetPriv())->GetEventTarget();
}

VU_EVENT_TYPE CVUEventTransition::GetEventType() const
{
    return static_cast<CVUEventTransitionPriv*>(GetPriv())->GetEventType();
}
