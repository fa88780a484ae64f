/*
 * Defers the creation of a GL name to the drawing thread, because constructing a GPU object gives
 * it none.
 */
#ifndef VUGPUGENERATEHANDLEEVENT_H
#define VUGPUGENERATEHANDLEEVENT_H

#include "renderer/VuGPUEvent.h"

// Creates the GPU object's handle.
class CVUGPUGenerateHandleEvent : public CVUGPUEvent
{
public:
    explicit CVUGPUGenerateHandleEvent(const CVUSharedPtr<IVUGPUObject>& object);
    virtual ~CVUGPUGenerateHandleEvent();

    virtual CVUEvent* Clone() const override;
    virtual void Execute() override;
};

#endif
