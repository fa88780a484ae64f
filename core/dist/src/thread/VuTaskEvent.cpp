/*
 * Carries a task as an event and owns it: destroying the event deletes the task, run or not.
 * Execute returns false without a task or when it refuses.
 */
#include "thread/VuTaskEvent.h"

#include "logging/VuLog.h"
#include "thread/VuTask.h"

CVUTaskEvent::CVUTaskEvent(CVUTaskBase* task) : CVUEvent(VU_TASK), m_pTask(task)
{
}

CVUTaskEvent::~CVUTaskEvent()
{
    delete m_pTask;
    m_pTask = nullptr;
}

bool CVUTaskEvent::Execute()
{
    if (m_pTask == nullptr)
    {
        return false;
    }
    if (!m_pTask->Execute())
    {
        VU_LOG("CVUTaskEvent", VU_LOG_SEVERITY_WARNING,
               "Failed to execute a task queued for execution on event thread.");
        return false;
    }
    return true;
}
