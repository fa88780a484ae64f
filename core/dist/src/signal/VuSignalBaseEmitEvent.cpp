#include "signal/VuSignalEmitEvent.h"

CVUSignalBaseEmitEvent::CVUSignalBaseEmitEvent() : CVUEvent(VU_SIGNAL_EMIT)
{
}

CVUSignalBaseEmitEvent::~CVUSignalBaseEmitEvent()
{
    // A blocking emitter is released even when this event was never emitted
    // (discarded, consumed by a filter, or deleted with its dispatcher).
    CompleteBlocking();
}

void CVUSignalBaseEmitEvent::SetBlockingCompletion(const CVUSharedPtr<CVUSignalBlockingCompletion>& completion)
{
    m_blockingCompletion = completion;
}

void CVUSignalBaseEmitEvent::CompleteBlocking()
{
    if (m_blockingCompletion)
    {
        m_blockingCompletion->Complete();
        m_blockingCompletion.Reset();
    }
}
