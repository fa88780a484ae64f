/*
 * Supplies the recording object's upload step, which logs its current handle together with the
 * asset value read at that moment, then marks itself loaded.
 */
#include "HardwareAssetTestSupport.h"

VU_DEFINE_RTTI(TestHardwareAsset);

int RecordingGPUObject::s_nextHandle = 0;

bool RecordingGPUObject::Load(const CVUSharedPtr<CVUAssetHardware>& asset)
{
    const TestHardwareAsset* test = VuDynamicCast<const TestHardwareAsset>(asset.Get());
    m_pLog->push_back("load " + std::to_string(m_handle) + " value " +
                      (test != nullptr ? std::to_string(test->GetValue()) : std::string("-")));
    SetStatus(VU_GPU_OBJECT_STATUS_LOADED);
    return true;
}
