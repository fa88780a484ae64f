#ifndef VUINTERPOLATEQUADEASEINEASEOUT_H
#define VUINTERPOLATEQUADEASEINEASEOUT_H

#include "animation/VuTimeInterpolator.h"

// Quadratic ease-in for the first half, ease-out for the second.
class CVUInterpolateQuadEaseInEaseOut : public CVUTimeInterpolator
{
public:
    virtual ~CVUInterpolateQuadEaseInEaseOut();

    virtual float Interpolate(float t);

    VU_DECLARE_RTTI(CVUInterpolateQuadEaseInEaseOut, CVUTimeInterpolator, VU_RTTI_INSTANTIABLE)
};

#endif
