#ifndef VUAPPLIFECYCLEDELETEQUEUE_H
#define VUAPPLIFECYCLEDELETEQUEUE_H

#include <cstddef>
#include <vector>

// One registered static slot of a lazily created singleton.
class CVUAppLifecycleDeleteQueueItemBase
{
public:
    virtual ~CVUAppLifecycleDeleteQueueItemBase()
    {
    }
};

// Deletes the object its slot points to (if any) and nulls the slot.
template <typename T>
class CVUAppLifecycleDeleteQueueItem : public CVUAppLifecycleDeleteQueueItemBase
{
public:
    explicit CVUAppLifecycleDeleteQueueItem(T** instance) : m_ppInstance(instance)
    {
    }
    ~CVUAppLifecycleDeleteQueueItem() override
    {
        if (*m_ppInstance != nullptr)
        {
            delete *m_ppInstance;
        }
        *m_ppInstance = nullptr;
    }

private:
    CVUAppLifecycleDeleteQueueItem(const CVUAppLifecycleDeleteQueueItem&) = delete;
    CVUAppLifecycleDeleteQueueItem& operator=(const CVUAppLifecycleDeleteQueueItem&) = delete;

    T** m_ppInstance;
};

// Tears down the process-wide singletons that are created lazily on first use and
// have no owner (platform bridges, the automation server, the debug geometry batch).
// Each registers the address of its static slot when it is created; when the
// application object is torn down the queue deletes every registered object, in
// registration order, and sets every slot back to null.
//
// Only the creation of the queue is locked; registration and teardown happen on the
// main thread.
class CVUAppLifecycleDeleteQueue
{
public:
    // The queue, created on first use.
    static CVUAppLifecycleDeleteQueue* GetInstance();
    // The queue when it exists, else null (never creates one).
    static CVUAppLifecycleDeleteQueue* PeekInstance();
    // Deletes the queue (running its teardown) when it exists.
    static void DestroyInstance();

    virtual ~CVUAppLifecycleDeleteQueue();

    // Registers a static slot; a null slot address is ignored. There is no duplicate
    // check: a slot registered twice is visited twice (the second visit finds null).
    template <typename T>
    void Add(T** instance)
    {
        if (instance == nullptr)
        {
            return;
        }
        m_Items.push_back(new CVUAppLifecycleDeleteQueueItem<T>(instance));
    }

    // The number of registered slots.
    std::size_t GetCount() const
    {
        return m_Items.size();
    }

private:
    CVUAppLifecycleDeleteQueue();
    CVUAppLifecycleDeleteQueue(const CVUAppLifecycleDeleteQueue&) = delete;
    CVUAppLifecycleDeleteQueue& operator=(const CVUAppLifecycleDeleteQueue&) = delete;

    std::vector<CVUAppLifecycleDeleteQueueItemBase*> m_Items;
};

#endif
