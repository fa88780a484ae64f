#ifndef VUGPUINVALIDATEHANDLEEVENT_H
#define VUGPUINVALIDATEHANDLEEVENT_H

#include "renderer/VuGPUEvent.h"

// Forgets the GPU object's handle without deleting it (the context is gone).
class CVUGPUInvalidateHandleEvent : public CVUGPUEvent
{
public:
    explicit CVUGPUInvalidateHandleEvent(const CVUSharedPtr<IVUGPUObject>& object);
    virtual ~CVUGPUInvalidateHandleEvent();

    virtual CVUEvent* Clone() const override;
    virtual void Execute() override;
};

#endif
