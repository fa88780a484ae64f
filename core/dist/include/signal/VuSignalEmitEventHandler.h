#ifndef VUSIGNALEMITEVENTHANDLER_H
#define VUSIGNALEMITEVENTHANDLER_H

#include "event/VuEventHandler.h"

// The dispatcher's built-in handler of signal-emit events (kind 17).
class CVUSignalEmitEventHandler : public CVUEventHandler
{
public:
    CVUSignalEmitEventHandler();
    virtual ~CVUSignalEmitEventHandler();

    virtual bool HandleEvent(const CVUSharedPtr<CVUEventDispatcher>& dispatcher, CVUEvent* event) override;
};

#endif
