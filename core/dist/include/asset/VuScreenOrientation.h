#ifndef VUSCREENORIENTATION_H
#define VUSCREENORIENTATION_H

#include "asset/VuAbstractAssetConfiguration.h"

// "port" and "land": the screen's taller or wider side in inches.
class CVUScreenOrientation : public CVUAbstractAssetConfiguration
{
public:
    CVUScreenOrientation();
    CVUScreenOrientation(const CVUScreenOrientation& other);
    virtual ~CVUScreenOrientation();

    virtual CVUAbstractAssetConfiguration* Clone() const override;
    virtual VU_UINT32 Test(CVUString word) const override;
};

#endif
