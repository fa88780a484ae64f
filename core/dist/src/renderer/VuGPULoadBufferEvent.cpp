#include "renderer/VuGPULoadBufferEvent.h"

#include "asset/VuAssetHardware.h"

CVUGPULoadBufferEvent::CVUGPULoadBufferEvent(const CVUSharedPtr<IVUGPUObject>& object,
                                             const CVUSharedPtr<CVUAssetHardware>& asset)
    : CVUGPUEvent(VU_GPU_LOAD_BUFFER, object), m_pAsset(asset)
{
}

CVUGPULoadBufferEvent::~CVUGPULoadBufferEvent() {}

CVUEvent* CVUGPULoadBufferEvent::Clone() const
{
    return new CVUGPULoadBufferEvent(m_pObject, CVUSharedPtr<CVUAssetHardware>(m_pAsset));
}

void CVUGPULoadBufferEvent::Execute()
{
    CVUSharedPtr<CVUAssetHardware> asset(m_pAsset);
    if (!asset || !m_pObject)
    {
        return;
    }
    // Cleared before the content is read: a change made while the upload runs
    // posts a load of its own instead of being lost.
    asset->ClearPendingLoad();
    if (m_pObject->GetStatus() == VU_GPU_OBJECT_STATUS_NO_HANDLE)
    {
        m_pObject->Generate();
    }
    m_pObject->Load(asset);
}
