#ifndef VUTASKEVENT_H
#define VUTASKEVENT_H

#include "event/VuEvent.h"
#include "event/VuEventHandler.h"

class CVUTaskBase;

// Event of kind 32 that owns a task and runs it on the thread of the dispatcher that
// delivers it. A task event discarded without being handled deletes its task unrun,
// which cancels the task's future. A clone is a plain kind-32 event without the task.
class CVUTaskEvent : public CVUEvent
{
public:
    explicit CVUTaskEvent(CVUTaskBase* task);
    virtual ~CVUTaskEvent();

    // Executes the task; false (with a warning) when it refused to run.
    bool Execute();

private:
    CVUTaskEvent(const CVUTaskEvent&) = delete;
    CVUTaskEvent& operator=(const CVUTaskEvent&) = delete;

    CVUTaskBase* m_pTask;
};

// The dispatcher's built-in handler of task events.
class CVUTaskEventHandler : public CVUEventHandler
{
public:
    CVUTaskEventHandler();
    virtual ~CVUTaskEventHandler();

    virtual bool HandleEvent(const CVUSharedPtr<CVUEventDispatcher>& dispatcher, CVUEvent* event) override;
};

#endif
