#ifndef VUSTATEMACHINEEVENT_H
#define VUSTATEMACHINEEVENT_H

#include "event/VuEvent.h"

class CVUEventTarget;

// An event that reached an event target, wrapped for a state machine together with
// that target. The wrapper owns the wrapped event and deletes it with itself.
class CVUStateMachineEvent : public CVUEvent
{
public:
    CVUStateMachineEvent(CVUEvent* event, CVUEventTarget* target);
    virtual ~CVUStateMachineEvent();

    CVUEvent* GetEvent() const { return m_pEvent; }
    CVUEventTarget* GetEventTarget() const { return m_pEventTarget; }

private:
    CVUStateMachineEvent(const CVUStateMachineEvent&) = delete;
    CVUStateMachineEvent& operator=(const CVUStateMachineEvent&) = delete;

    CVUEvent* m_pEvent;
    CVUEventTarget* m_pEventTarget;
};

#endif
