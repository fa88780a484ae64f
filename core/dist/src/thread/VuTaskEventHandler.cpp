#include "thread/VuTaskEvent.h"

CVUTaskEventHandler::CVUTaskEventHandler()
{
}

CVUTaskEventHandler::~CVUTaskEventHandler()
{
}

bool CVUTaskEventHandler::HandleEvent(const CVUSharedPtr<CVUEventDispatcher>&, CVUEvent* event)
{
    if (event == nullptr || event->GetType() != VU_TASK)
    {
        return false;
    }
    // A clone of a task event is a plain event of kind 32 without a task.
    CVUTaskEvent* taskEvent = dynamic_cast<CVUTaskEvent*>(event);
    if (taskEvent == nullptr)
    {
        return false;
    }
    taskEvent->Execute();
    return true;
}
