/*
 * Checks handlers, filters, their proxies and event targets by calling them directly on the test's
 * thread, with no event loop and a null dispatcher. The Handler and Filter doubles append their
 * names to one global trace and return fixed answers. Joined turns that trace into a string and
 * empties it, so each comparison covers the calls made since the previous one. The order of names
 * in a string is therefore the order of the calls.
 */
#include <gtest/gtest.h>

#include "event/VuEventDispatcher.h"
#include "event/VuEventFilter.h"
#include "event/VuEventHandler.h"
#include "event/VuEventTarget.h"

#include <string>
#include <vector>

namespace
{
// Shared by all tests here, so entries not taken out with Joined would show up in the next test's
// comparison.
std::vector<std::string> g_trace;

struct Handler : public CVUEventHandler
{
    std::string name;
    bool result;
    Handler(const std::string& n, bool r) : name(n), result(r) {}
    bool HandleEvent(const CVUSharedPtr<CVUEventDispatcher>&, CVUEvent*) override
    {
        g_trace.push_back(name);
        return result;
    }
};

// pre and post are the fixed answers of the two stages; true means the filter consumes the event.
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

std::string Joined()
{
    std::string text;
    for (size_t i = 0; i < g_trace.size(); ++i)
    {
        // The separator is skipped for the first entry, so "a.pre" and "b" give "a.pre b" and an
        // empty trace gives "".
        text += (i ? " " : "") + g_trace[i];
    }
    g_trace.clear();
    return text;
}

// A null pointer is enough because the doubles ignore their dispatcher argument.
const CVUSharedPtr<CVUEventDispatcher> NO_DISPATCHER;
}  // namespace

TEST(EventHandler, FilterRegistration)
{
    Handler h("h", false);
    Filter f("f", false, false);
    EXPECT_FALSE(h.RegisterEventFilter(nullptr));
    EXPECT_TRUE(h.RegisterEventFilter(&f));
    EXPECT_FALSE(h.RegisterEventFilter(&f));
    CVUEvent event(VU_ACTION_DOWN);
    EXPECT_FALSE(h.PreFilter(NO_DISPATCHER, &event));
    // One entry, not two: the refused second registration added nothing.
    EXPECT_EQ("f.pre", Joined());
    EXPECT_TRUE(h.UnregisterEventFilter(&f));
    EXPECT_FALSE(h.UnregisterEventFilter(&f));
    EXPECT_FALSE(h.UnregisterEventFilter(nullptr));
}

TEST(EventHandler, FirstConsumingFilterEndsTheWalk)
{
    Handler h("h", false);
    // Both filters would consume, so b missing from the trace shows that the walk stopped at a.
    // The post walk also begins with a, the first registered.
    Filter a("a", true, true), b("b", true, true);
    h.RegisterEventFilter(&a);
    h.RegisterEventFilter(&b);
    CVUEvent event(VU_ACTION_DOWN);
    EXPECT_TRUE(h.PreFilter(NO_DISPATCHER, &event));
    EXPECT_EQ("a.pre", Joined());
    EXPECT_TRUE(h.PostFilter(NO_DISPATCHER, &event));
    EXPECT_EQ("a.post", Joined());
}

TEST(EventHandler, DestroyedFilterAnswersFalse)
{
    Handler h("h", false);
    // Allocated on the heap so it can be destroyed while still registered. It would answer true if
    // it were asked, so the false result below shows it is passed over and the walk goes on to g.
    Filter* f = new Filter("f", true, true);
    Filter g("g", false, false);
    h.RegisterEventFilter(f);
    h.RegisterEventFilter(&g);
    delete f;
    CVUEvent event(VU_ACTION_DOWN);
    EXPECT_FALSE(h.PreFilter(NO_DISPATCHER, &event));
    EXPECT_EQ("g.pre", Joined());
}

TEST(EventHandler, ProxiesOutliveTheirObjects)
{
    CVUSharedPtr<CVUEventHandlerProxy> proxy;
    {
        Handler h("h", true);
        proxy = h.GetEventHandlerProxy();
        CVUEvent event(VU_ACTION_DOWN);
        h.EnableEvents(false);
        EXPECT_TRUE(proxy->HandleEvent(NO_DISPATCHER, &event));  // the flag is not consulted
        // Throws away the "h" that the call through the proxy recorded.
        Joined();
    }
    CVUEvent event(VU_ACTION_DOWN);
    // The shared pointer keeps the proxy alive, but the handler's destruction has cleared its
    // link, so forwarded calls answer false instead of reaching a dead object.
    EXPECT_EQ(nullptr, proxy->GetHandler());
    EXPECT_FALSE(proxy->HandleEvent(NO_DISPATCHER, &event));
    EXPECT_FALSE(proxy->PreFilter(NO_DISPATCHER, &event));
    EXPECT_FALSE(proxy->RegisterEventFilter(nullptr));
}

TEST(EventHandler, CopiesHaveTheirOwnProxyAndNoFilters)
{
    Handler h("h", true);
    Filter f("f", true, true);
    h.RegisterEventFilter(&f);
    // Disabled before copying, so that an enabled copy proves the flag was not taken over.
    h.EnableEvents(false);
    Handler copy(h);
    EXPECT_NE(h.GetEventHandlerProxy().Get(), copy.GetEventHandlerProxy().Get());
    EXPECT_EQ(&copy, copy.GetEventHandlerProxy()->GetHandler());
    EXPECT_TRUE(copy.AreEventsEnabled());
    CVUEvent event(VU_ACTION_DOWN);
    // f would consume the event, so false means the copy has no filter to ask.
    EXPECT_FALSE(copy.PreFilter(NO_DISPATCHER, &event));
    // Assignment leaves the target's own flag alone too: h is still disabled, copy stays enabled.
    copy = h;
    EXPECT_TRUE(copy.AreEventsEnabled());
    Filter fc(f);
    EXPECT_NE(f.GetEventFilterProxy().Get(), fc.GetEventFilterProxy().Get());
}

TEST(EventTarget, ListenersByKindAndPhase)
{
    CVUEventTarget target;
    // Only bubble answers false, so a true result must come from another listener. off would add
    // its name to the trace if it were called.
    Handler bubble("bubble", false), capture("capture", true), off("off", true);
    EXPECT_TRUE(target.AddEventListener(VU_ACTION_DOWN, &bubble, CVUEventTarget::EVENT_PHASE_BUBBLE));
    EXPECT_FALSE(target.AddEventListener(VU_ACTION_DOWN, &bubble, CVUEventTarget::EVENT_PHASE_BUBBLE));
    // A registration is identified by type, handler and phase together: the same handler is
    // accepted for another type, while the exact repeat above is refused.
    EXPECT_TRUE(target.AddEventListener(VU_ACTION_UP, &bubble, CVUEventTarget::EVENT_PHASE_BUBBLE));
    EXPECT_TRUE(target.AddEventListener(VU_ACTION_DOWN, &capture, CVUEventTarget::EVENT_PHASE_CAPTURE));
    EXPECT_TRUE(target.AddEventListener(VU_ACTION_DOWN, &off, CVUEventTarget::EVENT_PHASE_BUBBLE));
    EXPECT_FALSE(target.AddEventListener(VU_ACTION_DOWN, nullptr, CVUEventTarget::EVENT_PHASE_BUBBLE));
    // Disabled after it was added, so ProcessEvent has to check the flag at delivery. A direct
    // call through a handler's proxy does not check it.
    off.EnableEvents(false);

    CVUEvent event(VU_ACTION_DOWN);
    struct Case
    {
        int phase;
        const char* trace;
        bool result;
    };
    // Phase 1 reaches the capture listener, 3 the bubble one, 2 both and 0 neither. In phase 2
    // bubble answers false and capture true, and one true is enough for a true result.
    const Case cases[] = {{1, "capture", true}, {2, "bubble capture", true}, {3, "bubble", false}, {0, "", false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.phase);
        event.SetPhase(c.phase);
        // The event is reused, so the true left by phase 2 could otherwise carry over into phase
        // 3, which expects false.
        event.SetHandled(false);
        EXPECT_EQ(c.result, target.ProcessEvent(NO_DISPATCHER, &event));
        EXPECT_EQ(c.result, event.IsHandled());
        EXPECT_EQ(c.trace, Joined());
    }
    EXPECT_TRUE(target.RemoveEventListener(VU_ACTION_DOWN, &capture, CVUEventTarget::EVENT_PHASE_CAPTURE));
    EXPECT_FALSE(target.RemoveEventListener(VU_ACTION_DOWN, &capture, CVUEventTarget::EVENT_PHASE_CAPTURE));
}

TEST(EventTarget, EveryMatchingListenerRunsAndPreFiltersDoNotStopDelivery)
{
    CVUEventTarget target;
    Handler a("a", true), b("b", true);
    Filter consume("consume", true, true);
    a.RegisterEventFilter(&consume);
    target.AddEventListener(VU_KEY_DOWN, &a, CVUEventTarget::EVENT_PHASE_BUBBLE);
    target.AddEventListener(VU_KEY_DOWN, &b, CVUEventTarget::EVENT_PHASE_BUBBLE);
    CVUEvent event(VU_KEY_DOWN);
    event.SetPhase(VU_EVENT_PHASE_AT_TARGET);
    EXPECT_TRUE(target.ProcessEvent(NO_DISPATCHER, &event));
    // Although the pre-filter answers true, a still runs. Although a answers true, its post-filter
    // and then b still run.
    EXPECT_EQ("consume.pre a consume.post b", Joined());
}

TEST(EventTarget, SpecialTypeBits)
{
    CVUEventTarget target;
    target.SetSpecialTypeFlag(VU_SPECIAL_EVENT_TARGET_KEYBOARD_CAPTURE);
    target.SetSpecialTypeFlag(VU_SPECIAL_EVENT_TARGET_TRACKPAD_CAPTURE);
    // The flags combine as bits: 8 | 64 = 72, and clearing the keyboard bit, 8, leaves 64.
    EXPECT_EQ(72u, target.GetSpecialTypes());
    target.ClearSpecialTypeFlag(VU_SPECIAL_EVENT_TARGET_KEYBOARD_CAPTURE);
    EXPECT_EQ(64u, target.GetSpecialTypes());
}
