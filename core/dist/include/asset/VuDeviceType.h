#ifndef VUDEVICETYPE_H
#define VUDEVICETYPE_H

#include "asset/VuAbstractAssetConfiguration.h"

// "TV": fits only when the device-type bridge reports a television (4).
class CVUDeviceType : public CVUAbstractAssetConfiguration
{
public:
    CVUDeviceType();
    CVUDeviceType(const CVUDeviceType& other);
    virtual ~CVUDeviceType();

    virtual CVUAbstractAssetConfiguration* Clone() const override;
    virtual VU_UINT32 Test(CVUString word) const override;
};

#endif
