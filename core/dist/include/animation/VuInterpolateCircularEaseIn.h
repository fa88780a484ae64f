#ifndef VUINTERPOLATECIRCULAREASEIN_H
#define VUINTERPOLATECIRCULAREASEIN_H

#include "animation/VuTimeInterpolator.h"

// Circular ease-in: 1 - sqrt(1 - t * t), kept defined outside 0 to 1.
class CVUInterpolateCircularEaseIn : public CVUTimeInterpolator
{
public:
    virtual ~CVUInterpolateCircularEaseIn();

    virtual float Interpolate(float t);

    VU_DECLARE_RTTI(CVUInterpolateCircularEaseIn, CVUTimeInterpolator, VU_RTTI_INSTANTIABLE)
};

#endif
