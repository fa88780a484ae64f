#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/VuAppLifecycleDeleteQueue.h"

namespace
{
std::vector<std::string>* g_pDeleted = nullptr;

// Stand-ins for three singletons that register in this order.
struct GeometryBatchStandIn
{
    ~GeometryBatchStandIn() { g_pDeleted->push_back("geometry batch"); }
};
struct LifeCycleBridgeStandIn
{
    ~LifeCycleBridgeStandIn() { g_pDeleted->push_back("lifecycle bridge"); }
};
struct AutomationServerStandIn
{
    ~AutomationServerStandIn() { g_pDeleted->push_back("automation server"); }
};

// The queue keeps the addresses of these pointers, so they are globals that outlive it.
GeometryBatchStandIn* s_pBatch = nullptr;
LifeCycleBridgeStandIn* s_pBridge = nullptr;
AutomationServerStandIn* s_pServer = nullptr;

class AppLifecycleDeleteQueueTest : public ::testing::Test
{
protected:
    void SetUp() override { g_pDeleted = &m_deleted; }
    void TearDown() override
    {
        // Must come before the log pointer is cleared, because objects still queued are deleted
        // here and write to the log.
        CVUAppLifecycleDeleteQueue::DestroyInstance();
        g_pDeleted = nullptr;
    }
    std::vector<std::string> m_deleted;
};
}  // namespace

TEST_F(AppLifecycleDeleteQueueTest, DeletesInRegistrationOrderAndNullsEverySlot)
{
    CVUAppLifecycleDeleteQueue* queue = CVUAppLifecycleDeleteQueue::GetInstance();
    s_pBatch = new GeometryBatchStandIn();
    // Registers the address of the pointer, not the object, so that the queue can null the pointer
    // after the deletion.
    queue->Add(&s_pBatch);
    s_pBridge = new LifeCycleBridgeStandIn();
    queue->Add(&s_pBridge);
    s_pServer = new AutomationServerStandIn();
    queue->Add(&s_pServer);
    EXPECT_EQ(3u, queue->GetCount());

    CVUAppLifecycleDeleteQueue::DestroyInstance();

    // The first registered is deleted first, the reverse of how C++ destroys static objects. An
    // object may therefore still use those registered after it while it is being deleted.
    EXPECT_EQ((std::vector<std::string>{"geometry batch", "lifecycle bridge", "automation server"}), m_deleted);
    EXPECT_EQ(nullptr, s_pBatch);
    EXPECT_EQ(nullptr, s_pBridge);
    EXPECT_EQ(nullptr, s_pServer);
    // Peek does not create a queue, so null here proves that the old one is gone. The Get call
    // that follows makes a new, empty one.
    EXPECT_EQ(nullptr, CVUAppLifecycleDeleteQueue::PeekInstance());
    CVUAppLifecycleDeleteQueue* fresh = CVUAppLifecycleDeleteQueue::GetInstance();
    ASSERT_NE(nullptr, fresh);
    EXPECT_EQ(0u, fresh->GetCount());
}

TEST_F(AppLifecycleDeleteQueueTest, NullAddressIsIgnoredAndNullSlotIsSkipped)
{
    CVUAppLifecycleDeleteQueue* queue = CVUAppLifecycleDeleteQueue::GetInstance();
    // A bare nullptr has no slot type, so the cast supplies one for Add.
    queue->Add(static_cast<GeometryBatchStandIn**>(nullptr));
    EXPECT_EQ(0u, queue->GetCount());

    s_pBridge = nullptr;  // registered, but never created on this platform
    queue->Add(&s_pBridge);
    CVUAppLifecycleDeleteQueue::DestroyInstance();
    EXPECT_TRUE(m_deleted.empty());
    EXPECT_EQ(nullptr, s_pBridge);
}

TEST_F(AppLifecycleDeleteQueueTest, SlotRegisteredTwiceIsDeletedOnce)
{
    CVUAppLifecycleDeleteQueue* queue = CVUAppLifecycleDeleteQueue::GetInstance();
    s_pServer = new AutomationServerStandIn();
    queue->Add(&s_pServer);
    // Duplicates are kept, hence a count of 2. Deleting through the first entry nulls the shared
    // pointer, and the second entry then finds null and is skipped, so the object is not deleted
    // twice.
    queue->Add(&s_pServer);
    EXPECT_EQ(2u, queue->GetCount());
    CVUAppLifecycleDeleteQueue::DestroyInstance();
    EXPECT_EQ(std::vector<std::string>{"automation server"}, m_deleted);
    EXPECT_EQ(nullptr, s_pServer);
}

TEST_F(AppLifecycleDeleteQueueTest, DestroyWithoutQueueDoesNothing)
{
    // Holds when earlier tests have cleaned up, which the fixture's TearDown does.
    EXPECT_EQ(nullptr, CVUAppLifecycleDeleteQueue::PeekInstance());
    CVUAppLifecycleDeleteQueue::DestroyInstance();
    EXPECT_EQ(nullptr, CVUAppLifecycleDeleteQueue::PeekInstance());
    CVUAppLifecycleDeleteQueue* queue = CVUAppLifecycleDeleteQueue::GetInstance();
    EXPECT_EQ(queue, CVUAppLifecycleDeleteQueue::GetInstance());
    EXPECT_EQ(queue, CVUAppLifecycleDeleteQueue::PeekInstance());
}
