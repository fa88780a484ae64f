#ifndef VUGPUEVENT_H
#define VUGPUEVENT_H

#include "event/VuEvent.h"
#include "renderer/VuGPUObject.h"
#include "smartptr/VuSharedPtr.h"

// One GPU step, posted from any thread to the draw dispatcher and run on the
// drawing thread. A queued event keeps its GPU object alive whatever happens
// to the asset. Only GPU events carry the kinds 21 to 25.
class CVUGPUEvent : public CVUEvent
{
public:
    CVUGPUEvent(VU_EVENT_TYPE type, const CVUSharedPtr<IVUGPUObject>& object);
    virtual ~CVUGPUEvent();

    // Performs the step; only the draw dispatcher's handler calls it.
    virtual void Execute() = 0;

    const CVUSharedPtr<IVUGPUObject>& GetGPUObject() const { return m_pObject; }

    // Whether the event's kind is one of the GPU kinds (21 to 25).
    static bool IsGPUEventType(VU_EVENT_TYPE type);

protected:
    CVUSharedPtr<IVUGPUObject> m_pObject;
};

#endif
