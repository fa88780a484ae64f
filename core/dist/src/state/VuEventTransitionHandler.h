#ifndef VUEVENTTRANSITIONHANDLER_H
#define VUEVENTTRANSITIONHANDLER_H

#include "event/VuEvent.h"
#include "event/VuEventHandler.h"

class CVUEventTarget;
class CVUStateMachinePriv;

// Listens on an event target for one kind and posts a wrapped copy of each such
// event to its machine.
class CVUEventTransitionHandler : public CVUEventHandler
{
public:
    CVUEventTransitionHandler(CVUStateMachinePriv* machine, CVUEventTarget* target, VU_EVENT_TYPE kind);
    virtual ~CVUEventTransitionHandler();

    virtual bool HandleEvent(const CVUSharedPtr<CVUEventDispatcher>& dispatcher, CVUEvent* event) override;

    CVUEventTarget* GetEventTarget() const { return m_pEventTarget; }
    VU_EVENT_TYPE GetEventType() const { return m_kind; }

private:
    CVUStateMachinePriv* m_pMachine;
    CVUEventTarget* m_pEventTarget;
    VU_EVENT_TYPE m_kind;
};

#endif
