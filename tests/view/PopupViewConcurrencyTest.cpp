/*
 * Queues popup messages from several threads and has the main thread alone show and dismiss them.
 * The workers only call QueueMessage; the main loop then dispatches the queued events and steps
 * the clock, which lets each message time out and make way for the next. The ids collected from
 * the timer signal show whether a message was lost, doubled or overtaken by a later one of its own
 * thread.
 */
#include <algorithm>
#include <memory>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "SceneViewTestSupport.h"
#include "event/VuEventDispatcher.h"
#include "view/VuPopupView.h"

using namespace viewtest;

namespace
{
class TimerIds : public CVUSignalHandler
{
public:
    void On(int id) { ids.push_back(id); }
    std::vector<int> ids;
};

class PopupViewConcurrency : public SceneViewFixture
{
protected:
    // The popup's queued events travel through the default dispatcher, so it is installed before a
    // test body runs and removed before the fixture drops its own reference.
    PopupViewConcurrency() : dispatcher(new CVUEventDispatcher()) { CVUEventDispatcher::SetDefaultDispatcher(dispatcher); }
    ~PopupViewConcurrency() override { CVUEventDispatcher::RemoveDefaultDispatcher(); }

    CVUSharedPtr<CVUEventDispatcher> dispatcher;
};
}  // namespace

// Messages queued from four threads at once all reach the main thread's
// queue, each once, and are shown and dismissed there in turn.
TEST_F(PopupViewConcurrency, MessagesFromFourThreadsArriveOnce)
{
    aefilter::AETimeline timeline;
    AddFloatTrack(&timeline, aefilter::OPACITY, 5, "Panel", {{0, 0}, {0.5f, 1}, {1, 0}});
    AddMarker(&timeline, "In", 0, 0.5f);
    AddMarker(&timeline, "Out", 0.5f, 0.5f);
    std::unique_ptr<CVUPopupView> popup = Build<CVUPopupView>(Template("Popup", Composition("Popup"), &timeline));
    popup->SetSceneManager(&manager);
    ASSERT_TRUE(popup->Init());
    TimerIds received;
    popup->MessageDismissedByTimer.Connect(received, &TimerIds::On);

    const int kThreads = 4;
    const int kEach = 25;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        // Takes t by value because the loop goes on changing it; the popup may be taken by
        // reference since the threads are joined before it goes out of scope.
        threads.emplace_back([&popup, t] {
            for (int i = 0; i < kEach; ++i)
            {
                CVUPopupMessage message(CVUString("m"));
                // The id carries both thread and position: thread 2's fifth message is 2004, and
                // 2004 / 1000 gives 2 back. This holds while kEach stays at or below 1000.
                message.SetID(t * 1000 + i);
                message.SetDismissTimerDelay(1);
                popup->QueueMessage(message);
            }
        });
    }
    for (std::thread& thread : threads)
    {
        thread.join();
    }
    // The frame limit turns a lost message into a failed check instead of an endless loop.
    for (int frame = 0; frame < 2000 && received.ids.size() < kThreads * kEach; ++frame)
    {
        dispatcher->ProcessAllEvents();
        Frame(100);
    }
    ASSERT_EQ(static_cast<size_t>(kThreads * kEach), received.ids.size());
    std::vector<int> sorted(received.ids);
    std::sort(sorted.begin(), sorted.end());
    // After sorting, equal ids would be neighbours; with the count already exact, no neighbours
    // alike means each message came once.
    EXPECT_TRUE(std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end());
    // Each thread's messages keep their order.
    for (int t = 0; t < kThreads; ++t)
    {
        int last = -1;
        for (int id : received.ids)
        {
            if (id / 1000 == t)
            {
                EXPECT_GT(id, last);
                last = id;
            }
        }
    }
}
