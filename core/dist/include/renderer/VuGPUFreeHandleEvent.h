/*
 * Carries a GL name's deletion to the drawing thread, since destroying a GPU object leaves its
 * name allocated.
 */
#ifndef VUGPUFREEHANDLEEVENT_H
#define VUGPUFREEHANDLEEVENT_H

#include "renderer/VuGPUEvent.h"

// Deletes the GPU object's handle.
class CVUGPUFreeHandleEvent : public CVUGPUEvent
{
public:
    explicit CVUGPUFreeHandleEvent(const CVUSharedPtr<IVUGPUObject>& object);
    virtual ~CVUGPUFreeHandleEvent();

    virtual CVUEvent* Clone() const override;
    virtual void Execute() override;
};

#endif
