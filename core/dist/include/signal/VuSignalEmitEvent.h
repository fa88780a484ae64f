#ifndef VUSIGNALEMITEVENT_H
#define VUSIGNALEMITEVENT_H

#include "event/VuEvent.h"
#include "smartptr/VuSharedPtr.h"
#include "thread/VuMutex.h"
#include "thread/VuWaitCondition.h"

// Completion record of one blocking queued delivery, shared by the waiting emitter
// and the emit event. The event completes it after its emission or, at the latest,
// when it is destroyed, so the emitter is woken even when the event is discarded,
// consumed by a filter or lost with its dispatcher.
class CVUSignalBlockingCompletion
{
public:
    CVUSignalBlockingCompletion();
    ~CVUSignalBlockingCompletion();

    void Complete();
    bool IsComplete() const;
    // Waits until Complete has been called (spurious wake-ups are absorbed).
    void Wait();

private:
    mutable CVUMutex m_mutex;
    CVUWaitCondition m_condition;
    bool m_bComplete;
};

// Base of every signal-emit event (kind 17): one queued call of one slot.
class CVUSignalBaseEmitEvent : public CVUEvent
{
public:
    CVUSignalBaseEmitEvent();
    virtual ~CVUSignalBaseEmitEvent();

    // Delivers the stored emission.
    virtual void Emit() = 0;

    // Blocking deliveries: the record the emitter waits on.
    void SetBlockingCompletion(const CVUSharedPtr<CVUSignalBlockingCompletion>& completion);
    void CompleteBlocking();

private:
    CVUSharedPtr<CVUSignalBlockingCompletion> m_blockingCompletion;
};

#endif
