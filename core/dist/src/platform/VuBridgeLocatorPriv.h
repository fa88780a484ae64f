#ifndef VUBRIDGELOCATORPRIV_H
#define VUBRIDGELOCATORPRIV_H

#include "framework/VuAppLifecycleDeleteQueue.h"

// The locators' common step: the bridge in the slot, created on first request and
// registered with the lifecycle delete queue, which deletes it and empties the slot
// when the application is torn down.
template <typename T, typename Implementation>
T* VuLocateBridge(T*& slot)
{
    if (slot == nullptr)
    {
        slot = new Implementation();
        CVUAppLifecycleDeleteQueue::GetInstance()->Add<T>(&slot);
    }
    return slot;
}

#endif
