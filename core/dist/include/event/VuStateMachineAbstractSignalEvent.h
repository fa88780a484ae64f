#ifndef VUSTATEMACHINEABSTRACTSIGNALEVENT_H
#define VUSTATEMACHINEABSTRACTSIGNALEVENT_H

#include "event/VuEvent.h"

class CVUSignalBase;

// Tells a state machine that a watched signal was emitted. The signal is not owned.
class CVUStateMachineAbstractSignalEvent : public CVUEvent
{
public:
    explicit CVUStateMachineAbstractSignalEvent(CVUSignalBase* signal);
    virtual ~CVUStateMachineAbstractSignalEvent();

    CVUSignalBase* GetSignal() const { return m_pSignal; }

private:
    CVUSignalBase* m_pSignal;
};

#endif
