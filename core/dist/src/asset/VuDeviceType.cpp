/*
 * Scores the asset qualifier "TV" against the device type from the platform bridge: 1 on a
 * television, otherwise 0.
 */
#include "asset/VuDeviceType.h"

#include "platform/VuDeviceBridgeLocator.h"
#include "platform/VuDeviceTypeBridge.h"

namespace
{
const int DEVICE_TYPE_TELEVISION = 4;
}

CVUDeviceType::CVUDeviceType()
{
    m_qualifiers.push_back("TV");
}

CVUDeviceType::CVUDeviceType(const CVUDeviceType& other) : CVUAbstractAssetConfiguration(other)
{
}

CVUDeviceType::~CVUDeviceType()
{
}

CVUAbstractAssetConfiguration* CVUDeviceType::Clone() const
{
    return new CVUDeviceType(*this);
}

VU_UINT32 CVUDeviceType::Test(CVUString word) const
{
    if (word != "TV")
    {
        return 0;
    }
    // With no bridge the answer is 0, the same as for a device that is not a television.
    CVUDeviceTypeBridge* bridge = CVUDeviceBridgeLocator::GetDeviceTypeBridge();
    return bridge != nullptr && bridge->GetDeviceType() == DEVICE_TYPE_TELEVISION ? 1 : 0;
}
