/*
 * Exercises the event dispatcher from queueing to delivery, and then the priority queue by itself.
 * Handlers, filters, listeners and events append short marks to one global trace, and the tests
 * compare that trace as a single string, so a check covers both what ran and in which order.
 * Joined and Deliveries empty the trace as they read it, so a check sees just what happened since
 * the last one. Most tests post or send events to the fixture's dispatcher and pump it by hand on
 * the test's own thread; no event loop is started.
 */
#include <gtest/gtest.h>

#include "event/VuEventDispatcher.h"
#include "utility/VuStdLib.h"

#include <algorithm>
#include <iterator>
#include <list>
#include <string>
#include <vector>

namespace
{
std::vector<std::string> g_trace;

// Joins the marks with spaces, deletion marks included, and empties the trace. Use it where the
// moment an event is freed matters, and Deliveries where only the order of calls does.
std::string Joined()
{
    std::string text;
    for (size_t i = 0; i < g_trace.size(); ++i)
    {
        text += (i ? " " : "") + g_trace[i];
    }
    g_trace.clear();
    return text;
}

// An event that records its name when delivered and when deleted.
struct NamedEvent : public CVUEvent
{
    std::string name;
    explicit NamedEvent(const std::string& n, VU_EVENT_TYPE type = VU_EVENT_NONE) : CVUEvent(type), name(n) {}
    ~NamedEvent() override { g_trace.push_back("~" + name); }
};

// Writes its mark before it runs the action. Actions that test for a trace size of 1 depend on
// this: the size is 1 during the first delivery after the trace was emptied, and larger later on.
struct Handler : public CVUEventHandler
{
    std::string name;
    bool result;
    std::function<void(const CVUSharedPtr<CVUEventDispatcher>&)> action;
    Handler(const std::string& n, bool r) : name(n), result(r) {}
    bool HandleEvent(const CVUSharedPtr<CVUEventDispatcher>& dispatcher, CVUEvent* event) override
    {
        // A plain CVUEvent has no name field, so the cast gives null and the event's own GetName
        // is used.
        NamedEvent* named = dynamic_cast<NamedEvent*>(event);
        g_trace.push_back(name + ":" + (named ? named->name : event->GetName().ToStdString()));
        if (action)
        {
            action(dispatcher);
        }
        return result;
    }
};

// Answers with fixed values that a test can change between sends. A true result from either method
// ends the processing of the event at that point, and false passes it on.
struct Filter : public CVUEventFilter
{
    std::string name;
    bool pre, post;
    Filter(const std::string& n, bool p, bool q) : name(n), pre(p), post(q) {}
    bool PreFilterEvent(const CVUSharedPtr<CVUEventDispatcher>&, CVUEvent*, CVUEventHandler*) override
    {
        g_trace.push_back(name + ".pre");
        return pre;
    }
    bool PostFilterEvent(const CVUSharedPtr<CVUEventDispatcher>&, CVUEvent*, CVUEventHandler*) override
    {
        g_trace.push_back(name + ".post");
        return post;
    }
};

struct Listener : public IVUEventDispatcherListener
{
    void OnEventLoopStarted(const CVUSharedPtr<CVUEventDispatcher>&) override { g_trace.push_back("L.loop+"); }
    void OnEventLoopExited(const CVUSharedPtr<CVUEventDispatcher>&) override { g_trace.push_back("L.loop-"); }
    void OnEventDispatchStarted(const CVUSharedPtr<CVUEventDispatcher>&, CVUEvent*) override
    {
        g_trace.push_back("L.start");
    }
    void OnEventDispatchEnded(const CVUSharedPtr<CVUEventDispatcher>&, CVUEvent*) override
    {
        g_trace.push_back("L.end");
    }
    void OnEventPreFilteredByDispatcher(const CVUSharedPtr<CVUEventDispatcher>&, CVUEvent*, CVUEventFilter*) override
    {
        g_trace.push_back("L.preD");
    }
    void OnEventPreFilteredByHandler(const CVUSharedPtr<CVUEventDispatcher>&, CVUEvent*, CVUEventFilter*,
                                     CVUEventHandler*) override
    {
        g_trace.push_back("L.preH");
    }
    void OnEventHandled(const CVUSharedPtr<CVUEventDispatcher>&, CVUEvent*, CVUEventHandler* handler) override
    {
        // The suffix makes a notification without a handler show up as a different string, so a
        // plain "L.handled" in an expected trace also proves that a handler was passed.
        g_trace.push_back(std::string("L.handled") + (handler ? "" : "(null)"));
    }
    void OnEventPostFilteredByHandler(const CVUSharedPtr<CVUEventDispatcher>&, CVUEvent*, CVUEventFilter*,
                                      CVUEventHandler*) override
    {
        g_trace.push_back("L.postH");
    }
    void OnEventPostFilteredByDispatcher(const CVUSharedPtr<CVUEventDispatcher>&, CVUEvent*, CVUEventFilter*) override
    {
        g_trace.push_back("L.postD");
    }
};

class EventDispatcher : public testing::Test
{
protected:
    void SetUp() override
    {
        g_trace.clear();
        d = CVUSharedPtr<CVUEventDispatcher>(new CVUEventDispatcher());
    }
    void TearDown() override
    {
        // The dispatcher goes first because destroying it deletes the queued events, and their
        // destructors still write to the trace. Clearing before that would leave marks behind.
        d.Reset();
        g_trace.clear();
    }
    // Delivery traces only (drops the deletion marks).
    std::string Deliveries()
    {
        std::string text;
        for (size_t i = 0; i < g_trace.size(); ++i)
        {
            if (g_trace[i][0] == '~')
            {
                continue;
            }
            text += (text.empty() ? "" : " ") + g_trace[i];
        }
        g_trace.clear();
        return text;
    }

    CVUSharedPtr<CVUEventDispatcher> d;
};
}  // namespace

TEST_F(EventDispatcher, QueueOrderByPriority)
{
    Handler h("h", true);
    d->PostEvent(new NamedEvent("A"), &h, 0, false);
    d->PostEvent(new NamedEvent("B"), &h, 0, false);
    d->PostEvent(new NamedEvent("C"), &h, 0, false);
    d->PostEvent(new NamedEvent("D"), &h, 5, false);
    d->PostEvent(new NamedEvent("E"), &h, -1, false);
    EXPECT_EQ(5, d->GetEventCount());
    EXPECT_TRUE(d->ProcessAllEvents());
    // The highest priority comes first and equal priorities keep their posting order: D at 5, then
    // A, B and C at 0, then E at -1.
    EXPECT_EQ("h:D h:A h:B h:C h:E", Deliveries());
    EXPECT_EQ(0, d->GetEventCount());
}

TEST_F(EventDispatcher, FrontFlagGoesAheadOfItsPriority)
{
    Handler h("h", true);
    d->PostEvent(new NamedEvent("A"), &h, 0, false);
    d->PostEvent(new NamedEvent("B"), &h, 0, true);
    d->PostEvent(new NamedEvent("C"), &h, 0, true);
    d->PostEvent(new NamedEvent("hi"), &h, 1, false);
    d->ProcessAllEvents();
    // The front flag moves an event ahead of its equals only. B goes before A, C then goes before
    // B, and "hi" at priority 1 still precedes all three.
    EXPECT_EQ("h:hi h:C h:B h:A", Deliveries());
}

TEST_F(EventDispatcher, EventsDeletedAfterDeliveryAndNullIsRefused)
{
    // The handler declines everything, so the calls below return false. The events are deleted all
    // the same: ownership passes to the dispatcher whatever the handler answers.
    Handler h("h", false);
    EXPECT_FALSE(d->PostEvent(nullptr, &h, 0, false));
    EXPECT_FALSE(d->PostUniqueEvent(nullptr, 0));
    EXPECT_FALSE(d->SendEvent(nullptr));
    d->PostEvent(new NamedEvent("A"), &h, 0, false);
    EXPECT_FALSE(d->ProcessAllEvents());
    EXPECT_EQ("h:A ~A", Joined());
    EXPECT_FALSE(d->SendEvent(new NamedEvent("S"), &h));
    EXPECT_EQ("h:S ~S", Joined());
}

TEST_F(EventDispatcher, PostsDuringProcessingWaitForTheNextCall)
{
    Handler h("h", true);
    int reposts = 0;
    h.action = [&](const CVUSharedPtr<CVUEventDispatcher>& dispatcher) {
        // Only the first delivery posts again; without the counter each delivery would queue
        // another event and the second ProcessAllEvents would leave one behind.
        if (reposts++ == 0)
        {
            dispatcher->PostEvent(new NamedEvent("later"), &h, 10, false);
            // B has not been delivered yet but is not counted, because the call works on events it
            // has already taken out of the queue. That is also why "later" waits behind B in spite
            // of its priority of 10.
            EXPECT_EQ(1, dispatcher->GetEventCount());
        }
    };
    d->PostEvent(new NamedEvent("A"), &h, 0, false);
    d->PostEvent(new NamedEvent("B"), &h, 0, false);
    d->ProcessAllEvents();
    EXPECT_EQ("h:A h:B", Deliveries());
    d->ProcessAllEvents();
    EXPECT_EQ("h:later", Deliveries());
}

TEST_F(EventDispatcher, BudgetedProcessingDeliversOneAndMergesTheRest)
{
    Handler h("h", true);
    h.action = [&](const CVUSharedPtr<CVUEventDispatcher>& dispatcher) {
        // True just while A is being delivered, since its mark is then the only one in the trace.
        if (g_trace.size() == 1)
        {
            dispatcher->PostEvent(new NamedEvent("new0"), &h, 0, false);
            dispatcher->PostEvent(new NamedEvent("low"), &h, -1, false);
        }
    };
    d->PostEvent(new NamedEvent("A"), &h, 0, false);
    d->PostEvent(new NamedEvent("B"), &h, 0, false);
    d->PostEvent(new NamedEvent("C"), &h, 0, false);
    // A budget of zero still delivers one event, so repeated calls make progress however short the
    // budget is.
    d->ProcessAllEvents(0ull);
    EXPECT_EQ("h:A", Deliveries());
    // The four are B and C, which were put back, and new0 and low, which were posted during the
    // delivery of A.
    EXPECT_EQ(4, d->GetEventCount());
    // Deliveries has emptied the trace, so the next delivery would bring its size to 1 again and
    // the action would post two more events.
    h.action = nullptr;
    d->ProcessAllEvents();
    // Events put back land behind newer ones of the same priority: new0 goes before B and C
    // although it was posted after them. Priority still decides first, so low stays last.
    EXPECT_EQ("h:new0 h:B h:C h:low", Deliveries());
}

TEST_F(EventDispatcher, ProcessOneEvent)
{
    Handler h("h", true);
    // An empty queue gives false, the same answer as for an event that nobody handled.
    EXPECT_FALSE(d->ProcessOneEvent());
    d->PostEvent(new NamedEvent("A"), &h, 0, false);
    d->PostEvent(new NamedEvent("B"), &h, 1, false);
    // Takes the event at the head of the queue, here B because of its higher priority, and leaves
    // A queued.
    EXPECT_TRUE(d->ProcessOneEvent());
    EXPECT_EQ("h:B", Deliveries());
    EXPECT_EQ(1, d->GetEventCount());
}

// The selected events are delivered in their queue order, whatever their
// priority or front flag; the others stay queued in theirs, and a post made
// during the delivery waits for the next call.
TEST_F(EventDispatcher, ProcessEventsIfDeliversTheSelectedAndLeavesTheRestInOrder)
{
    Handler h("h", true);
    h.action = [&](const CVUSharedPtr<CVUEventDispatcher>& dispatcher) {
        if (g_trace.size() == 1)
        {
            dispatcher->PostEvent(new NamedEvent("new", VU_KEY_DOWN), &h, 0, false);
        }
    };
    d->PostEvent(new NamedEvent("a", VU_KEY_DOWN), &h, 0, false);
    d->PostEvent(new NamedEvent("B"), &h, 0, false);
    d->PostEvent(new NamedEvent("c", VU_KEY_DOWN), &h, 1, false);
    d->PostEvent(new NamedEvent("D"), &h, 1, false);
    d->PostEvent(new NamedEvent("e", VU_KEY_DOWN), &h, 0, true);
    d->PostEvent(new NamedEvent("F"), &h, -1, false);
    d->PostEvent(new NamedEvent("g", VU_KEY_DOWN), 0, false);  // handler-less
    // Needed for g, which names no handler and can be delivered only to a registered one. The
    // other events are addressed to h directly.
    d->RegisterEventHandler(&h);
    const auto keys = [](const CVUSharedPtr<CVUEventDispatcher>&, CVUEvent* event, CVUEventHandler*,
                         VU_EVENT_PRIORITY) { return event->GetType() == VU_KEY_DOWN; };
    EXPECT_TRUE(d->ProcessEventsIf(keys));
    // The whole queue stands as c, D, e, a, B, g, F: priority 1 first, then priority 0 with e in
    // front, then -1. Picking the key events from it gives c, e, a, g.
    EXPECT_EQ("h:c h:e h:a h:g", Deliveries());
    EXPECT_EQ(4, d->GetEventCount());
    h.action = nullptr;
    // An empty predicate selects nothing: the call returns false and the queue keeps its four
    // events.
    EXPECT_FALSE(d->ProcessEventsIf(nullptr));
    EXPECT_EQ(4, d->GetEventCount());
    d->ProcessAllEvents();
    // The unselected events did not lose their place, so B stays ahead of "new" at the same
    // priority. This differs from ProcessAllEvents with a budget, where the events put back end up
    // behind the newer ones.
    EXPECT_EQ("h:D h:B h:new h:F", Deliveries());
    d->UnregisterEventHandler(&h);
}

TEST_F(EventDispatcher, PostUniqueEventLeavesOneOfItsKindLastAmongItsPriority)
{
    Handler h1("h1", true), h2("h2", true);
    d->PostEvent(new NamedEvent("k1", VU_GPU_LOAD_BUFFER), &h1, 0, false);
    d->PostEvent(new NamedEvent("other"), &h1, 0, false);
    d->PostEvent(new NamedEvent("k2", VU_GPU_LOAD_BUFFER), &h2, 3, false);
    d->PostEvent(new NamedEvent("k3", VU_GPU_LOAD_BUFFER), &h2, -2, true);
    d->PostEvent(new NamedEvent("other2"), &h1, 0, false);
    d->PostUniqueEvent(new NamedEvent("unique", VU_GPU_LOAD_BUFFER), &h2, 0);
    // The queue stood as k2, k1, other, other2, k3, and the old events are deleted in that order.
    // Only the type counts: k1 goes too, though it was addressed to h1 and the unique event is for
    // h2.
    EXPECT_EQ("~k2 ~k1 ~k3", Joined());
    EXPECT_EQ(3, d->GetEventCount());
    d->ProcessAllEvents();
    // The unique event does not inherit the place of those it replaces. It queues as a new post at
    // priority 0, behind other and other2.
    EXPECT_EQ("h1:other h1:other2 h2:unique", Deliveries());
}

// The dispatcher counts its queued events by type; a unique post replaces
// exactly the events of its type still queued, whatever took others out before:
// delivery (all, one, or within a budget that puts the rest back), discarding,
// and events of other types in between.
TEST_F(EventDispatcher, UniquePostsStayUniqueAcrossDispatchRemovalAndMixedTypes)
{
    Handler h("h", true), gone("gone", true);
    const VU_EVENT_TYPE A = VU_GPU_LOAD_BUFFER;
    const VU_EVENT_TYPE B = VU_GPU_UNLOAD_BUFFER;

    // Mixed types: a unique A replaces the As only.
    d->PostEvent(new NamedEvent("a1", A), &h, 0, false);
    d->PostEvent(new NamedEvent("b1", B), &h, 0, false);
    d->PostEvent(new NamedEvent("a2", A), &h, 5, false);
    d->PostUniqueEvent(new NamedEvent("a3", A), &h, 0);
    // a2 was posted after a1 but is deleted first, as its priority of 5 put it at the head of the
    // queue.
    EXPECT_EQ("~a2 ~a1", Joined());
    d->PostUniqueEvent(new NamedEvent("b2", B), &h, 0);
    EXPECT_EQ("~b1", Joined());
    EXPECT_EQ(2, d->GetEventCount());

    // Delivered: nothing of either type is left to replace.
    d->ProcessAllEvents();
    EXPECT_EQ("h:a3 h:b2", Deliveries());
    d->PostUniqueEvent(new NamedEvent("a4", A), &h, 0);
    // An empty trace means that no event was deleted, so the count for this type went back to zero
    // when a3 was delivered.
    EXPECT_EQ("", Joined());
    EXPECT_EQ(1, d->GetEventCount());

    // One delivered at a time.
    d->PostEvent(new NamedEvent("a5", A), &h, 0, false);
    // Delivers a4, which was queued before a5, so a5 is the single event of its type left for a6
    // to replace.
    EXPECT_TRUE(d->ProcessOneEvent());
    EXPECT_EQ("h:a4", Deliveries());
    d->PostUniqueEvent(new NamedEvent("a6", A), &h, 0);
    EXPECT_EQ("~a5", Joined());
    EXPECT_TRUE(d->ProcessOneEvent());
    EXPECT_EQ("h:a6", Deliveries());

    // Discarded by handler: the survivors of the type are still replaced.
    d->PostEvent(new NamedEvent("g1", A), &gone, 0, false);
    d->PostEvent(new NamedEvent("a7", A), &h, 0, false);
    d->PostEvent(new NamedEvent("g2", B), &gone, 0, false);
    // Takes out one event of each type. Type A still has a7 queued and type B has nothing, which
    // the two unique posts below tell apart.
    d->DiscardPosts(&gone);
    EXPECT_EQ("~g1 ~g2", Joined());
    d->PostUniqueEvent(new NamedEvent("a8", A), &h, 0);
    EXPECT_EQ("~a7", Joined());
    d->PostUniqueEvent(new NamedEvent("b3", B), &h, 0);
    EXPECT_EQ("", Joined());
    d->DiscardAllPosts();
    EXPECT_EQ("~a8 ~b3", Joined());
    // Stays queued on purpose: a9 is the event that gets delivered within the budget below.
    d->PostUniqueEvent(new NamedEvent("a9", A), &h, 0);
    EXPECT_EQ("", Joined());

    // A budget too short for all puts the rest back: they are replaced again.
    // Each delivery moves a hand clock on by 2 ms.
    static VU_UINT64 s_now = 1000000;
    VuSetTimeSource([]() -> VU_UINT64 { return s_now; });
    h.action = [](const CVUSharedPtr<CVUEventDispatcher>&) { s_now += 2000; };
    d->PostEvent(new NamedEvent("a10", A), &h, 0, false);
    d->PostEvent(new NamedEvent("b4", B), &h, 0, false);
    // The delivery of a9 moves the clock on by 2000, which uses up the budget of 1. The call stops
    // there and puts a10 and b4 back, and their types must be counted again.
    d->ProcessAllEvents(1);
    EXPECT_EQ("h:a9", Deliveries());
    EXPECT_EQ(2, d->GetEventCount());
    // Takes the hand clock out again, because from here on nothing would move it.
    VuSetTimeSource(nullptr);
    h.action = nullptr;
    d->PostUniqueEvent(new NamedEvent("a11", A), &h, 0);
    EXPECT_EQ("~a10", Joined());
    d->PostUniqueEvent(new NamedEvent("b5", B), &h, 0);
    EXPECT_EQ("~b4", Joined());
    d->ProcessAllEvents();
    EXPECT_EQ("h:a11 h:b5", Deliveries());
    EXPECT_EQ(0, d->GetEventCount());
}

TEST_F(EventDispatcher, HandlerLessEventTriesRegisteredHandlersInOrder)
{
    Handler decline("decline", false), accept("accept", true), never("never", true);
    // Both answers are false, so this filter only marks where the filters run and stops nothing.
    Filter wide("wide", false, false);
    EXPECT_TRUE(d->RegisterEventHandler(&decline));
    EXPECT_FALSE(d->RegisterEventHandler(&decline));
    EXPECT_FALSE(d->RegisterEventHandler(nullptr));
    d->RegisterEventHandler(&accept);
    d->RegisterEventHandler(&never);
    d->RegisterEventFilter(&wide);
    d->PostEvent(new NamedEvent("A"), 0, false);
    EXPECT_TRUE(d->ProcessAllEvents());
    // The filters run around each handler that is tried, not once for the event. When accept
    // returns true the search ends, so there is no second wide.post and the third handler is not
    // called.
    EXPECT_EQ("wide.pre decline:A wide.post wide.pre accept:A", Deliveries());
    d->UnregisterEventFilter(&wide);
    d->PostEvent(new NamedEvent("B"), &decline, 0, false);
    // False because the one addressed handler declined, although a registered handler would have
    // accepted the event.
    EXPECT_FALSE(d->ProcessAllEvents());
    // An addressed post never reaches the registered handlers.
    EXPECT_EQ("decline:B", Deliveries());
}

TEST_F(EventDispatcher, HandlerLessEventWithoutHandlersGoesToNobody)
{
    Listener listener;
    d->RegisterEventDispatcherListener(&listener);
    d->PostEvent(new NamedEvent("A"), 0, false);
    EXPECT_FALSE(d->ProcessAllEvents());
    // With no handler to try, the listener still gets its start and end calls, but there is no
    // "L.handled", and the event is deleted as usual.
    EXPECT_EQ("L.start L.end ~A", Joined());
    d->UnregisterEventDispatcherListener(&listener);
}

TEST_F(EventDispatcher, PostToADestroyedHandlerIsNotHandled)
{
    Handler* gone = new Handler("gone", true);
    Filter wide("wide", false, false);
    Listener listener;
    d->RegisterEventFilter(&wide);
    d->RegisterEventDispatcherListener(&listener);
    d->PostEvent(new NamedEvent("A"), gone, 0, false);
    // The event stays queued with a handler that no longer exists. Delivery must notice this
    // instead of calling through the old pointer; the trace below shows the filters running with
    // no "gone:A" between them.
    delete gone;
    EXPECT_FALSE(d->ProcessAllEvents());
    EXPECT_EQ("L.start wide.pre wide.post L.end", Deliveries());
    d->UnregisterEventDispatcherListener(&listener);
}

TEST_F(EventDispatcher, FilterChainOrderAndListenerNotifications)
{
    Handler h("h", false);
    Filter own("own", false, false), wide("wide", false, false);
    Listener listener;
    h.RegisterEventFilter(&own);
    d->RegisterEventFilter(&wide);
    EXPECT_FALSE(d->RegisterEventFilter(&wide));
    EXPECT_TRUE(d->RegisterEventDispatcherListener(&listener));
    EXPECT_FALSE(d->RegisterEventDispatcherListener(&listener));

    // Declined: pre-filters dispatcher first, post-filters handler first.
    d->SendEvent(new NamedEvent("A"), &h);
    EXPECT_EQ("L.start wide.pre own.pre h:A own.post wide.post L.end", Deliveries());

    h.result = true;
    d->SendEvent(new NamedEvent("B"), &h);
    // An accepted event skips both post-filters; they run only after a handler has declined.
    EXPECT_EQ("L.start wide.pre own.pre h:B L.handled L.end", Deliveries());

    // A pre-filter that returns true consumes the event: the handler and the post-filters are
    // skipped, and SendEvent reports true although no handler saw the event.
    own.pre = true;
    EXPECT_TRUE(d->SendEvent(new NamedEvent("C"), &h));
    EXPECT_EQ("L.start wide.pre own.pre L.preH L.end", Deliveries());

    // own.pre is still true here, but the dispatcher's filter runs first and ends the processing,
    // so own.pre does not appear in the trace.
    wide.pre = true;
    EXPECT_TRUE(d->SendEvent(new NamedEvent("D"), &h));
    EXPECT_EQ("L.start wide.pre L.preD L.end", Deliveries());

    wide.pre = false;
    own.pre = false;
    h.result = false;
    // The handler's post-filter consumes the event before the dispatcher's post-filter gets its
    // turn, so wide.post is missing from the trace.
    own.post = true;
    EXPECT_TRUE(d->SendEvent(new NamedEvent("E"), &h));
    EXPECT_EQ("L.start wide.pre own.pre h:E own.post L.postH L.end", Deliveries());

    own.post = false;
    wide.post = true;
    EXPECT_TRUE(d->SendEvent(new NamedEvent("F"), &h));
    EXPECT_EQ("L.start wide.pre own.pre h:F own.post wide.post L.postD L.end", Deliveries());

    EXPECT_TRUE(d->UnregisterEventDispatcherListener(&listener));
    EXPECT_FALSE(d->UnregisterEventDispatcherListener(&listener));
    EXPECT_TRUE(d->UnregisterEventFilter(&wide));
    EXPECT_FALSE(d->UnregisterEventFilter(&wide));
}

// A handler may release the last reference of the dispatcher that delivers to
// it: the dispatcher lives until the call that delivers returns, so the
// handlers, filters, listeners and queued events after it are served as usual.
TEST_F(EventDispatcher, AHandlerMayReleaseTheLastReferenceOfItsDispatcher)
{
    // Takes a raw pointer so that the call adds no reference of its own. With a shared pointer
    // here the release in the handler would not be the last one, and the test would prove nothing.
    typedef bool (*Deliver)(CVUEventDispatcher* dispatcher, Handler* first);
    struct Row
    {
        const char* name;
        Deliver deliver;
        const char* trace;
    };
    const Row rows[] = {
        {"SendEvent to the registered handlers",
         [](CVUEventDispatcher* dispatcher, Handler*) { return dispatcher->SendEvent(new NamedEvent("A")); },
         "L.start wide.pre first:A wide.post wide.pre second:A L.handled L.end ~A"},
        {"SendEvent to one handler",
         [](CVUEventDispatcher* dispatcher, Handler* first) {
             // Negated because first declines the event, so the call returns false. Each row is
             // written to give true on the expected outcome, and the loop can check them all
             // alike.
             return !dispatcher->SendEvent(new NamedEvent("A"), first);
         },
         "L.start wide.pre first:A wide.post L.end ~A"},
        {"ProcessAllEvents",
         [](CVUEventDispatcher* dispatcher, Handler* first) {
             dispatcher->PostEvent(new NamedEvent("A"), first);
             dispatcher->PostEvent(new NamedEvent("B"), first);
             return !dispatcher->ProcessAllEvents();
         },
         "L.start wide.pre first:A wide.post L.end ~A L.start wide.pre first:B wide.post L.end ~B"},
        {"ProcessAllEvents within a budget",
         [](CVUEventDispatcher* dispatcher, Handler* first) {
             dispatcher->PostEvent(new NamedEvent("A"), first);
             dispatcher->PostEvent(new NamedEvent("B"), first);
             // The budget is meant to be large enough for both events, so the trace matches the
             // row without a budget.
             return !dispatcher->ProcessAllEvents(60000000ull);
         },
         "L.start wide.pre first:A wide.post L.end ~A L.start wide.pre first:B wide.post L.end ~B"},
        {"ProcessOneEvent",
         [](CVUEventDispatcher* dispatcher, Handler* first) {
             dispatcher->PostEvent(new NamedEvent("A"), first);
             return !dispatcher->ProcessOneEvent();
         },
         "L.start wide.pre first:A wide.post L.end ~A"},
        {"ProcessEventsIf",
         [](CVUEventDispatcher* dispatcher, Handler* first) {
             dispatcher->PostEvent(new NamedEvent("A"), first);
             dispatcher->PostEvent(new NamedEvent("B"), first);
             return !dispatcher->ProcessEventsIf(
                 [](const CVUSharedPtr<CVUEventDispatcher>&, CVUEvent*, CVUEventHandler*, VU_EVENT_PRIORITY) {
                     return true;
                 });
         },
         "L.start wide.pre first:A wide.post L.end ~A L.start wide.pre first:B wide.post L.end ~B"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // Each row needs a new dispatcher, as the previous one is destroyed during its own row.
        d = CVUSharedPtr<CVUEventDispatcher>(new CVUEventDispatcher());
        Handler first("first", false), second("second", true);
        Filter wide("wide", false, false);
        Listener listener;
        d->RegisterEventHandler(&first);
        d->RegisterEventHandler(&second);
        d->RegisterEventFilter(&wide);
        d->RegisterEventDispatcherListener(&listener);
        // Observes the dispatcher without keeping it alive. It has to be taken now, since d is
        // empty once the first delivery has run.
        CVUWeakPtr<CVUEventDispatcher> watched = d.ToWeakPtr();
        CVUEventDispatcher* dispatcher = d.Get();
        // The first delivery to the handler releases the only other reference.
        first.action = [this](const CVUSharedPtr<CVUEventDispatcher>&) { d.Reset(); };
        EXPECT_TRUE(row.deliver(dispatcher, &first));
        // The dispatcher outlived the delivery but not the call: nothing holds it any longer once
        // deliver has returned.
        EXPECT_TRUE(watched.IsNull());
        EXPECT_EQ(row.trace, Joined());
    }
}

TEST_F(EventDispatcher, DiscardingPosts)
{
    Handler a("a", true), b("b", true);
    EXPECT_FALSE(d->UnregisterEventHandler(&a));  // nothing ever registered
    d->PostEvent(new NamedEvent("a1"), &a, 0, false);
    d->PostEvent(new NamedEvent("b1"), &b, 0, false);
    d->PostEvent(new NamedEvent("free"), 0, false);
    // Removes posts addressed to a and no others. The handler-less "free" stays queued, and so
    // does b1.
    d->DiscardPosts(&a);
    EXPECT_EQ("~a1", Joined());
    d->RegisterEventHandler(&b);
    d->PostEvent(new NamedEvent("a2"), &a, 0, false);
    // Not registered, yet its posts go, because some handler was once registered.
    EXPECT_FALSE(d->UnregisterEventHandler(&a));
    EXPECT_EQ("~a2", Joined());
    // Both conditions matter: b1 has the same type as "free" but names a handler, so the predicate
    // leaves it in the queue.
    d->DiscardPostsIf([](const CVUSharedPtr<CVUEventDispatcher>&, CVUEvent* event, CVUEventHandler* handler,
                         VU_EVENT_PRIORITY) { return handler == nullptr && event->GetType() == VU_EVENT_NONE; });
    EXPECT_EQ("~free", Joined());
    d->DiscardAllPosts();
    EXPECT_EQ("~b1", Joined());
    EXPECT_EQ(0, d->GetEventCount());
}

TEST_F(EventDispatcher, RegistryEntries)
{
    CVUThreadHandle here = CVUThread::GetCurrentThreadId();
    CVUSharedPtr<CVUEventDispatcher> other(new CVUEventDispatcher());
    EXPECT_TRUE(CVUEventDispatcher::GetDispatcher(here).IsNull());
    CVUEventDispatcher::SetDispatcher(here, d);
    EXPECT_EQ(d.Get(), CVUEventDispatcher::GetDispatcher(here).Get());
    // A second call for the same thread replaces the entry, and an empty pointer, as set below,
    // clears it.
    CVUEventDispatcher::SetDispatcher(here, other);
    EXPECT_EQ(other.Get(), CVUEventDispatcher::GetDispatcher(here).Get());
    CVUEventDispatcher::SetDispatcher(here, CVUSharedPtr<CVUEventDispatcher>());
    EXPECT_TRUE(CVUEventDispatcher::GetDispatcher(here).IsNull());

    CVUEventDispatcher::SetDefaultDispatcher(d);
    CVUEventDispatcher::SetDispatcher(here, d);
    // The affinity is the thread under which the default dispatcher is also registered. It follows
    // the thread entry, so removing that entry brings back the empty handle although the default
    // dispatcher is still set.
    EXPECT_TRUE(CVUEventDispatcher::GetDefaultDispatcherThreadAffinity() == here);
    EXPECT_EQ(d.Get(), CVUEventDispatcher::GetDefaultDispatcher().Get());
    CVUEventDispatcher::RemoveDispatcher(here);
    EXPECT_TRUE(CVUEventDispatcher::GetDefaultDispatcherThreadAffinity() == CVUThreadHandle());
    CVUEventDispatcher::RemoveDefaultDispatcher();
    EXPECT_TRUE(CVUEventDispatcher::GetDefaultDispatcher().IsNull());

    CVUEventDispatcher::SetDrawDispatcher(other);
    EXPECT_EQ(other.Get(), CVUEventDispatcher::GetDrawDispatcher().Get());
    // The test removes its entries itself, as the fixture's TearDown does not; the static registry
    // would otherwise hold the dispatchers beyond this test.
    CVUEventDispatcher::RemoveDrawDispatcher();
    EXPECT_TRUE(CVUEventDispatcher::GetDrawDispatcher().IsNull());
}

TEST_F(EventDispatcher, DestroyingDeletesQueuedEventsUndelivered)
{
    Handler h("h", true);
    d->PostEvent(new NamedEvent("A"), &h, 0, false);
    d.Reset();
    // Only the deletion mark appears: a queued event is freed with the dispatcher, and its handler
    // is not called.
    EXPECT_EQ("~A", Joined());
}

TEST_F(EventDispatcher, ExitOfAPumpedDispatcherReturnsAtOnce)
{
    // This dispatcher has no loop running, so there is nothing to stop or wait for and the call
    // reports success.
    EXPECT_TRUE(d->Exit(true, true));
    EXPECT_FALSE(d->IsRunning());
}

// Uses plain TEST without the fixture, because EXPECT_DEATH runs its statement in a child process
// and builds the dispatcher there. The expected messages are regular expressions, which is why
// their full stops are escaped.
TEST(EventDispatcherDeathTest, PostingTheSameEventTwiceIsFatal)
{
    EXPECT_DEATH(
        {
            CVUSharedPtr<CVUEventDispatcher> d(new CVUEventDispatcher());
            CVUEvent* event = new CVUEvent(VU_EVENT_NONE);
            d->PostEvent(event, 0, false);
            d->PostEvent(event, 0, false);
        },
        "F/CVUEventDispatcher::PostEvent: Assertion failed: Cannot post same event twice\\.  Please instantiate a "
        "new CVUEvent\\.");
    EXPECT_DEATH(
        {
            CVUSharedPtr<CVUEventDispatcher> d(new CVUEventDispatcher());
            CVUEvent* event = new CVUEvent(VU_EVENT_NONE);
            d->PostEvent(event, 0, false);
            d->PostUniqueEvent(event, 0);
        },
        "F/CVUEventDispatcher::PostUniqueEvent: Assertion failed: Cannot post same event twice");
}

namespace
{
// The queue's order against a plain list walked the slow way, over a fixed
// pseudo-random run of enqueues, front pushes, removals, dequeues and merges.
TEST(PriorityQueue, IndexedInsertionKeepsTheOrderOfAPlainWalk)
{
    typedef CVUPriorityQueue<int> Queue;
    typedef std::list<std::pair<VU_PRIORITY_QUEUE_PRIORITY, int> > Model;
    // Steps back from the end past lower priorities, so the item lands behind its equals. With
    // priorities 2, 0, 0, -1 a new 0 goes between the last 0 and the -1.
    auto enqueue = [](Model& m, int item, VU_PRIORITY_QUEUE_PRIORITY p) {
        Model::iterator it = m.end();
        while (it != m.begin() && std::prev(it)->first < p) --it;
        m.insert(it, std::make_pair(p, item));
    };
    // Steps forward past higher priorities only, so the item lands ahead of its equals. With 2, 0,
    // 0, -1 a new 0 goes right after the 2.
    auto push = [](Model& m, int item, VU_PRIORITY_QUEUE_PRIORITY p) {
        Model::iterator it = m.begin();
        while (it != m.end() && it->first > p) ++it;
        m.insert(it, std::make_pair(p, item));
    };
    // This form of std::equal takes both ends, so sequences of different length compare as unequal
    // instead of being read past the shorter one.
    auto same = [](const Queue& q, const Model& m) {
        return std::equal(q.Begin(), q.End(), m.begin(), m.end());
    };
    unsigned int seed = 12345;
    // Returns a value from 0 to n - 1, so n must not be zero. The shift drops the low bits, which
    // repeat after short periods in a generator of this kind. With the fixed seed a failing step
    // can be reproduced.
    auto next = [&seed](unsigned int n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % n;
    };
    Queue queue;
    Model model;
    Queue other;
    Model otherModel;
    for (int step = 0; step < 4000; ++step)
    {
        // next(7) gives 0 to 6, so p runs from -3 to 3. The cast comes before the subtraction,
        // which would otherwise wrap around in unsigned arithmetic. So few priorities make ties
        // frequent, and ties are where the order can go wrong.
        const VU_PRIORITY_QUEUE_PRIORITY p = static_cast<VU_PRIORITY_QUEUE_PRIORITY>(next(7)) - 3;
        // Four of the eight cases add to the main queue and two take from it, so it tends to grow
        // and the insertions meet long runs of equal priorities.
        switch (next(8))
        {
            case 0:
            case 1:
            case 2:
                queue.Enqueue(step, p);
                enqueue(model, step, p);
                break;
            case 3:
                queue.Push(step, p);
                push(model, step, p);
                break;
            case 4:
                // Guards against an empty range: next would divide by zero and there would be no
                // position to remove.
                if (!model.empty())
                {
                    const unsigned int at = next(static_cast<unsigned int>(model.size()));
                    queue.Remove(std::next(queue.Begin(), at));
                    model.erase(std::next(model.begin(), at));
                }
                break;
            case 5:
                if (!model.empty())
                {
                    EXPECT_EQ(model.front().second, queue.Dequeue());
                    model.pop_front();
                }
                break;
            case 6:
                other.Enqueue(step, p);
                enqueue(otherModel, step, p);
                break;
            default:
                // Merging is kept rare so that the second queue can collect several events, at
                // mixed priorities, before it is emptied into the first.
                if (next(10) == 0)
                {
                    queue.Merge(other);
                    // std::list::merge needs both lists sorted by the same rule, here descending.
                    // On equal priorities it keeps the elements of model ahead of those from
                    // otherModel, and it leaves otherModel empty, which the check after the switch
                    // also demands of the queue.
                    model.merge(otherModel, [](const Model::value_type& a, const Model::value_type& b) {
                        return a.first > b.first;
                    });
                }
                break;
        }
        // Compared after each step, so a failure names the first operation that broke the order.
        ASSERT_TRUE(same(queue, model)) << "step " << step;
        ASSERT_TRUE(same(other, otherModel)) << "step " << step;
    }
    // The copy must take a further insertion at the right place, not just hold the same items. The
    // model gets the same insertion, at priority 0 in the middle of the range.
    Queue copy(queue);
    copy.Enqueue(-1, 0);
    enqueue(model, -1, 0);
    EXPECT_TRUE(same(copy, model));
}
}  // namespace
