#ifndef VUSCREENSIZE_H
#define VUSCREENSIZE_H

#include "asset/VuSizeConfiguration.h"

// "s" followed by digits, measured against the screen diagonal in inches.
class CVUScreenSize : public CVUSizeConfiguration
{
public:
    CVUScreenSize();
    CVUScreenSize(const CVUScreenSize& other);
    virtual ~CVUScreenSize();

    virtual CVUAbstractAssetConfiguration* Clone() const override;
    virtual VU_UINT32 CompareWithValue(float value) const override;
};

#endif
