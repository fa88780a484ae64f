#ifndef VUSIGNALTRANSITION_H
#define VUSIGNALTRANSITION_H

#include "event/VuStateMachineAbstractSignalEvent.h"
#include "state/VuAbstractSignalTransition.h"
#include "state/VuSignalEventGenerator.h"

// A transition on one signal of the given parameter types (the arguments of an
// emission are not carried). The signal must outlive the transition's registration.
template <typename P1 = void, typename P2 = void, typename P3 = void, typename P4 = void>
class CVUSignalTransition : public CVUAbstractSignalTransition
{
public:
    typedef CVUSignal<P1, P2, P3, P4> SignalType;

    CVUSignalTransition(SignalType& signal, CVUCompoundState* source, CVUAbstractState* target)
        : CVUAbstractSignalTransition(&signal, nullptr, target), m_pSignal(&signal)
    {
        SetSource(source);
    }
    virtual ~CVUSignalTransition() {}

    // A signal event of exactly this signal.
    virtual bool TestEvent(CVUEvent* event) override
    {
        return CVUAbstractSignalTransition::TestEvent(event) &&
               static_cast<CVUStateMachineAbstractSignalEvent*>(event)->GetSignal() ==
                   static_cast<CVUSignalBase*>(m_pSignal);
    }

    virtual CVUSignalBase* GetSignal() override { return m_pSignal; }

    virtual void Connect() override
    {
        CVUSignalEventGenerator* generator = GetGenerator();
        if (generator != nullptr)
        {
            m_pSignal->Connect(*generator, &CVUSignalEventGenerator::slot0, VU_CONNECTION_QUEUED);
        }
    }

private:
    SignalType* m_pSignal;
};

#endif
