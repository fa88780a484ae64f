/*
 * Recognises signal events for transitions driven by a signal and ties such a transition to its
 * source state. The private part created here is built from the signal, and the generator is read
 * back from it.
 */
#include "state/VuAbstractSignalTransition.h"

#include "state/VuSignalTransitionPriv.h"
#include "event/VuStateMachineAbstractSignalEvent.h"
#include "state/VuCompoundState.h"

// The compound state argument is unused and the base gets a null source, so this constructor
// attaches the transition to no state; SetSource does that.
CVUAbstractSignalTransition::CVUAbstractSignalTransition(CVUSignalBase* signal, CVUCompoundState*,
                                                         CVUAbstractState* target)
    : CVUTransition(new CVUSignalTransitionPriv(signal), nullptr, target)
{
}

CVUAbstractSignalTransition::~CVUAbstractSignalTransition()
{
}

bool CVUAbstractSignalTransition::TestEvent(CVUEvent* event)
{
    return event != nullptr && event->GetType() == VU_STATEMACHINE_SIGNAL &&
           static_cast<CVUStateMachineAbstractSignalEvent*>(event)->GetSignal() != nullptr;
}

CVUSignalEventGenerator* CVUAbstractSignalTransition::GetGenerator() const
{
    return static_cast<CVUSignalTransitionPriv*>(GetPriv())->GetGenerator();
}

void CVUAbstractSignalTransition::SetSource(CVUCompoundState* state)
{
    if (state != nullptr)
    {
        // The source is set before the state is asked to add the transition, so AddTransition
        // finds itself as the source and has none to assign.
        GetPriv()->SetSourceState(state->GetCompoundPriv());
        state->AddTransition(this);
    }
}
