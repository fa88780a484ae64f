/*
 * A single queue of owned items, created on first request, whose destruction deletes the items in
 * the order they are stored.
 */
#include "framework/VuAppLifecycleDeleteQueue.h"

#include "thread/VuAtomic.h"
#include "thread/VuMutex.h"

namespace
{
CVUAtomic<CVUAppLifecycleDeleteQueue*>& Singleton()
{
    static CVUAtomic<CVUAppLifecycleDeleteQueue*> s_instance(nullptr);
    return s_instance;
}

CVUMutex& InstanceMutex()
{
    static CVUMutex* s_instanceMutex = new CVUMutex(CVUMutex::VU_MUTEX_MODE_NORMAL);
    return *s_instanceMutex;
}
}  // namespace

CVUAppLifecycleDeleteQueue* CVUAppLifecycleDeleteQueue::GetInstance()
{
    CVUAppLifecycleDeleteQueue* queue = Singleton().Load();
    if (queue != nullptr)
    {
        return queue;
    }
    CVUAutoMutex lock(InstanceMutex());
    // A second look under the lock keeps two threads that both saw null from each creating a
    // queue.
    queue = Singleton().Load();
    if (queue == nullptr)
    {
        queue = new CVUAppLifecycleDeleteQueue();
        Singleton().Store(queue);
    }
    return queue;
}

CVUAppLifecycleDeleteQueue* CVUAppLifecycleDeleteQueue::PeekInstance()
{
    return Singleton().Load();
}

void CVUAppLifecycleDeleteQueue::DestroyInstance()
{
    CVUAppLifecycleDeleteQueue* queue = Singleton().Load();
    if (queue != nullptr)
    {
        delete queue;
    }
}

CVUAppLifecycleDeleteQueue::CVUAppLifecycleDeleteQueue()
{
}

CVUAppLifecycleDeleteQueue::~CVUAppLifecycleDeleteQueue()
{
    // A deleted object may register a new slot while it is torn down; indices stay valid.
    for (size_t i = 0; i < m_Items.size(); ++i)
    {
        CVUAppLifecycleDeleteQueueItemBase* item = m_Items[i];
        // The slot is emptied before the delete, so code run by the item's destructor finds null
        // there and not a half-destroyed item.
        m_Items[i] = nullptr;
        delete item;
    }
    m_Items.clear();
    // Done last, so items being torn down still reach this queue through GetInstance.
    Singleton().CompareAndSwap(this, nullptr);
}
