/*
 * Implements the dispatcher's listener interface with empty callbacks for the loop, the dispatch
 * of an event, and the filtering before and after its handling. It keeps no state and leaves the
 * event, filter and handler pointers untouched.
 */
#ifndef VUTESTDISPATCHERLISTENER_H
#define VUTESTDISPATCHERLISTENER_H

#include "event/VuEventDispatcher.h"

// A dispatcher listener that hears nothing: a test's listener overrides only
// the reports it records.
class CVUTestDispatcherListener : public IVUEventDispatcherListener
{
public:
    // Because of override, a signature changed in the interface stops compiling here instead of
    // becoming an unrelated overload.
    void OnEventLoopStarted(const CVUSharedPtr<CVUEventDispatcher>&) override {}
    void OnEventLoopExited(const CVUSharedPtr<CVUEventDispatcher>&) override {}
    void OnEventDispatchStarted(const CVUSharedPtr<CVUEventDispatcher>&, CVUEvent*) override {}
    void OnEventDispatchEnded(const CVUSharedPtr<CVUEventDispatcher>&, CVUEvent*) override {}
    void OnEventPreFilteredByDispatcher(const CVUSharedPtr<CVUEventDispatcher>&, CVUEvent*, CVUEventFilter*) override {}
    void OnEventPreFilteredByHandler(const CVUSharedPtr<CVUEventDispatcher>&, CVUEvent*, CVUEventFilter*,
                                     CVUEventHandler*) override
    {
    }
    void OnEventHandled(const CVUSharedPtr<CVUEventDispatcher>&, CVUEvent*, CVUEventHandler*) override {}
    // The by-handler reports take the handler as an extra last argument; the by-dispatcher ones
    // end at the filter.
    void OnEventPostFilteredByHandler(const CVUSharedPtr<CVUEventDispatcher>&, CVUEvent*, CVUEventFilter*,
                                      CVUEventHandler*) override
    {
    }
    void OnEventPostFilteredByDispatcher(const CVUSharedPtr<CVUEventDispatcher>&, CVUEvent*, CVUEventFilter*) override
    {
    }
};

#endif
