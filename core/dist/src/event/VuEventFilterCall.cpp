#include "event/VuEventFilterCall.h"

namespace
{
// The open filter walks of this thread, innermost first.
thread_local CVUEventFilterCall* t_pFilterCalls = nullptr;
}  // namespace

CVUEventFilterCall::CVUEventFilterCall() : m_pFilter(nullptr), m_pOuter(t_pFilterCalls)
{
    t_pFilterCalls = this;
}

CVUEventFilterCall::~CVUEventFilterCall()
{
    // Walks end in the reverse order of their start, on their own thread.
    t_pFilterCalls = m_pOuter;
}

void CVUEventFilterCall::Forget(const CVUEventFilter* filter)
{
    for (CVUEventFilterCall* call = t_pFilterCalls; call != nullptr; call = call->m_pOuter)
    {
        if (call->m_pFilter == filter)
        {
            call->m_pFilter = nullptr;
        }
    }
}
