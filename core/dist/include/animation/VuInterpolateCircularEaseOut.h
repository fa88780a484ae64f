#ifndef VUINTERPOLATECIRCULAREASEOUT_H
#define VUINTERPOLATECIRCULAREASEOUT_H

#include "animation/VuTimeInterpolator.h"

// Circular ease-out: sqrt(1 - (t - 1) squared), kept defined outside 0 to 1.
class CVUInterpolateCircularEaseOut : public CVUTimeInterpolator
{
public:
    virtual ~CVUInterpolateCircularEaseOut();

    virtual float Interpolate(float t);

    VU_DECLARE_RTTI(CVUInterpolateCircularEaseOut, CVUTimeInterpolator, VU_RTTI_INSTANTIABLE)
};

#endif
