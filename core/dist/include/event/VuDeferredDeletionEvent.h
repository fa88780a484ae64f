#ifndef VUDEFERREDDELETIONEVENT_H
#define VUDEFERREDDELETIONEVENT_H

#include "event/VuEvent.h"
#include "event/VuEventHandler.h"

// Event of kind 31 that deletes one object when its dispatcher delivers it.
class CVUAbstractDeferredDeletionEvent : public CVUEvent
{
public:
    CVUAbstractDeferredDeletionEvent() : CVUEvent(VU_DEFERRED_DELETION) {}
    virtual ~CVUAbstractDeferredDeletionEvent() {}

    // Deletes the held object (once).
    virtual void Delete() = 0;
};

template <typename T>
class CVUDeferredDeletionEvent : public CVUAbstractDeferredDeletionEvent
{
public:
    explicit CVUDeferredDeletionEvent(T* object) : m_pObject(object) {}
    // An event destroyed without Delete (discarded, or still queued when its
    // dispatcher dies) leaves the object alive.
    virtual ~CVUDeferredDeletionEvent() {}

    virtual void Delete() override
    {
        if (m_pObject != nullptr)
        {
            delete m_pObject;
        }
        m_pObject = nullptr;
    }

private:
    T* m_pObject;
};

// The dispatcher's built-in handler of deferred-deletion events.
class CVUDeferredDeletionEventHandler : public CVUEventHandler
{
public:
    CVUDeferredDeletionEventHandler();
    virtual ~CVUDeferredDeletionEventHandler();

    virtual bool HandleEvent(const CVUSharedPtr<CVUEventDispatcher>& dispatcher, CVUEvent* event) override;
};

#endif
