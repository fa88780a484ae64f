#ifndef VUSTATEMACHINE_H
#define VUSTATEMACHINE_H

#include "state/VuState.h"
#include "state/VuStateMachineTypes.h"

class CVUStateMachinePriv;

// The root of a statechart and the object through which a program drives it. Every
// machine runs on the one shared "StateMachine" dispatcher thread that the
// application starts at start-up (CVUStateMachinePriv::Init). Events come in through
// PostEvent from any thread; OnEntry, OnExit and transition hooks of event-driven
// steps run on the shared thread.
//
// A hook, or a directly connected slot of the machine, its states or its
// transitions, may delete the machine: the step (or Start) ends at once and touches
// nothing of it. It may stop the machine and post events. It must not call GetConfiguration or
// PrintConfiguration (the step holds the configuration lock and the configuration is
// half changed: the call reports the broken rule and stops the process), nor remove
// or delete a single state or transition of its own machine: the step keeps lists of
// the states it exits and enters and of the transitions it takes, and would go on
// with the removed one. Such a call belongs in a queued slot or a posted task.
class CVUStateMachine : public CVUState
{
public:
    explicit CVUStateMachine(CVUState* parent = nullptr);
    // Calls no OnExit; a running machine is reported. Waits until the shared thread
    // has finished the step of this machine it may be running; what is still queued
    // for the machine is dropped. The states are destroyed on the calling thread.
    virtual ~CVUStateMachine();

    // Enters the initial state on the calling thread; false when the shared thread is
    // not running, when the machine runs, has no initial state, is in error, or when
    // the entry finished the machine.
    bool Start();
    bool Stop();
    bool IsRunning() const;

    VU_STATEMACHINE_ERROR_ENUM GetError() const;
    void ClearError();

    // Takes ownership of the event in every case: an event that cannot be queued
    // (no running shared thread, a priority other than -1, 0 or 1) is deleted at once.
    void PostEvent(CVUEvent* event, VU_STATEMACHINE_PRIORITY_ENUM priority);

    // The public objects of the active states, in the order they were entered.
    std::vector<CVUAbstractState*> GetConfiguration() const;
    void PrintConfiguration() const;

    CVUStateMachinePriv* GetMachinePriv() const;

    CVUSignal<> Started;
    CVUSignal<> Stopped;
};

#endif
