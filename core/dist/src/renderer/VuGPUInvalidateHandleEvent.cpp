/*
 * Calls InvalidateHandle on its GPU object when executed, or does nothing if it holds none; a
 * clone refers to the same object.
 */
#include "renderer/VuGPUInvalidateHandleEvent.h"

CVUGPUInvalidateHandleEvent::CVUGPUInvalidateHandleEvent(const CVUSharedPtr<IVUGPUObject>& object) : CVUGPUEvent(VU_GPU_INVALIDATE_HANDLE, object) {}

CVUGPUInvalidateHandleEvent::~CVUGPUInvalidateHandleEvent() {}

CVUEvent* CVUGPUInvalidateHandleEvent::Clone() const
{
    return new CVUGPUInvalidateHandleEvent(m_pObject);
}

void CVUGPUInvalidateHandleEvent::Execute()
{
    if (m_pObject)
    {
        m_pObject->InvalidateHandle();
    }
}
