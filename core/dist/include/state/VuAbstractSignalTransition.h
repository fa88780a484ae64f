#ifndef VUABSTRACTSIGNALTRANSITION_H
#define VUABSTRACTSIGNALTRANSITION_H

#include "state/VuTransition.h"

class CVUSignalBase;
class CVUSignalEventGenerator;

// A transition taken when an engine signal is emitted (on any thread) while its
// source is active. The machine turns each emission into a signal event through a
// generator shared by every transition on the same signal.
class CVUAbstractSignalTransition : public CVUTransition
{
public:
    CVUAbstractSignalTransition(CVUSignalBase* signal, CVUCompoundState* source, CVUAbstractState* target);
    virtual ~CVUAbstractSignalTransition();

    // True for a signal event that names a signal.
    virtual bool TestEvent(CVUEvent* event) override;
    virtual CVUSignalBase* GetSignal() = 0;
    // Connects the watched signal to the generator (queued).
    virtual void Connect() = 0;

    // The machine's generator for the signal, null until registered.
    CVUSignalEventGenerator* GetGenerator() const;

protected:
    // Sets the source (registering with its machine) and adds the transition to it.
    void SetSource(CVUCompoundState* state);
};

#endif
