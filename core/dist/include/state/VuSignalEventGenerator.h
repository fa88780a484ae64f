#ifndef VUSIGNALEVENTGENERATOR_H
#define VUSIGNALEVENTGENERATOR_H

#include "signal/VuSignalHandler.h"

class CVUSignalBase;
class CVUStateMachine;

// Turns emissions of one watched signal into signal events for a machine. Its thread
// affinity is the thread that created it, where the queued emissions are delivered.
class CVUSignalEventGenerator : public CVUSignalHandler
{
public:
    CVUSignalEventGenerator(CVUSignalBase* signal, CVUStateMachine* machine);
    virtual ~CVUSignalEventGenerator();

    // Posts a signal event for the watched signal to the machine at high priority.
    void slot0();

    CVUSignalBase* GetSignal() const { return m_pSignal; }

private:
    CVUSignalBase* m_pSignal;
    CVUStateMachine* m_pMachine;
};

#endif
