/*
 * Declares the private part of an event transition, which remembers what to listen for and the
 * handler its machine supplied. Registering stores the handler, and unregistering clears it.
 */
#ifndef VUEVENTTRANSITIONPRIV_H
#define VUEVENTTRANSITIONPRIV_H

#include "state/VuTransitionPriv.h"
#include "event/VuEvent.h"

class CVUEventTarget;
class CVUEventTransitionHandler;

// Registers an event transition with its machine's handler for the target and kind.
class CVUEventTransitionPriv : public CVUTransitionPriv
{
public:
    CVUEventTransitionPriv(CVUEventTarget* target, VU_EVENT_TYPE kind);
    virtual ~CVUEventTransitionPriv();

    virtual void RegisterWithMachine(CVUStateMachinePriv* machine) override;
    // Needs the machine that supplied the handler, since the handler is given back there; null
    // does nothing.
    virtual void UnregisterWithMachine(CVUStateMachinePriv* machine) override;

    CVUEventTarget* GetEventTarget() const { return m_pEventTarget; }
    VU_EVENT_TYPE GetEventType() const { return m_kind; }
    CVUEventTransitionHandler* GetHandler() const { return m_pHandler; }

private:
    // May be null, in which case the transition is not registered with a machine.
    CVUEventTarget* m_pEventTarget;
    VU_EVENT_TYPE m_kind;
    CVUEventTransitionHandler* m_pHandler;
};

#endif
