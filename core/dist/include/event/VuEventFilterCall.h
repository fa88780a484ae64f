#ifndef VUEVENTFILTERCALL_H
#define VUEVENTFILTERCALL_H

#include "event/VuEventFilter.h"

// The calls of one walk over a list of filters, which tell after each call
// whether its filter still exists: a filter may unregister and delete itself
// in its own call, and nothing of it (its proxy included) is touched after
// that. The walk reads the filter from its entry before the call:
//
//     CVUEventFilterCall call;
//     for (const CVUSharedPtr<CVUEventFilterProxy>* entry; (entry = walk.NextEntry()) != nullptr;)
//     {
//         CVUEventFilter* filter = (*entry)->GetFilter();  // null: destroyed before
//         if (filter != nullptr && call.PreFilterEvent(filter, dispatcher, event, handler))
//         {
//             Report(call.GetFilter());  // null when the filter destroyed itself
//             ...
//
// Nothing is allocated and no reference is counted: a call object is two words
// on the walk's stack, linked into its thread's chain of open filter walks,
// which a filter's destructor clears of itself. A filter is destroyed on the
// thread that calls it, or while no walk calls it.
class CVUEventFilterCall
{
public:
    // In line: a walk's call object costs two loads and two stores of the
    // thread's chain.
    CVUEventFilterCall() : m_pFilter(nullptr), m_pOuter(s_pInnermost)
    {
        // GCC 12 takes this store of an object on the stack for a dangling
        // pointer; the destructor unlinks it before its frame ends.
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ >= 12
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdangling-pointer"
#endif
        s_pInnermost = this;
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ >= 12
#pragma GCC diagnostic pop
#endif
    }
    // Walks end in the reverse order of their start, on their own thread.
    ~CVUEventFilterCall() { s_pInnermost = m_pOuter; }
    CVUEventFilterCall(const CVUEventFilterCall&) = delete;
    CVUEventFilterCall& operator=(const CVUEventFilterCall&) = delete;

    bool PreFilterEvent(CVUEventFilter* filter, const CVUSharedPtr<CVUEventDispatcher>& dispatcher, CVUEvent* event,
                        CVUEventHandler* handler)
    {
        m_pFilter = filter;
        return filter->PreFilterEvent(dispatcher, event, handler);
    }
    bool PostFilterEvent(CVUEventFilter* filter, const CVUSharedPtr<CVUEventDispatcher>& dispatcher, CVUEvent* event,
                         CVUEventHandler* handler)
    {
        m_pFilter = filter;
        return filter->PostFilterEvent(dispatcher, event, handler);
    }
    // The filter of the last call, or null when it has been destroyed since
    // (in that call or after it).
    CVUEventFilter* GetFilter() const { return m_pFilter; }

    // The filter is being destroyed: every open walk of this thread forgets it.
    static void Forget(const CVUEventFilter* filter);

private:
    CVUEventFilter* m_pFilter;
    CVUEventFilterCall* m_pOuter;
    // The open filter walks of this thread, innermost first.
    static inline thread_local CVUEventFilterCall* s_pInnermost = nullptr;
};

#endif
