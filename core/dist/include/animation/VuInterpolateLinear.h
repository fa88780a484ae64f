/*
 * Declares the identity easing, which fits where an interpolator object is needed but the pace
 * should stay even.
 */
#ifndef VUINTERPOLATELINEAR_H
#define VUINTERPOLATELINEAR_H

#include "animation/VuTimeInterpolator.h"

// The progress unchanged.
class CVUInterpolateLinear : public CVUTimeInterpolator
{
public:
    virtual ~CVUInterpolateLinear();

    virtual float Interpolate(float t);

    VU_DECLARE_RTTI(CVUInterpolateLinear, CVUTimeInterpolator, VU_RTTI_INSTANTIABLE)
};

#endif
