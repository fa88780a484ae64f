#ifndef VUINTERPOLATECIRCULAREASEINEASEOUT_H
#define VUINTERPOLATECIRCULAREASEINEASEOUT_H

#include "animation/VuTimeInterpolator.h"

// Circular ease-in for the first half, ease-out for the second.
class CVUInterpolateCircularEaseInEaseOut : public CVUTimeInterpolator
{
public:
    virtual ~CVUInterpolateCircularEaseInEaseOut();

    virtual float Interpolate(float t);

    VU_DECLARE_RTTI(CVUInterpolateCircularEaseInEaseOut, CVUTimeInterpolator, VU_RTTI_INSTANTIABLE)
};

#endif
