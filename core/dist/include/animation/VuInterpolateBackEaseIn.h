#ifndef VUINTERPOLATEBACKEASEIN_H
#define VUINTERPOLATEBACKEASEIN_H

#include "animation/VuTimeInterpolator.h"

// Ease-in that first pulls back below 0 (to about -0.1 near t = 0.42).
class CVUInterpolateBackEaseIn : public CVUTimeInterpolator
{
public:
    virtual ~CVUInterpolateBackEaseIn();

    virtual float Interpolate(float t);

    VU_DECLARE_RTTI(CVUInterpolateBackEaseIn, CVUTimeInterpolator, VU_RTTI_INSTANTIABLE)
};

#endif
