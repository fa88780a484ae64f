/*
 * Clears a dying filter from each nested call in the chain, from the innermost outward.
 */
#include "event/VuEventFilterCall.h"

void CVUEventFilterCall::Forget(const CVUEventFilter* filter)
{
    for (CVUEventFilterCall* call = s_pInnermost; call != nullptr; call = call->m_pOuter)
    {
        if (call->m_pFilter == filter)
        {
            call->m_pFilter = nullptr;
        }
    }
}
