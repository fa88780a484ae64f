/*
 * Declares the private side of a signal transition, which shares one generator per signal with the
 * machine's other transitions on that signal.
 */
#ifndef VUSIGNALTRANSITIONPRIV_H
#define VUSIGNALTRANSITIONPRIV_H

#include "state/VuTransitionPriv.h"

class CVUSignalBase;
class CVUSignalEventGenerator;

// Registers a signal transition with its machine's generator for the signal.
class CVUSignalTransitionPriv : public CVUTransitionPriv
{
public:
    explicit CVUSignalTransitionPriv(CVUSignalBase* signal);
    virtual ~CVUSignalTransitionPriv();

    virtual void RegisterWithMachine(CVUStateMachinePriv* machine) override;
    virtual void UnregisterWithMachine(CVUStateMachinePriv* machine) override;

    CVUSignalBase* GetSignal() const { return m_pSignal; }
    // Kept after unregistration.
    CVUSignalEventGenerator* GetGenerator() const { return m_pGenerator; }

private:
    // Also the key under which the machine finds the generator.
    CVUSignalBase* m_pSignal;
    // Null until registration. The machine owns it and deletes it with its last use, so it is
    // reset when that use is given back.
    CVUSignalEventGenerator* m_pGenerator;
};

#endif
