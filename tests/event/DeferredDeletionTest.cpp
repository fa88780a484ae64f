/*
 * Checks when objects given to VuDeleteLater are destroyed: in queue order by the dispatcher of
 * the calling thread, through the default dispatcher if that thread has none, or at once if there
 * is neither. Doomed and Recorder write to one shared trace, so deletions and deliveries can be
 * compared in order. SetUp creates a dispatcher without registering it, so each test decides how
 * VuDeleteLater finds it.
 */
#include <gtest/gtest.h>

#include "event/VuEventDispatcher.h"

#include <string>
#include <thread>
#include <vector>

namespace
{
std::vector<std::string> g_trace;

struct Doomed
{
    std::string name;
    explicit Doomed(const std::string& n) : name(n) {}
    virtual ~Doomed() { g_trace.push_back("delete " + name); }
};

struct Recorder : public CVUEventHandler
{
    bool HandleEvent(const CVUSharedPtr<CVUEventDispatcher>&, CVUEvent*) override
    {
        g_trace.push_back("event");
        return true;
    }
};

class DeferredDeletion : public testing::Test
{
protected:
    void SetUp() override
    {
        g_trace.clear();
        d = CVUSharedPtr<CVUEventDispatcher>(new CVUEventDispatcher());
    }
    void TearDown() override
    {
        // The registrations are static and would outlive the test; one left behind would let
        // NoDispatcherDeletesAtOnceAndLogs find a dispatcher.
        CVUEventDispatcher::RemoveDispatcher(CVUThread::GetCurrentThreadId());
        CVUEventDispatcher::RemoveDefaultDispatcher();
        d.Reset();
    }
    CVUSharedPtr<CVUEventDispatcher> d;
};
}  // namespace

TEST_F(DeferredDeletion, DeletesInCallOrderAfterEarlierPosts)
{
    CVUEventDispatcher::SetDispatcher(CVUThread::GetCurrentThreadId(), d);
    Recorder r;
    d->PostEvent(new CVUEvent(VU_EVENT_NONE), &r, 0, false);
    VuDeleteLater(new Doomed("first"));
    VuDeleteLater(new Doomed("second"));
    d->PostEvent(new CVUEvent(VU_EVENT_NONE), &r, -1, false);
    // A null pointer still queues an event, hence the count of 5, but it adds no trace entry,
    // hence 4 entries.
    VuDeleteLater<Doomed>(nullptr);
    EXPECT_TRUE(g_trace.empty());
    EXPECT_EQ(5, d->GetEventCount());
    d->ProcessAllEvents();
    ASSERT_EQ(4u, g_trace.size());
    EXPECT_EQ("event", g_trace[0]);
    EXPECT_EQ("delete first", g_trace[1]);
    EXPECT_EQ("delete second", g_trace[2]);
    EXPECT_EQ("event", g_trace[3]);
}

TEST_F(DeferredDeletion, ThreadWithoutDispatcherUsesTheDefaultOne)
{
    CVUEventDispatcher::SetDefaultDispatcher(d);
    std::thread other([]() { VuDeleteLater(new Doomed("x")); });
    // The join comes before the trace is read, as the vector has no lock.
    other.join();
    EXPECT_TRUE(g_trace.empty());
    d->ProcessAllEvents();
    ASSERT_EQ(1u, g_trace.size());
}

TEST_F(DeferredDeletion, NoDispatcherDeletesAtOnceAndLogs)
{
    testing::internal::CaptureStderr();
    VuDeleteLater(new Doomed("now"));
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(" E/VuDeleteLater: MISSING EVENT DISPATCHER\n", err);
    ASSERT_EQ(1u, g_trace.size());
}

TEST_F(DeferredDeletion, DiscardedOrDestroyedWithTheDispatcherNeverDeletes)
{
    CVUEventDispatcher::SetDispatcher(CVUThread::GetCurrentThreadId(), d);
    Doomed* kept = new Doomed("kept");
    VuDeleteLater(kept);
    d->DiscardAllPosts();
    Doomed* alsoKept = new Doomed("alsoKept");
    VuDeleteLater(alsoKept);
    // The registry and d each hold a reference; both must go before the dispatcher is destroyed
    // with its queue.
    CVUEventDispatcher::RemoveDispatcher(CVUThread::GetCurrentThreadId());
    d.Reset();
    EXPECT_TRUE(g_trace.empty());
    delete kept;
    delete alsoKept;
}

TEST_F(DeferredDeletion, HandlerDeclinesOtherKindsAndClones)
{
    CVUDeferredDeletionEventHandler* handler = d->GetDeferredDeletionEventHandler();
    CVUEvent other(VU_EVENT_NONE);
    EXPECT_FALSE(handler->HandleEvent(d, &other));
    CVUDeferredDeletionEvent<Doomed> event(new Doomed("once"));
    CVUEvent* clone = event.Clone();
    EXPECT_EQ(VU_DEFERRED_DELETION, clone->GetType());
    // The clone keeps the type but is declined, so only the original event deletes the object.
    EXPECT_FALSE(handler->HandleEvent(d, clone));
    delete clone;
    EXPECT_TRUE(handler->HandleEvent(d, &event));
    event.Delete();  // a second Delete does nothing
    ASSERT_EQ(1u, g_trace.size());
}
