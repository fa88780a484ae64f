// The walks of the event module over registered members, each through the
// one table of changes made from a member's call: the dispatcher's handlers,
// filters (pre and post) and listeners, a handler's own filters (pre and post)
// and an event target's listeners.

#include <gtest/gtest.h>

#include "event/VuEvent.h"
#include "event/VuEventDispatcher.h"
#include "event/VuEventFilter.h"
#include "event/VuEventHandler.h"
#include "event/VuEventTarget.h"
#include "support/VuTestDispatcherListener.h"
#include "support/VuTestWalkRows.h"

namespace event_walks
{
// A handler that hears every event and handles none.
class Handler : public CVUEventHandler
{
public:
    // Returning false leaves the event unhandled, so the walk can go on to the members after this
    // one.
    bool HandleEvent(const CVUSharedPtr<CVUEventDispatcher>&, CVUEvent*) override
    {
        // A handler without a walk stays silent. The filter and listener walks below use such a
        // handler as the receiver of the event, and it must not be counted as a member.
        if (walk != nullptr) walk->Reached(member);
        return false;
    }
    VuTestWalk* walk = nullptr;
    int member = 0;
};

// Chooses at compile time which of a filter's two hooks reports to the walk.
enum Stage { PRE, POST };

// A filter that consumes nothing and records the stage it is walked in.
template <Stage stage>
class Filter : public CVUEventFilter
{
public:
    bool PreFilterEvent(const CVUSharedPtr<CVUEventDispatcher>&, CVUEvent*, CVUEventHandler*) override
    {
        // Both hooks may run for one event, but just the one matching the stage reports, so a
        // member is recorded once per pass. The walk is not tested for null because Members sets
        // it before registration.
        if (stage == PRE) walk->Reached(member);
        return false;
    }
    bool PostFilterEvent(const CVUSharedPtr<CVUEventDispatcher>&, CVUEvent*, CVUEventHandler*) override
    {
        if (stage == POST) walk->Reached(member);
        return false;
    }
    VuTestWalk* walk = nullptr;
    int member = 0;
};

class Listener : public CVUTestDispatcherListener
{
public:
    void OnEventDispatchStarted(const CVUSharedPtr<CVUEventDispatcher>&, CVUEvent*) override
    {
        walk->Reached(member);
    }
    VuTestWalk* walk = nullptr;
    int member = 0;
};

// Four members of type M, each knowing its walk and its place.
template <typename M>
class Members : public VuTestWalk
{
protected:
    // Wires up the members before a derived class can register them, since their callbacks use the
    // walk pointer and the place from 0 to 3.
    Members() : dispatcher(new CVUEventDispatcher())
    {
        for (int i = 0; i < 4; ++i)
        {
            members[i].walk = this;
            members[i].member = i;
        }
    }
    CVUSharedPtr<CVUEventDispatcher> dispatcher;
    // The members are registered by address, so they live in a fixed array that does not move
    // while the walk exists.
    M members[4];
};

class DispatcherHandlers : public Members<Handler>
{
public:
    void Register(int m) override { dispatcher->RegisterEventHandler(&members[m]); }
    void Unregister(int m) override { dispatcher->UnregisterEventHandler(&members[m]); }
    // The event is handed over to the dispatcher; the test keeps no pointer to it and does not
    // delete it.
    void Walk() override { dispatcher->SendEvent(new CVUEvent(VU_EVENT_NONE)); }
};

template <Stage stage>
class DispatcherFilters : public Members<Filter<stage> >
{
public:
    // The base class depends on the template parameter, so its members are found only through
    // this->.
    void Register(int m) override { this->dispatcher->RegisterEventFilter(&this->members[m]); }
    void Unregister(int m) override { this->dispatcher->UnregisterEventFilter(&this->members[m]); }
    // The filters are walked around a delivery to one given handler, which is why this walk names
    // a receiver and the handler walk above does not.
    void Walk() override { this->dispatcher->SendEvent(new CVUEvent(VU_EVENT_NONE), &handler); }
    Handler handler;
};

class DispatcherListeners : public Members<Listener>
{
public:
    void Register(int m) override { dispatcher->RegisterEventDispatcherListener(&members[m]); }
    void Unregister(int m) override { dispatcher->UnregisterEventDispatcherListener(&members[m]); }
    void Walk() override
    {
        // A receiver that exists for this one call. Its walk is null, so the listeners alone are
        // recorded.
        Handler handler;
        dispatcher->SendEvent(new CVUEvent(VU_EVENT_NONE), &handler);
    }
};

template <Stage stage>
class HandlerFilters : public Members<Filter<stage> >
{
public:
    void Register(int m) override { handler.RegisterEventFilter(&this->members[m]); }
    void Unregister(int m) override { handler.UnregisterEventFilter(&this->members[m]); }
    void Walk() override
    {
        // PreFilter and PostFilter are called directly on the handler, so the event can live on
        // the stack. The stage is a constant, and one instantiation takes the same branch every
        // time.
        CVUEvent event(VU_EVENT_NONE);
        if (stage == PRE)
            handler.PreFilter(this->dispatcher, &event);
        else
            handler.PostFilter(this->dispatcher, &event);
    }
    Handler handler;
};

class TargetListeners : public Members<Handler>
{
public:
    void Register(int m) override
    {
        // The kind matches the event sent in Walk, and removal names the same kind, handler and
        // phase as this call.
        target.AddEventListener(VU_EVENT_NONE, &members[m], CVUEventTarget::EVENT_PHASE_BUBBLE);
    }
    void Unregister(int m) override
    {
        target.RemoveEventListener(VU_EVENT_NONE, &members[m], CVUEventTarget::EVENT_PHASE_BUBBLE);
    }
    void Walk() override
    {
        CVUEvent event(VU_EVENT_NONE);
        // ProcessEvent is called without a dispatch around it, so the phase has to be set by hand.
        // Listeners added for the bubble phase are also reached at the target.
        event.SetPhase(VU_EVENT_PHASE_AT_TARGET);
        target.ProcessEvent(dispatcher, &event);
    }
    CVUEventTarget target;
};

// Runs the shared table of changes once per walk. The filter classes appear twice, once for each
// stage.
VU_TEST_WALK_TABLE(DispatcherHandlersWalk, DispatcherHandlers);
VU_TEST_WALK_TABLE(DispatcherPreFiltersWalk, DispatcherFilters<PRE>);
VU_TEST_WALK_TABLE(DispatcherPostFiltersWalk, DispatcherFilters<POST>);
VU_TEST_WALK_TABLE(DispatcherListenersWalk, DispatcherListeners);
VU_TEST_WALK_TABLE(HandlerPreFiltersWalk, HandlerFilters<PRE>);
VU_TEST_WALK_TABLE(HandlerPostFiltersWalk, HandlerFilters<POST>);
VU_TEST_WALK_TABLE(TargetListenersWalk, TargetListeners);
}  // namespace event_walks
