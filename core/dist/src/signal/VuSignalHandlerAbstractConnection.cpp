/*
 * Chooses a connection's thread affinity: that of its handler, without a handler that of the
 * default dispatcher, and without such a dispatcher the caller's fallback.
 */
#include "signal/VuSignalHandlerAbstractConnection.h"

#include "event/VuEventDispatcher.h"

CVUThreadHandle CVUSignalHandlerAbstractConnection::GetThreadAffinity(const CVUThreadHandle& fallback) const
{
    CVUSignalHandler* handler = GetSignalHandler();
    if (handler != nullptr)
    {
        return handler->GetThreadAffinity();
    }
    if (CVUEventDispatcher::GetDefaultDispatcher())
    {
        return CVUEventDispatcher::GetDefaultDispatcherThreadAffinity();
    }
    return fallback;
}
