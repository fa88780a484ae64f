#include "signal/VuSignalEmitEventHandler.h"

#include "signal/VuSignalEmitEvent.h"

CVUSignalEmitEventHandler::CVUSignalEmitEventHandler()
{
}

CVUSignalEmitEventHandler::~CVUSignalEmitEventHandler()
{
}

bool CVUSignalEmitEventHandler::HandleEvent(const CVUSharedPtr<CVUEventDispatcher>&, CVUEvent* event)
{
    if (event == nullptr || event->GetType() != VU_SIGNAL_EMIT)
    {
        return false;
    }
    // The kind alone does not prove the class: a clone of an emit event is a plain
    // event of kind 17.
    CVUSignalBaseEmitEvent* emitEvent = dynamic_cast<CVUSignalBaseEmitEvent*>(event);
    if (emitEvent == nullptr)
    {
        return false;
    }
    emitEvent->Emit();
    emitEvent->CompleteBlocking();
    return true;
}
