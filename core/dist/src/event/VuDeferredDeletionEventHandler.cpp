/*
 * Carries out the deletion held by a deferred-deletion event when it is delivered, and declines
 * other events so that later handlers can see them.
 */
#include "event/VuDeferredDeletionEvent.h"

CVUDeferredDeletionEventHandler::CVUDeferredDeletionEventHandler()
{
}

CVUDeferredDeletionEventHandler::~CVUDeferredDeletionEventHandler()
{
}

bool CVUDeferredDeletionEventHandler::HandleEvent(const CVUSharedPtr<CVUEventDispatcher>&, CVUEvent* event)
{
    if (event == nullptr || event->GetType() != VU_DEFERRED_DELETION)
    {
        return false;
    }
    // A clone of a deferred-deletion event is a plain event of kind 31.
    CVUAbstractDeferredDeletionEvent* deletion = dynamic_cast<CVUAbstractDeferredDeletionEvent*>(event);
    if (deletion == nullptr)
    {
        return false;
    }
    // Deletes the object the event stands for; the dispatcher deletes the event itself after
    // delivery.
    deletion->Delete();
    return true;
}
