#ifndef VUSTATEMACHINESIGNALEVENT_H
#define VUSTATEMACHINESIGNALEVENT_H

#include "event/VuStateMachineAbstractSignalEvent.h"

// The signal event for a signal of the given parameter types. No argument of the
// emission is carried.
template <typename P1 = void, typename P2 = void, typename P3 = void, typename P4 = void>
class CVUStateMachineSignalEvent : public CVUStateMachineAbstractSignalEvent
{
public:
    explicit CVUStateMachineSignalEvent(CVUSignalBase* signal) : CVUStateMachineAbstractSignalEvent(signal) {}
    virtual ~CVUStateMachineSignalEvent() {}
};

#endif
