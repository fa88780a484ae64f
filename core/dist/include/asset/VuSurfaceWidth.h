#ifndef VUSURFACEWIDTH_H
#define VUSURFACEWIDTH_H

#include "asset/VuSizeConfiguration.h"

// "w" followed by digits, measured against the surface width in inches (surface pixels over the horizontal density).
class CVUSurfaceWidth : public CVUSizeConfiguration
{
public:
    CVUSurfaceWidth();
    CVUSurfaceWidth(const CVUSurfaceWidth& other);
    virtual ~CVUSurfaceWidth();

    virtual CVUAbstractAssetConfiguration* Clone() const override;
    virtual VU_UINT32 CompareWithValue(float value) const override;
};

#endif
