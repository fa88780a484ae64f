// Calls made from inside a dispatcher's deliveries, each row in a process of its
// own: a handler's filter deletes the handler; a dispatcher's filter, registered
// handler or listener unregisters itself or the next one; a filter of the
// dispatcher or of the handler unregisters and deletes itself in its pre or post
// call, consuming the event or not, or in a walk nested in its call. The walk
// goes on with the members that are left, and never waits for its own lock.

#include <atomic>
#include <functional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "event/VuEvent.h"
#include "event/VuEventDispatcher.h"
#include "event/VuEventFilter.h"
#include "event/VuEventHandler.h"
#include "support/VuTestDispatcherListener.h"
#include "support/VuTestOwnProcess.h"
#include "support/VuTestSlotCalls.h"
#include "support/VuTestThreads.h"

namespace event_slot_calls
{
typedef std::vector<std::string> Calls;

struct Recorder
{
    Calls calls;
};

// Each member writes its name into one list and runs its action once.
struct Named
{
    Named(const char* name, Recorder* recorder) : name(name), recorder(recorder) {}
    void Reached()
    {
        recorder->calls.push_back(name);
        std::function<void()> once;
        once.swap(action);
        if (once) once();
    }
    std::string name;
    Recorder* recorder;
    std::function<void()> action;
};

class NamedHandler : public CVUEventHandler, public Named
{
public:
    NamedHandler(const char* name, Recorder* recorder, bool accept) : Named(name, recorder), accept(accept) {}
    bool HandleEvent(const CVUSharedPtr<CVUEventDispatcher>&, CVUEvent*) override
    {
        Reached();
        return accept;
    }
    bool accept;
};

class NamedFilter : public CVUEventFilter, public Named
{
public:
    static constexpr const char* kNames[2] = {"f1", "f2"};
    NamedFilter(const char* name, Recorder* recorder) : Named(name, recorder) {}
    bool consume = false;
    bool PreFilterEvent(const CVUSharedPtr<CVUEventDispatcher>&, CVUEvent*, CVUEventHandler*) override
    {
        Reached();
        return consume;
    }
    bool PostFilterEvent(const CVUSharedPtr<CVUEventDispatcher>&, CVUEvent*, CVUEventHandler*) override
    {
        return false;
    }
};

class NamedListener : public CVUTestDispatcherListener, public Named
{
public:
    static constexpr const char* kNames[2] = {"l1", "l2"};
    NamedListener(const char* name, Recorder* recorder) : Named(name, recorder) {}
    void OnEventDispatchStarted(const CVUSharedPtr<CVUEventDispatcher>&, CVUEvent*) override { Reached(); }
};

struct EventRow
{
    const char* name;
    // Sets up the members on the dispatcher and sends one event; returns
    // nothing: the calls recorded are compared with `calls`.
    std::function<void(const CVUSharedPtr<CVUEventDispatcher>&, Recorder&)> send;
    Calls calls;
};

std::ostream& operator<<(std::ostream& out, const EventRow& row) { return out << row.name; }

class EventSlotCalls : public testing::TestWithParam<EventRow>
{
};

// The dispatcher's own filters and listeners.
void Register(const CVUSharedPtr<CVUEventDispatcher>& d, NamedFilter& filter) { d->RegisterEventFilter(&filter); }
void Unregister(const CVUSharedPtr<CVUEventDispatcher>& d, NamedFilter& filter) { d->UnregisterEventFilter(&filter); }
void Register(const CVUSharedPtr<CVUEventDispatcher>& d, NamedListener& listener)
{
    d->RegisterEventDispatcherListener(&listener);
}
void Unregister(const CVUSharedPtr<CVUEventDispatcher>& d, NamedListener& listener)
{
    d->UnregisterEventDispatcherListener(&listener);
}

enum Unregistered { ITSELF, THE_NEXT };

// Two filters or two listeners of the dispatcher; the first one's call
// unregisters itself or the next one, and the event goes to the handler "h".
template <typename Member, Unregistered unregistered>
void FirstUnregisters(const CVUSharedPtr<CVUEventDispatcher>& d, Recorder& r)
{
    NamedHandler h("h", &r, true);
    Member first(Member::kNames[0], &r), second(Member::kNames[1], &r);
    Register(d, first);
    Register(d, second);
    Member& gone = unregistered == ITSELF ? first : second;
    first.action = [d, &gone] { Unregister(d, gone); };
    d->SendEvent(new CVUEvent(VU_EVENT_NONE), &h);
}

enum Owner { DISPATCHER, HANDLER };
enum Stage { PRE, POST };

// Names a filter in both stages ("f1.pre", "f1.post"); the one that goes
// unregisters and deletes itself in its call of the stage given.
class StageFilter : public CVUEventFilter
{
public:
    StageFilter(const char* name, Recorder* recorder) : name(name), recorder(recorder) {}
    bool PreFilterEvent(const CVUSharedPtr<CVUEventDispatcher>&, CVUEvent*, CVUEventHandler*) override
    {
        return Called(PRE);
    }
    bool PostFilterEvent(const CVUSharedPtr<CVUEventDispatcher>&, CVUEvent*, CVUEventHandler*) override
    {
        return Called(POST);
    }
    bool Called(Stage stage)
    {
        recorder->calls.push_back(name + (stage == PRE ? ".pre" : ".post"));
        if (!goes || stage != goneAt)
        {
            return false;
        }
        const bool consumes = consume;
        goes();
        delete this;
        return consumes;
    }
    std::string name;
    Recorder* recorder;
    std::function<void()> goes;
    Stage goneAt = PRE;
    bool consume = false;
};

// Tells each filtered report, with its filter: the second filter, or null.
struct FilteredListener : CVUTestDispatcherListener
{
    FilteredListener(Recorder* r, const CVUEventFilter* second) : r(r), second(second) {}
    void Told(const char* report, CVUEventFilter* filter)
    {
        r->calls.push_back(std::string(report) + (filter == nullptr ? " null" : filter == second ? " f2" : " other"));
    }
    void OnEventPreFilteredByDispatcher(const CVUSharedPtr<CVUEventDispatcher>&, CVUEvent*,
                                        CVUEventFilter* filter) override
    {
        Told("pre by dispatcher", filter);
    }
    void OnEventPreFilteredByHandler(const CVUSharedPtr<CVUEventDispatcher>&, CVUEvent*, CVUEventFilter* filter,
                                     CVUEventHandler*) override
    {
        Told("pre by handler", filter);
    }
    void OnEventPostFilteredByHandler(const CVUSharedPtr<CVUEventDispatcher>&, CVUEvent*, CVUEventFilter* filter,
                                      CVUEventHandler*) override
    {
        Told("post by handler", filter);
    }
    void OnEventPostFilteredByDispatcher(const CVUSharedPtr<CVUEventDispatcher>&, CVUEvent*,
                                         CVUEventFilter* filter) override
    {
        Told("post by dispatcher", filter);
    }
    Recorder* r;
    const CVUEventFilter* second;
};

// Two filters of the dispatcher or of the handler "h" (which handles nothing,
// so that the post-filters are asked); the first unregisters and deletes itself
// in its call of the stage given, consuming the event or not.
template <Owner owner, Stage stage, bool consume>
void FirstDeletesItself(const CVUSharedPtr<CVUEventDispatcher>& d, Recorder& r)
{
    NamedHandler h("h", &r, false);
    StageFilter* first = new StageFilter("f1", &r);
    StageFilter second("f2", &r);
    FilteredListener told(&r, &second);
    d->RegisterEventDispatcherListener(&told);
    if (owner == DISPATCHER)
    {
        d->RegisterEventFilter(first);
        d->RegisterEventFilter(&second);
        first->goes = [d, first] { d->UnregisterEventFilter(first); };
    }
    else
    {
        h.RegisterEventFilter(first);
        h.RegisterEventFilter(&second);
        first->goes = [&h, first] { h.UnregisterEventFilter(first); };
    }
    first->goneAt = stage;
    first->consume = consume;
    EXPECT_EQ(consume, d->SendEvent(new CVUEvent(VU_EVENT_NONE), &h));
    d->UnregisterEventDispatcherListener(&told);
    d->UnregisterEventFilter(&second);
}

// Sends a second event through its own walk from its first call, and in that
// nested call unregisters and deletes itself; both calls consume their event.
// Each walk that called it then reports it consumed by a filter that is gone.
class NestingFilter : public CVUEventFilter
{
public:
    explicit NestingFilter(Recorder* recorder) : recorder(recorder) {}
    bool PreFilterEvent(const CVUSharedPtr<CVUEventDispatcher>&, CVUEvent*, CVUEventHandler*) override
    {
        recorder->calls.push_back("f1.pre");
        if (nested)
        {
            goes();
            delete this;
            return true;
        }
        nested = true;
        // The filter is gone when the nested send returns: nothing of it is
        // touched after.
        std::function<void()> nestedSend = send;
        nestedSend();
        return true;
    }
    bool PostFilterEvent(const CVUSharedPtr<CVUEventDispatcher>&, CVUEvent*, CVUEventHandler*) override
    {
        return false;
    }
    Recorder* recorder;
    std::function<void()> send;
    std::function<void()> goes;
    bool nested = false;
};

// The filter of the dispatcher or of the handler "h" deletes itself in a walk
// nested in its own call.
template <Owner owner>
void NestedWalkDeletesTheFilter(const CVUSharedPtr<CVUEventDispatcher>& d, Recorder& r)
{
    NamedHandler h("h", &r, false);
    FilteredListener told(&r, nullptr);
    d->RegisterEventDispatcherListener(&told);
    NestingFilter* filter = new NestingFilter(&r);
    if (owner == DISPATCHER)
    {
        d->RegisterEventFilter(filter);
        filter->goes = [d, filter] { d->UnregisterEventFilter(filter); };
    }
    else
    {
        h.RegisterEventFilter(filter);
        filter->goes = [&h, filter] { h.UnregisterEventFilter(filter); };
    }
    filter->send = [d, &h] { d->SendEvent(new CVUEvent(VU_EVENT_NONE), &h); };
    EXPECT_TRUE(d->SendEvent(new CVUEvent(VU_EVENT_NONE), &h));
    d->UnregisterEventDispatcherListener(&told);
}

// What each of those sends calls: a consumed event goes no further, and is
// reported without the filter, which is gone.
const Calls kConsumedBefore = {"f1.pre", "pre by dispatcher null"};
const Calls kConsumedAfter = {"f1.pre", "f2.pre", "h", "f1.post", "post by dispatcher null"};
const Calls kPassedBefore = {"f1.pre", "f2.pre", "h", "f2.post"};
const Calls kPassedAfter = {"f1.pre", "f2.pre", "h", "f1.post", "f2.post"};
const Calls kConsumedBeforeByHandler = {"f1.pre", "pre by handler null"};
const Calls kConsumedAfterByHandler = {"f1.pre", "f2.pre", "h", "f1.post", "post by handler null"};

const EventRow kEventRows[] = {
    {"AHandlersFilterDeletesTheHandler",
     [](const CVUSharedPtr<CVUEventDispatcher>& d, Recorder& r) {
         NamedHandler* h = new NamedHandler("h", &r, true);
         NamedFilter first("f1", &r), second("f2", &r);
         h->RegisterEventFilter(&first);
         h->RegisterEventFilter(&second);
         first.action = [h] { delete h; };
         d->SendEvent(new CVUEvent(VU_EVENT_NONE), h);
     },
     {"f1"}},
    // The listeners are not told of a handler that is gone.
    {"AHandlersFilterDeletesTheHandlerAndConsumesTheEvent",
     [](const CVUSharedPtr<CVUEventDispatcher>& d, Recorder& r) {
         struct Told : CVUTestDispatcherListener
         {
             explicit Told(Recorder* r) : r(r) {}
             void OnEventPreFilteredByHandler(const CVUSharedPtr<CVUEventDispatcher>&, CVUEvent*, CVUEventFilter*,
                                              CVUEventHandler*) override
             {
                 r->calls.push_back("told");
             }
             Recorder* r;
         } told(&r);
         d->RegisterEventDispatcherListener(&told);
         NamedHandler* h = new NamedHandler("h", &r, true);
         NamedFilter filter("f1", &r);
         filter.consume = true;
         h->RegisterEventFilter(&filter);
         filter.action = [h] { delete h; };
         d->SendEvent(new CVUEvent(VU_EVENT_NONE), h);
         d->UnregisterEventDispatcherListener(&told);
     },
     {"f1"}},
    {"ADispatcherFilterUnregistersItself", FirstUnregisters<NamedFilter, ITSELF>, {"f1", "f2", "h"}},
    {"ADispatcherFilterUnregistersTheNext", FirstUnregisters<NamedFilter, THE_NEXT>, {"f1", "h"}},
    {"ARegisteredHandlerUnregistersItself",
     [](const CVUSharedPtr<CVUEventDispatcher>& d, Recorder& r) {
         NamedHandler h1("h1", &r, false), h2("h2", &r, true);
         d->RegisterEventHandler(&h1);
         d->RegisterEventHandler(&h2);
         h1.action = [d, &h1] { d->UnregisterEventHandler(&h1); };
         d->SendEvent(new CVUEvent(VU_EVENT_NONE));
     },
     {"h1", "h2"}},
    {"AListenerUnregistersItself", FirstUnregisters<NamedListener, ITSELF>, {"l1", "l2", "h"}},
    {"ADispatcherFilterDeletesItselfBefore", FirstDeletesItself<DISPATCHER, PRE, false>, kPassedBefore},
    {"ADispatcherFilterDeletesItselfAfter", FirstDeletesItself<DISPATCHER, POST, false>, kPassedAfter},
    {"ADispatcherFilterDeletesItselfAndConsumesBefore", FirstDeletesItself<DISPATCHER, PRE, true>,
     kConsumedBefore},
    {"ADispatcherFilterDeletesItselfAndConsumesAfter", FirstDeletesItself<DISPATCHER, POST, true>,
     kConsumedAfter},
    {"AHandlersFilterDeletesItselfBefore", FirstDeletesItself<HANDLER, PRE, false>, kPassedBefore},
    {"AHandlersFilterDeletesItselfAfter", FirstDeletesItself<HANDLER, POST, false>, kPassedAfter},
    {"AHandlersFilterDeletesItselfAndConsumesBefore", FirstDeletesItself<HANDLER, PRE, true>,
     kConsumedBeforeByHandler},
    {"AHandlersFilterDeletesItselfAndConsumesAfter", FirstDeletesItself<HANDLER, POST, true>,
     kConsumedAfterByHandler},
    // Both walks that called the filter report it gone, the outer one too.
    {"ADispatcherFilterDeletesItselfInAWalkNestedInItsCall", NestedWalkDeletesTheFilter<DISPATCHER>,
     {"f1.pre", "f1.pre", "pre by dispatcher null", "pre by dispatcher null"}},
    {"AHandlersFilterDeletesItselfInAWalkNestedInItsCall", NestedWalkDeletesTheFilter<HANDLER>,
     {"f1.pre", "f1.pre", "pre by handler null", "pre by handler null"}},
};

TEST_P(EventSlotCalls, TheWalkGoesOnWithTheMembersLeft)
{
    const EventRow& row = GetParam();
    VuRunInOwnProcess([&row] {
        CVUSharedPtr<CVUEventDispatcher> dispatcher(new CVUEventDispatcher());
        Recorder recorder;
        // On a thread of its own: a delivery that waits for its own lock fails
        // the row instead of hanging it.
        std::atomic<bool> done(false);
        std::thread sender([&] {
            row.send(dispatcher, recorder);
            done = true;
        });
        if (!WaitUntil([&] { return done.load(); }, 10000))
        {
            ADD_FAILURE() << "the delivery never ended";
            sender.detach();
            return;
        }
        sender.join();
        EXPECT_EQ(row.calls, recorder.calls);
    });
}

INSTANTIATE_TEST_SUITE_P(Rows, EventSlotCalls, testing::ValuesIn(kEventRows), VuSlotRowName());
}  // namespace event_slot_calls
