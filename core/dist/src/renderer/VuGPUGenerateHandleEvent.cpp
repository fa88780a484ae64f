/*
 * Calls Generate on its GPU object when executed, or does nothing if it holds none; a clone refers
 * to the same object.
 */
#include "renderer/VuGPUGenerateHandleEvent.h"

CVUGPUGenerateHandleEvent::CVUGPUGenerateHandleEvent(const CVUSharedPtr<IVUGPUObject>& object) : CVUGPUEvent(VU_GPU_GENERATE_HANDLE, object) {}

CVUGPUGenerateHandleEvent::~CVUGPUGenerateHandleEvent() {}

CVUEvent* CVUGPUGenerateHandleEvent::Clone() const
{
    return new CVUGPUGenerateHandleEvent(m_pObject);
}

void CVUGPUGenerateHandleEvent::Execute()
{
    if (m_pObject)
    {
        m_pObject->Generate();
    }
}
