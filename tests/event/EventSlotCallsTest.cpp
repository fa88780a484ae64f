// Calls made from inside a dispatcher's deliveries, each row in a process of its
// own: a handler's filter deletes the handler; a dispatcher's filter, registered
// handler or listener unregisters itself or the next one. The walk goes on with
// the members that are left, and never waits for its own lock.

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
#include "support/VuTestOwnProcess.h"
#include "support/VuTestSlotCalls.h"
#include "support/VuTestThreads.h"

namespace event_slot_calls
{
typedef std::vector<std::string> Calls;

// Each member writes its name into one list and runs its action once.
struct Recorder
{
    Calls calls;
};

class NamedHandler : public CVUEventHandler
{
public:
    NamedHandler(const char* name, Recorder* recorder, bool accept) : name(name), recorder(recorder), accept(accept) {}
    bool HandleEvent(const CVUSharedPtr<CVUEventDispatcher>&, CVUEvent*) override
    {
        recorder->calls.push_back(name);
        Act();
        return accept;
    }
    void Act()
    {
        std::function<void()> once;
        once.swap(action);
        if (once) once();
    }
    std::string name;
    Recorder* recorder;
    bool accept;
    std::function<void()> action;
};

class NamedFilter : public CVUEventFilter
{
public:
    NamedFilter(const char* name, Recorder* recorder) : name(name), recorder(recorder) {}
    bool PreFilterEvent(const CVUSharedPtr<CVUEventDispatcher>&, CVUEvent*, CVUEventHandler*) override
    {
        recorder->calls.push_back(name);
        std::function<void()> once;
        once.swap(action);
        if (once) once();
        return false;
    }
    bool PostFilterEvent(const CVUSharedPtr<CVUEventDispatcher>&, CVUEvent*, CVUEventHandler*) override
    {
        return false;
    }
    std::string name;
    Recorder* recorder;
    std::function<void()> action;
};

class NamedListener : public IVUEventDispatcherListener
{
public:
    NamedListener(const char* name, Recorder* recorder) : name(name), recorder(recorder) {}
    void OnEventDispatchStarted(const CVUSharedPtr<CVUEventDispatcher>&, CVUEvent*) override
    {
        recorder->calls.push_back(name);
        std::function<void()> once;
        once.swap(action);
        if (once) once();
    }
    void OnEventLoopStarted(const CVUSharedPtr<CVUEventDispatcher>&) override {}
    void OnEventLoopExited(const CVUSharedPtr<CVUEventDispatcher>&) override {}
    void OnEventDispatchEnded(const CVUSharedPtr<CVUEventDispatcher>&, CVUEvent*) override {}
    void OnEventPreFilteredByDispatcher(const CVUSharedPtr<CVUEventDispatcher>&, CVUEvent*, CVUEventFilter*) override
    {
    }
    void OnEventPreFilteredByHandler(const CVUSharedPtr<CVUEventDispatcher>&, CVUEvent*, CVUEventFilter*,
                                     CVUEventHandler*) override
    {
    }
    void OnEventHandled(const CVUSharedPtr<CVUEventDispatcher>&, CVUEvent*, CVUEventHandler*) override {}
    void OnEventPostFilteredByHandler(const CVUSharedPtr<CVUEventDispatcher>&, CVUEvent*, CVUEventFilter*,
                                      CVUEventHandler*) override
    {
    }
    void OnEventPostFilteredByDispatcher(const CVUSharedPtr<CVUEventDispatcher>&, CVUEvent*, CVUEventFilter*) override
    {
    }
    std::string name;
    Recorder* recorder;
    std::function<void()> action;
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
    {"ADispatcherFilterUnregistersItself",
     [](const CVUSharedPtr<CVUEventDispatcher>& d, Recorder& r) {
         NamedHandler h("h", &r, true);
         NamedFilter f1("f1", &r), f2("f2", &r);
         d->RegisterEventFilter(&f1);
         d->RegisterEventFilter(&f2);
         f1.action = [d, &f1] { d->UnregisterEventFilter(&f1); };
         d->SendEvent(new CVUEvent(VU_EVENT_NONE), &h);
     },
     {"f1", "f2", "h"}},
    {"ADispatcherFilterUnregistersTheNext",
     [](const CVUSharedPtr<CVUEventDispatcher>& d, Recorder& r) {
         NamedHandler h("h", &r, true);
         NamedFilter f1("f1", &r), f2("f2", &r);
         d->RegisterEventFilter(&f1);
         d->RegisterEventFilter(&f2);
         f1.action = [d, &f2] { d->UnregisterEventFilter(&f2); };
         d->SendEvent(new CVUEvent(VU_EVENT_NONE), &h);
     },
     {"f1", "h"}},
    {"ARegisteredHandlerUnregistersItself",
     [](const CVUSharedPtr<CVUEventDispatcher>& d, Recorder& r) {
         NamedHandler h1("h1", &r, false), h2("h2", &r, true);
         d->RegisterEventHandler(&h1);
         d->RegisterEventHandler(&h2);
         h1.action = [d, &h1] { d->UnregisterEventHandler(&h1); };
         d->SendEvent(new CVUEvent(VU_EVENT_NONE));
     },
     {"h1", "h2"}},
    {"AListenerUnregistersItself",
     [](const CVUSharedPtr<CVUEventDispatcher>& d, Recorder& r) {
         NamedHandler h("h", &r, true);
         NamedListener l1("l1", &r), l2("l2", &r);
         d->RegisterEventDispatcherListener(&l1);
         d->RegisterEventDispatcherListener(&l2);
         l1.action = [d, &l1] { d->UnregisterEventDispatcherListener(&l1); };
         d->SendEvent(new CVUEvent(VU_EVENT_NONE), &h);
     },
     {"l1", "l2", "h"}},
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
