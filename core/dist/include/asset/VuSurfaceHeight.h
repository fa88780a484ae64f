#ifndef VUSURFACEHEIGHT_H
#define VUSURFACEHEIGHT_H

#include "asset/VuSizeConfiguration.h"

// "h" followed by digits, measured against the surface height in inches (surface pixels over the vertical density).
class CVUSurfaceHeight : public CVUSizeConfiguration
{
public:
    CVUSurfaceHeight();
    CVUSurfaceHeight(const CVUSurfaceHeight& other);
    virtual ~CVUSurfaceHeight();

    virtual CVUAbstractAssetConfiguration* Clone() const override;
    virtual VU_UINT32 CompareWithValue(float value) const override;
};

#endif
