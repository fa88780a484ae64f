/*
 * Ties an event to the shared GPU object it acts on; the type test relies on enumerator order.
 */
#include "renderer/VuGPUEvent.h"

CVUGPUEvent::CVUGPUEvent(VU_EVENT_TYPE type, const CVUSharedPtr<IVUGPUObject>& object)
    : CVUEvent(type), m_pObject(object)
{
}

CVUGPUEvent::~CVUGPUEvent() {}

bool CVUGPUEvent::IsGPUEventType(VU_EVENT_TYPE type)
{
    return type >= VU_GPU_GENERATE_HANDLE && type <= VU_GPU_INVALIDATE_HANDLE;
}
