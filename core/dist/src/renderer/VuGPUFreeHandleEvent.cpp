/*
 * Calls Free on its GPU object when executed, or does nothing without one; a clone refers to the
 * same object.
 */
#include "renderer/VuGPUFreeHandleEvent.h"

CVUGPUFreeHandleEvent::CVUGPUFreeHandleEvent(const CVUSharedPtr<IVUGPUObject>& object) : CVUGPUEvent(VU_GPU_FREE_HANDLE, object) {}

CVUGPUFreeHandleEvent::~CVUGPUFreeHandleEvent() {}

CVUEvent* CVUGPUFreeHandleEvent::Clone() const
{
    return new CVUGPUFreeHandleEvent(m_pObject);
}

void CVUGPUFreeHandleEvent::Execute()
{
    if (m_pObject)
    {
        m_pObject->Free();
    }
}
